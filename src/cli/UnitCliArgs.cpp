#include "UnitCliArgs.h"

#include "EntyWaterMarkEft.h"

#include <QColor>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <cmath>

namespace {

struct TValueOption {
  const char *Name;
  QString TCliOptions::*Field;
  const char *ValueName;
};

const TValueOption ValueOptions[] = {
    {"size", &TCliOptions::Size, "SIZE"},
    {"vbitrate", &TCliOptions::VBitrate, "BITRATE"},
    {"framerate", &TCliOptions::FrameRate, "RATE"},
    {"aspect", &TCliOptions::Aspect, "ASPECT"},
    {"vcodec", &TCliOptions::VCodec, "ENTRY"},
    {"acodec", &TCliOptions::ACodec, "ENTRY"},
    {"samplerate", &TCliOptions::SampleRate, "RATE"},
    {"abitrate", &TCliOptions::ABitrate, "BITRATE"},
    {"channels", &TCliOptions::Channels, "CHANNELS"},
    {"volume", &TCliOptions::Volume, "PERCENT"},
    {"ext", &TCliOptions::Ext, "EXT"},
};

bool ParseNumber(const QString &text, double &value) {
  bool ok = false;
  value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value);
}

// Splits "a,b,c" into exactly count numbers.
bool ParseNumbers(const QString &text, int count, std::vector<double> &values) {
  const QStringList parts = text.split(QLatin1Char(','));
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
  if (parts.size() != 2 || !ParseTimeText(parts[0], trim.StartTime) || !ParseTimeText(parts[1], trim.TimeLength)) {
    error = QStringLiteral("--trim wants START,LENGTH (seconds or hh:mm:ss[.mmm]), not \"%1\"").arg(text);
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
  if (crop.Top + crop.Bottom >= 100 || crop.Left + crop.Right >= 100) {
    error = QStringLiteral("--crop: the margins leave nothing of the picture");
    return false;
  }
  return true;
}

// TEXT may itself hold commas: the last two fields are the position.
bool ParseWaterMark(const QString &text, TCliWaterMark &wm, QString &error) {
  const int second = text.lastIndexOf(QLatin1Char(','));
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
  font.Name = parts[0].trimmed();
  font.Size = parts.size() > 1 ? parts[1].trimmed().toInt(&ok) : 0;
  if (font.Name.isEmpty() || !ok || font.Size <= 0 || font.Size > 1000) {
    error = QStringLiteral("--font wants FACE,SIZE[,COLOR][,bold|italic|underline|strikeout...], not \"%1\"").arg(text);
    return false;
  }
  for (int i = 2; i < parts.size(); ++i) {
    if (ParseStyleWord(parts[i], font.Style)) continue;
    const QColor color = QColor::fromString(parts[i].trimmed());
    if (i != 2 || !color.isValid()) {
      error = QStringLiteral("--font: \"%1\" is neither a colour nor a style").arg(parts[i].trimmed());
      return false;
    }
    font.Color = uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
  }
  return true;
}

bool ParseEffects(const QCommandLineParser &p, TCliOptions &o, QString &error) {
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

void AddOptions(QCommandLineParser &p) {
  p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  p.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});
  p.addOption({QStringLiteral("version"), QString()});
  p.addOption({QStringLiteral("list"), QString()});
  p.addOption({QStringLiteral("json"), QString()});
  p.addOption({{QStringLiteral("v"), QStringLiteral("verbose")}, QString()});
  p.addOption({{QStringLiteral("p"), QStringLiteral("profile")}, QString(), QStringLiteral("PROFILE")});
  p.addOption({{QStringLiteral("o"), QStringLiteral("output")}, QString(), QStringLiteral("FOLDER")});
  p.addOption({QStringLiteral("jobs"), QString(), QStringLiteral("N")});
  p.addOption({QStringLiteral("app-folder"), QString(), QStringLiteral("FOLDER")});
  for (const TValueOption &v : ValueOptions)
    p.addOption({QString::fromLatin1(v.Name), QString(), QString::fromLatin1(v.ValueName)});
  p.addOption({QStringLiteral("trim"), QString(), QStringLiteral("START,LENGTH")});
  p.addOption({QStringLiteral("crop"), QString(), QStringLiteral("T,B,L,R")});
  p.addOption({QStringLiteral("watermark"), QString(), QStringLiteral("TEXT,LEFT,TOP")});
  p.addOption({QStringLiteral("font"), QString(), QStringLiteral("FONT")});
}

// An option given twice is most likely a mistake in a script.
bool CheckSingleValues(const QCommandLineParser &p, QString &error) {
  for (const QString &name : p.optionNames()) {
    if (p.values(name).size() > 1) {
      error = QStringLiteral("option %1 is given more than once").arg(name.size() > 1 ? QStringLiteral("--") + name : QStringLiteral("-") + name);
      return false;
    }
  }
  return true;
}

bool CheckCombination(const TCliOptions &o, QString &error) {
  if (o.Help || o.Version) return true;
  if (o.List) {
    if (!o.Inputs.isEmpty()) {
      error = QStringLiteral("--list takes no files");
      return false;
    }
    return true;
  }
  if (o.Profile.isEmpty()) {
    error = QStringLiteral("no profile given: use -p PROFILE (see --list)");
    return false;
  }
  if (o.Inputs.isEmpty()) {
    error = QStringLiteral("no input file or folder given");
    return false;
  }
  return true;
}

}  // namespace

