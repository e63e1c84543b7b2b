/*
 * Reads the effect options into TCliOptions, stopping at the first one that is malformed or out of
 * range with a message for the user. Each option is parsed into a local value that is stored after
 * it has passed its checks, so a rejected option leaves its field in the options as it was. Times
 * become whole microseconds through ParseTimeText, while crop margins and watermark positions stay
 * percentages. The font warning is separate from parsing, since a missing face is no error.
 */
#include "UnitCliEffectArgs.h"

#include "EntyWaterMarkEft.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <cmath>
#include <vector>

namespace {

bool ParseNumber(const QString &text, double &value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

// Splits "a,b,c" into exactly count numbers.
bool ParseNumbers(const QString &text, int count, std::vector<double> &values) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Empty fields are kept by the split, so "1,,2,3" has four parts and fails at the second one,
  // not at the count.
  if (parts.size() != count) return false;
  values.clear();
  for (const QString &p : parts) {
    double v = 0;
    if (!ParseNumber(p, v)) return false;
    values.push_back(v);
  }
  return true;
}

bool ParseTrim(const QString &text, TCliTrim &trim, QString &error) {
  const QStringList parts = text.split(QLatin1Char(','));
  // The time form has no sign, so a negative start or length already fails here; a length of zero
  // passes and is caught below.
  if (parts.size() != 2 || !ParseTimeText(parts[0], trim.StartTime) || !ParseTimeText(parts[1], trim.TimeLength)) {
    error = QStringLiteral("--trim wants START,LENGTH (seconds or hh:mm:ss[.mmm], at most 1000000 hours), not \"%1\"")
                .arg(text);
    return false;
  }
  if (trim.TimeLength <= 0) {
    error = QStringLiteral("--trim: the length must be greater than 0");
    return false;
  }
  return true;
}

bool ParseCrop(const QString &text, TCliCrop &crop, QString &error) {
  std::vector<double> v;
  if (!ParseNumbers(text, 4, v)) {
    error = QStringLiteral("--crop wants TOP,BOTTOM,LEFT,RIGHT in percent, not \"%1\"").arg(text);
    return false;
  }
  for (double m : v) {
    if (m < 0 || m >= 100) {
      error = QStringLiteral("--crop: every margin must be at least 0 and below 100 percent");
      return false;
    }
  }
  crop = TCliCrop{v[0], v[1], v[2], v[3]};
  // Margins that are valid one by one may still meet: 50 and 50 leave nothing, 50 and 49 leave one
  // percent of the picture.
  if (crop.Top + crop.Bottom >= 100 || crop.Left + crop.Right >= 100) {
    error = QStringLiteral("--crop: the margins leave nothing of the picture");
    return false;
  }
  return true;
}

// TEXT may itself hold commas: the last two fields are the position.
bool ParseWaterMark(const QString &text, TCliWaterMark &wm, QString &error) {
  const int second = text.lastIndexOf(QLatin1Char(','));
  // The test for second > 0 matters because a start position of -1 tells lastIndexOf to search
  // from the end again. For "Hello, world,5,90" the two commas found are those before 90 and
  // before 5, which leaves "Hello, world" as the text.
  const int first = second > 0 ? text.lastIndexOf(QLatin1Char(','), second - 1) : -1;
  double left = 0, top = 0;
  if (first < 0 || !ParseNumber(text.mid(first + 1, second - first - 1), left) ||
      !ParseNumber(text.mid(second + 1), top)) {
    error = QStringLiteral("--watermark wants TEXT,LEFT,TOP (position in percent), not \"%1\"").arg(text);
    return false;
  }
  wm.Text = text.left(first);
  wm.Left = left;
  wm.Top = top;
  // Trimming serves the test alone; spaces around the text are kept in the watermark.
  if (wm.Text.trimmed().isEmpty()) {
    error = QStringLiteral("--watermark: the text is empty");
    return false;
  }
  if (left < 0 || left > 100 || top < 0 || top > 100) {
    error = QStringLiteral("--watermark: LEFT and TOP are percentages from 0 to 100");
    return false;
  }
  return true;
}

// Adds the flag to those already set, so "bold,italic" gives both. An unknown word leaves style
// untouched and returns false, which lets the caller try it as a colour.
bool ParseStyleWord(const QString &word, int32_t &style) {
  const QString w = word.trimmed().toLower();
  if (w == QLatin1String("bold")) style |= fsBold;
  else if (w == QLatin1String("italic")) style |= fsItalic;
  else if (w == QLatin1String("underline")) style |= fsUnderline;
  else if (w == QLatin1String("strikeout") || w == QLatin1String("strike-out")) style |= fsStrikeOut;
  else return false;
  return true;
}

// FACE,SIZE[,COLOR][,STYLE...]: COLOR as #RRGGBB or a colour name.
bool ParseFont(const QString &text, TCliFont &font, QString &error) {
  const QStringList parts = text.split(QLatin1Char(','));
  bool ok = false;
  // Splitting yields at least one part, so parts[0] exists even for an empty argument. With no
  // size given, ok stays false and the check below refuses it.
  font.Name = parts[0].trimmed();
  font.Size = parts.size() > 1 ? parts[1].trimmed().toInt(&ok) : 0;
  if (font.Name.isEmpty() || !ok || font.Size <= 0 || font.Size > 1000) {
    error = QStringLiteral("--font wants FACE,SIZE[,COLOR][,bold|italic|underline|strikeout...], not \"%1\"").arg(text);
    return false;
  }
  for (int i = 2; i < parts.size(); ++i) {
    if (ParseStyleWord(parts[i], font.Style)) continue;
    const QColor color = QColor::fromString(parts[i].trimmed());
    // A colour is accepted in the third field alone, while style words may stand there or in any
    // later field. "Arial,24,bold" is therefore valid, and "Arial,24,bold,red" is not.
    if (i != 2 || !color.isValid()) {
      error = QStringLiteral("--font: \"%1\" is neither a colour nor a style").arg(parts[i].trimmed());
      return false;
    }
    // Red goes into the lowest byte and blue into the third, so #FF8000 is stored as 0x0080FF.
    font.Color = uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
  }
  return true;
}

}  // namespace

