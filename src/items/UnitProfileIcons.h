#pragma once
// The picture of a profile, drawn like the program's other icons: one look
// per family of profiles (a video container, a disc, a kind of device,
// sound only), with the profile's format written on it.
#include <QPixmap>
#include <QString>

class TProfile;

namespace UnitProfileIcons {

enum class TFamily { Video, Disc, Phone, Tablet, Player, Console, Audio };

// From the profile's category, and sound only for a profile without video
// codecs.
TFamily FamilyOf(const TProfile &profile);
// The short text on the picture: the disc's name (DVD, VCD) or the default
// extension in capitals (MP4, MKV, MP3).
QString LabelOf(const TProfile &profile);

// The picture, size x size device-independent pixels at the given pixel
// ratio; without a profile, the plain video picture.
QPixmap Picture(const TProfile *profile, int size, qreal pixelRatio = 1.0);

}  // namespace UnitProfileIcons
