#pragma once
// Profiles built in code for the parameter and chooser tests, and a way to
// pick a drop-down item as the user does (through the list's pop-up).
#include "EntyProfile.h"

#include <QString>
#include <memory>

class QComboBox;

namespace ParamFixtures {

// "mp4" profile: video entries "H264" (default) and "MPEG4", audio entries
// "AAC" (default) and "MP3" (no sample-rate list), extensions mp4/m4v/mov.
std::unique_ptr<TProfile> Mp4Profile();
// One video entry whose bitrate list has a single value "500K".
std::unique_ptr<TProfile> SingleBitrateProfile();
// Video and audio entries without bitrate lists; declares metadata.
std::unique_ptr<TProfile> NoBitrateListProfile();
// Audio only (no video entries).
std::unique_ptr<TProfile> AudioOnlyProfile();

// Opens the list's pop-up and clicks the item at index, so the list reports
// the choice exactly as for the user (also when the item was already chosen).
void ChooseItem(QComboBox *combo, int index);
void ChooseText(QComboBox *combo, const QString &text);

}  // namespace ParamFixtures
