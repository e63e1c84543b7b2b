#pragma once
// The values of an output record as the engine reads them: frame rates,
// sizes, aspects, tags, ExtOptions lines, creation times, and what the disc
// targets choose (as the ffmpeg tool's "target" presets do). Private to the
// output setup.
#include "FFCommon.h"
#include "FFPresets.h"

#include <QList>
#include <QString>

namespace ff {
namespace setup {

// What a disc target chooses, as the ffmpeg tool's "target" presets do.
struct TTargetChoice {
  const char *Format;
  const char *VideoCodec, *AudioCodec;
  TOptionList Video, Audio, Muxer;
  int Width, Height;
  AVRational Rate;
  int SampleRate, Channels;
};

enum TNorm { kPal, kNtsc };

// The television norm: 1 pal, 2 ntsc, otherwise from the input's frame rate
// (25 pal; 29.97 or 23.976 ntsc), else the fallback (1 pal, other ntsc).
TNorm GuessNorm(const AVFormatContext *input, int normField, int fallbackField);
TTargetChoice TargetChoice(int target, TNorm norm);  // 1 vcd, 2 svcd, 3 dvd

// One line of ExtOptions.
struct TExtLine {
  QString Name;   // lower case
  QString Value;
};

// Lines separated by line breaks or "<CRLF>"; names in lower case.
QList<TExtLine> ParseExtOptions(const QString &text);

// Each false with error naming the value.
bool ParseTag(const QString &text, const char *what, uint32_t &tag, QString &error);
bool ParseAspect(const QString &text, AVRational &aspect, QString &error);
bool ParseRate(const QString &text, AVRational &rate, QString &error);
bool ParseSize(const QString &text, int &w, int &h, QString &error);
// ISO 8601 UTC of a time in days since 1899-12-30 local time; 0: now.
QString DateTimeFromDays(double days);

// Checks options against temporary objects of the chosen encoder and
// muxer, so a bad name or value is refused before anything is written.
// False without error: the object has no such option.
class TOptionChecker {
 public:
  explicit TOptionChecker(const AVOutputFormat *format);
  bool Codec(const AVCodec *codec, const QByteArray &name, const QByteArray &value, QString &error);
  bool Muxer(const QByteArray &name, const QByteArray &value, QString &error);

 private:
  OutputContext FMuxer;
};

}  // namespace setup
}  // namespace ff
