// Parsing of the output values and the disc targets' choices.
#include "FFOutputValues.h"

#include <QDateTime>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/parseutils.h>
}

#include <cmath>

namespace ff {
namespace setup {



// The input is read only when normField is neither 1 nor 2. A missing video stream or an unusable
// frame rate ends in the fallback, as does a rate that belongs to neither norm.
TNorm GuessNorm(const AVFormatContext *input, int normField, int fallbackField) {
  if (normField == 1) return kPal;
  if (normField == 2) return kNtsc;
  const TNorm fallback = fallbackField == 1 ? kPal : kNtsc;
  const int v = av_find_best_stream(const_cast<AVFormatContext *>(input), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (v < 0) return fallback;
  const AVStream *s = input->streams[v];
  // The average rate is preferred; the stream's r_frame_rate serves only when no average is known.
  const AVRational fr = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
  if (fr.num <= 0 || fr.den <= 0) return fallback;
  // Rounding to thousandths lets the exact fractions match whole numbers: 30000/1001 becomes 29970
  // and 24000/1001 becomes 23976. A plain 30 gives 30000 and goes to the fallback.
  const int milli = int(std::lround(av_q2d(fr) * 1000));
  if (milli == 25000) return kPal;
  if (milli == 29970 || milli == 23976) return kNtsc;
  return fallback;
}

// Any target other than 1 or 2 gets the dvd values. The initializers are positional, so they must
// follow the field order of TTargetChoice, and each branch replaces c whole.
TTargetChoice TargetChoice(int target, TNorm norm) {
  const bool pal = norm == kPal;
  const AVRational rate = pal ? AVRational{25, 1} : AVRational{30000, 1001};
  // Both lengths span about 0.6 seconds: 15 pictures at 25 a second, 18 at 29.97.
  const QByteArray gop = pal ? "15" : "18";
  TTargetChoice c{};
  c.Rate = rate;
  c.Channels = 0;
  if (target == 1) {
    // Equal b, maxrate and minrate hold the picture at a constant rate. Only this target sets a
    // channel count; the others leave Channels at 0.
    c = TTargetChoice{"vcd", "mpeg1video", "mp2",
                      {{"g", gop}, {"b", "1150000"}, {"maxrate", "1150000"}, {"minrate", "1150000"}, {"bufsize", "327680"}},
                      {{"b", "224000"}},
                      {{"packetsize", "2324"}, {"muxrate", "1411200"}, {"preload", "440000"}},
                      352, pal ? 288 : 240, rate, 44100, 2};
  } else if (target == 2) {
    c = TTargetChoice{"svcd", "mpeg2video", "mp2",
                      {{"g", gop}, {"b", "2040000"}, {"maxrate", "2516000"}, {"minrate", "0"}, {"bufsize", "1835008"},
                       {"scan_offset", "1"}},
                      {{"b", "224000"}},
                      {{"packetsize", "2324"}},
                      480, pal ? 576 : 480, rate, 44100, 0};
  } else {
    c = TTargetChoice{"dvd", "mpeg2video", "ac3",
                      {{"g", gop}, {"b", "6000000"}, {"maxrate", "9000000"}, {"minrate", "0"}, {"bufsize", "1835008"}},
                      {{"b", "448000"}},
                      {{"packetsize", "2048"}, {"muxrate", "10080000"}},
                      720, pal ? 576 : 480, rate, 48000, 0};
  }
  return c;
}


// Lines come back in the order of the text, and repeated names are kept as separate entries.
QList<TExtLine> ParseExtOptions(const QString &text) {
  QList<TExtLine> lines;
  QString all = text.trimmed();
  all.replace(QLatin1String("<CRLF>"), QLatin1String("\n"), Qt::CaseInsensitive);
  // A "\r\n" pair turns into two breaks here; the empty part between them is dropped by the split.
  all.replace('\r', '\n');
  for (const QString &raw : all.split('\n', Qt::SkipEmptyParts)) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    // Only the first '=' separates, so a value may hold more of them: "-x264-params=a=1:b=2" gives
    // the name "x264-params" and the value "a=1:b=2". A line without '=' is a name with an empty
    // value.
    const int eq = line.indexOf('=');
    TExtLine l;
    l.Name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    if (l.Name.startsWith('-')) l.Name.remove(0, 1);
    l.Value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    lines << l;
  }
  return lines;
}

// The text is not trimmed, because a space can be part of a tag: "avc " passes and "avc" fails.
// tag is left untouched on failure.
bool ParseTag(const QString &text, const char *what, uint32_t &tag, QString &error) {
  const QByteArray t = text.toLatin1();
  if (t.size() != 4 || text.size() != 4) {
    error = QStringLiteral("Invalid %1 tag '%2': a tag has exactly four characters.").arg(QLatin1String(what), text);
    return false;
  }
  // MKTAG puts the first character into the lowest byte.
  tag = MKTAG(t[0], t[1], t[2], t[3]);
  return true;
}

// Takes either a ratio such as "16:9" or a single number such as "1.7778"; aspect is written only
// on success.
bool ParseAspect(const QString &text, AVRational &aspect, QString &error) {
  bool ok = false;
  double value = 0;
  const int colon = text.indexOf(':');
  if (colon >= 0) {
    bool ok1 = false, ok2 = false;
    const double a = text.left(colon).trimmed().toDouble(&ok1);
    const double b = text.mid(colon + 1).trimmed().toDouble(&ok2);
    ok = ok1 && ok2 && b != 0;
    if (ok) value = a / b;
  } else {
    value = text.trimmed().toDouble(&ok);
  }
  if (!ok || !std::isfinite(value)) {
    error = QStringLiteral("Invalid aspect ratio '%1'.").arg(text);
    return false;
  }
  if (value <= 0) {
    error = QStringLiteral("Invalid aspect ratio '%1': the aspect must be greater than 0.").arg(text);
    return false;
  }
  // Finds the nearest fraction with both terms at most 255, so "1.7778" becomes 16/9 just as
  // "16:9" does.
  aspect = av_d2q(value, 255);
  return true;
}

// FFmpeg's parser also takes fractions and names: "30000/1001" and "ntsc" give the same rate. The
// local r keeps the caller's rate unchanged on failure.
bool ParseRate(const QString &text, AVRational &rate, QString &error) {
  AVRational r{0, 0};
  if (av_parse_video_rate(&r, text.trimmed().toUtf8().constData()) < 0 || r.num <= 0 || r.den <= 0) {
    error = QStringLiteral("Invalid frame rate '%1'.").arg(text);
    return false;
  }
  rate = r;
  return true;
}

// w and h go straight to the parser, so they are meaningful only after a true result.
bool ParseSize(const QString &text, int &w, int &h, QString &error) {
  if (av_parse_video_size(&w, &h, text.trimmed().toUtf8().constData()) < 0 || w <= 0 || h <= 0) {
    error = QStringLiteral("Invalid frame size '%1'.").arg(text);
    return false;
  }
  return true;
}

QString DateTimeFromDays(double days) {
  QDateTime t;
  if (days == 0) {
    t = QDateTime::currentDateTimeUtc();
  } else {
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime);
    // A day has 86400000 ms, so 1.5 days is 129600000 ms, noon on 1899-12-31 local time. Rounding
    // keeps a binary fraction just below a whole millisecond from losing it.
    t = epoch.addMSecs(qint64(std::llround(days * 86400000.0))).toUTC();
  }
  // Three literal zeros extend the milliseconds to six digits. The closing Z holds because both
  // branches yield UTC.
  return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}


// If the allocation fails, FMuxer stays null and Muxer answers false without an error.
TOptionChecker::TOptionChecker(const AVOutputFormat *format) {
  AVFormatContext *oc = nullptr;
  avformat_alloc_output_context2(&oc, format, nullptr, nullptr);
  FMuxer.reset(oc);
}

// Each call sets the option on a fresh context that is never opened, so a value is checked alone
// and not in combination with others. error is not cleared here: the caller must pass it empty to
// tell an unknown option from a refused value.
bool TOptionChecker::Codec(const AVCodec *codec, const QByteArray &name, const QByteArray &value, QString &error) {
  if (!codec) return false;
  CodecContext ctx(avcodec_alloc_context3(codec));
  if (!ctx) return false;
  // Searching the children reaches the encoder's private options, such as crf of libx264, besides
  // the general ones.
  const int ret = av_opt_set(ctx.get(), name.constData(), value.constData(), AV_OPT_SEARCH_CHILDREN);
  if (ret == AVERROR_OPTION_NOT_FOUND) return false;
  if (ret < 0) {
    error = QStringLiteral("Invalid value '%1' for option '%2' of encoder %3: %4")
                .arg(QString::fromUtf8(value), QString::fromUtf8(name), QLatin1String(codec->name), ErrorText(ret));
    return false;
  }
  return true;
}

// Unlike Codec, this works on one context kept for the checker's lifetime, so values accepted
// earlier stay set in it.
bool TOptionChecker::Muxer(const QByteArray &name, const QByteArray &value, QString &error) {
  if (!FMuxer) return false;
  const int ret = av_opt_set(FMuxer.get(), name.constData(), value.constData(), AV_OPT_SEARCH_CHILDREN);
  if (ret == AVERROR_OPTION_NOT_FOUND) return false;
  if (ret < 0) {
    error = QStringLiteral("Invalid value '%1' for option '%2' of the %3 container: %4")
                .arg(QString::fromUtf8(value), QString::fromUtf8(name), QLatin1String(FMuxer->oformat->name),
                     ErrorText(ret));
    return false;
  }
  return true;
}

}  // namespace setup
}  // namespace ff
