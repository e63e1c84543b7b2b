#pragma once
// The profile the list's conversion tests convert with: AVI, MPEG-4 at
// 25 fps and MP3 128 kb/s, 44.1 kHz stereo.
#include "EntyProfile.h"

#include <QString>

#include <memory>

std::unique_ptr<TProfile> MakeMpeg4Profile(const QString &size = QStringLiteral("320x240"),
                                           const QString &videoBitrate = QStringLiteral("3000K"));