bool ParseTimeText(const QString &text, int64_t &microseconds) {
  static const QRegularExpression form(QStringLiteral("^\\s*(?:(?:(\\d+):)?(\\d+):)?(\\d+(?:\\.\\d*)?)\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return false;
  const int64_t hours = m.captured(1).toLongLong();
  const int64_t minutes = m.captured(2).toLongLong();
  const double seconds = m.captured(3).toDouble();
  if (m.hasCaptured(2) && seconds >= 60) return false;
  if (m.hasCaptured(1) && minutes >= 60) return false;
  if (hours > 1000000) return false;
  microseconds = (hours * 3600 + minutes * 60) * 1000000 + int64_t(std::llround(seconds * 1000000.0));
  return true;
}

bool ParseCommandLine(const QStringList &arguments, TCliOptions &o, QString &error) {
  QCommandLineParser p;
  AddOptions(p);
  QStringList withName = arguments;
  withName.prepend(QStringLiteral("vconv-cli"));
  if (!p.parse(withName)) {
    error = p.errorText();
    return false;
  }
  if (!CheckSingleValues(p, error)) return false;
  o = TCliOptions{};
  o.Help = p.isSet(QStringLiteral("help"));
  o.Version = p.isSet(QStringLiteral("version"));
  o.List = p.isSet(QStringLiteral("list"));
  o.Json = p.isSet(QStringLiteral("json"));
  o.Verbose = p.isSet(QStringLiteral("verbose"));
  o.Profile = p.value(QStringLiteral("profile")).trimmed();
  o.OutputFolder = p.value(QStringLiteral("output"));
  o.AppFolder = p.value(QStringLiteral("app-folder"));
  o.Inputs = p.positionalArguments();
  if (p.isSet(QStringLiteral("output")) && o.OutputFolder.trimmed().isEmpty()) {
    error = QStringLiteral("-o wants a folder");
    return false;
  }
  if (p.isSet(QStringLiteral("jobs"))) {
    bool ok = false;
    o.Jobs = p.value(QStringLiteral("jobs")).toInt(&ok);
    if (!ok || o.Jobs < 1) {
      error = QStringLiteral("--jobs wants a whole number of at least 1, not \"%1\"").arg(p.value(QStringLiteral("jobs")));
      return false;
    }
  }
  for (const TValueOption &v : ValueOptions) {
    const QString name = QString::fromLatin1(v.Name);
    if (!p.isSet(name)) continue;
    o.*(v.Field) = p.value(name).trimmed();
    if ((o.*(v.Field)).isEmpty()) {
      error = QStringLiteral("--%1 wants a value").arg(name);
      return false;
    }
  }
  if (!ParseEffects(p, o, error)) return false;
  return CheckCombination(o, error);
}

QString UsageText() {
  return QStringLiteral(
      "Usage:\n"
      "  vconv-cli --list [-p PROFILE]\n"
      "  vconv-cli -p PROFILE [options] [-o FOLDER] FILE|FOLDER ...\n"
      "\n"
      "Converts every given file (folders are searched recursively for media files)\n"
      "with an output profile of the catalog, named by its unique id or short name.\n"
      "\n"
      "  --list               print the catalog; with -p, the values the profile offers\n"
      "  -p, --profile ID     the output profile (unique id or short name)\n"
      "  -o, --output FOLDER  output folder (default: the window program's, ~/Documents/Video Converter)\n"
      "  --jobs N             convert at most N files at a time (default: all at once)\n"
      "  --json               print one JSON object per finished file on standard output\n"
      "  -v, --verbose        show the media engine's messages (errors are always explained)\n"
      "  --app-folder FOLDER  the installation folder holding Profile/ (default: the program's)\n"
      "\n"
      "Values, as the parameter pages offer them (display text or value):\n"
      "  --vcodec ENTRY  --size SIZE  --vbitrate BITRATE|high|normal|low  --framerate RATE\n"
      "  --aspect ASPECT  --acodec ENTRY  --samplerate RATE  --abitrate BITRATE|high|normal|low\n"
      "  --channels CHANNELS  --volume PERCENT (0,20,50,100,150,200,300)  --ext EXT\n"
      "\n"
      "Effects:\n"
      "  --trim START,LENGTH        keep LENGTH from START (seconds or hh:mm:ss[.mmm])\n"
      "  --crop TOP,BOTTOM,LEFT,RIGHT  cut margins, in percent of the picture\n"
      "  --watermark TEXT,LEFT,TOP  draw TEXT with its top-left corner at LEFT%,TOP%\n"
      "  --font FACE,SIZE[,COLOR][,bold|italic|underline|strikeout]  font of the watermark\n"
      "                             (default: white bold 18-point Tahoma)\n"
      "\n"
      "Exit status: 0 every file converted, 1 a file failed, 2 bad command line,\n"
      "130 interrupted (Ctrl-C; the outputs written so far are closed properly).\n");
}