bool ParseEffectOptions(const QCommandLineParser &p, TCliOptions &o, QString &error) {
  if (p.isSet(QStringLiteral("trim"))) {
    TCliTrim trim;
    if (!ParseTrim(p.value(QStringLiteral("trim")), trim, error)) return false;
    o.Trim = trim;
  }
  if (p.isSet(QStringLiteral("crop"))) {
    TCliCrop crop;
    if (!ParseCrop(p.value(QStringLiteral("crop")), crop, error)) return false;
    o.Crop = crop;
  }
  if (p.isSet(QStringLiteral("watermark"))) {
    TCliWaterMark wm;
    if (!ParseWaterMark(p.value(QStringLiteral("watermark")), wm, error)) return false;
    o.WaterMark = wm;
  }
  if (p.isSet(QStringLiteral("font"))) {
    // Looks at the result of the block above, so --watermark has to be handled before --font.
    if (!o.WaterMark) {
      error = QStringLiteral("--font is the font of --watermark; give a watermark too");
      return false;
    }
    TCliFont font;
    if (!ParseFont(p.value(QStringLiteral("font")), font, error)) return false;
    o.Font = font;
  }
  return true;
}


// A million hours at most, so that sums of times never overflow.
bool ParseTimeText(const QString &text, int64_t &microseconds) {
  constexpr double MaxSeconds = 1000000.0 * 3600;
  // Fields fill from the right: "90" is seconds, "01:30" minutes and seconds, and hours are
  // captured when there are two colons. The expression is static, so it is built once.
  static const QRegularExpression form(QStringLiteral("^\\s*(?:(?:(\\d+):)?(\\d+):)?(\\d+(?:\\.\\d*)?)\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  bool hoursOk = true, minutesOk = true;
  const qint64 hours = m.hasCaptured(1) ? m.captured(1).toLongLong(&hoursOk) : 0;
  const qint64 minutes = m.hasCaptured(2) ? m.captured(2).toLongLong(&minutesOk) : 0;
  const double seconds = m.captured(3).toDouble();
  if (!hoursOk || !minutesOk || !std::isfinite(seconds)) return false;
  // A field is held below 60 when a larger unit stands before it: "90" and "90:00" are valid,
  // "1:75" and "1:90:00" are not.
  if (m.hasCaptured(2) && seconds >= 60) return false;
  if (m.hasCaptured(1) && minutes >= 60) return false;
  // Summed as double so that huge hour or minute counts are refused before the integer arithmetic
  // below could overflow.
  const double total = double(hours) * 3600 + double(minutes) * 60 + seconds;
  if (total > MaxSeconds) return false;
  // The fraction is rounded, not cut, because most decimal fractions have no exact double.
  // "00:01:30.250" gives 60000000 + 30250000 = 90250000.
  microseconds = (hours * 3600 + minutes * 60) * 1000000 + int64_t(std::llround(seconds * 1000000.0));
  return true;
}

QString FontFallbackWarning(const TCliFont &font) {
  if (QFontDatabase::hasFamily(font.Name)) return {};
  // QFontInfo reports the font that was actually matched, whereas QFont would return the requested
  // name.
  const QString used = QFontInfo(QFont(font.Name)).family();
  return QStringLiteral("--font: there is no font \"%1\" on this system; the watermark is drawn in \"%2\"")
      .arg(font.Name, used);
}
