#pragma once
// Encoder presets ("vpre", "apre", "spre"): name=value lines of encoder
// options. The published x264 preset "libx264-default" is built in; other
// presets are read from NAME.ffpreset or CODEC-NAME.ffpreset files in the
// LibAV folder, ~/.ffmpeg or the system's FFmpeg share folder.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace ff {

using TOptionList = std::vector<std::pair<QByteArray, QByteArray>>;

// False with errorText when no preset of that name exists for the encoder.
bool FindPreset(const QString &name, const QString &codecName, TOptionList &options, QString &errorText);

// The options of a "name=value" text; blank lines and lines starting with
// '#' are skipped. False with errorText naming the first bad line.
bool ParsePresetText(const QString &text, TOptionList &options, QString &errorText);

}  // namespace ff
