#pragma once
// The values a user picks on the command line, checked against what the
// profile's codec entries offer, the same lists the parameter pages show.
// A choice is found by its display text or by its value (letter case
// ignored) and stored as the value, as choosing on a page stores it.
#include "UnitCliArgs.h"

#include <QString>
#include <QStringList>
#include <optional>

class TProfile;
class TVideoCodc;
class TAudioCodc;
class TMediaInfo;

// The checked choices of one run; the same for every file of the run.
struct TCliChoices {
  TVideoCodc *VideoEntry = nullptr;   // set when --vcodec picked an entry
  TAudioCodc *AudioEntry = nullptr;   // set when --acodec picked an entry
  std::optional<QString> VSize, VBitrate, VFrameRate, VAspect, VZoom;
  std::optional<QString> ABitrate, ASampleRate, AChannels, OutExt;
  std::optional<int> AVolume;         // percent
};

// The volume choices of the audio page.
const QStringList &VolumeItems();

// Checks every value of options against profile; false with a message that
// names the value and lists what is offered.
bool ResolveChoices(const TProfile &profile, const TCliOptions &options, TCliChoices &choices, QString &error);

// Applies the choices to an item that has just been given the profile, in
// the order the pages would: entries first, then the values of the entries.
void ApplyChoices(const TCliChoices &choices, TMediaInfo &item);

// "TEXT (VALUE)" for each choice of a pair, the texts alone for a single list.
QString OfferedText(const QStringList &items, const QStringList *itemData = nullptr);
