/*
 * Turns the argument list of vconv-cli into a TCliOptions, or into a one-line error at the first
 * thing found wrong. QCommandLineParser splits the arguments by the options AddOptions registers;
 * ParseCommandLine then copies the results over and runs the checks in a fixed order, from
 * repeated options through single values to the combination as a whole. Plain text options go
 * through one table that serves both registration and reading, while the effect options are handed
 * to ParseEffectOptions. Values are tested for form here, not against what a profile offers.
 */
#include "UnitCliArgs.h"

#include "UnitCliEffectArgs.h"

#include <QCommandLineParser>

namespace {

// Ties an option's name to the TCliOptions member that receives its text, so one loop can fill
// them all through a pointer to member.
struct TValueOption {
  const char *Name;
  QString TCliOptions::*Field;
  const char *ValueName;
};

// Both AddOptions and ParseCommandLine walk this table, so a new row is registered and read
// without further code. UsageText is written by hand and needs its own entry.
const TValueOption ValueOptions[] = {
    {"size", &TCliOptions::Size, "SIZE"},
    {"vbitrate", &TCliOptions::VBitrate, "BITRATE"},
    {"framerate", &TCliOptions::FrameRate, "RATE"},
    {"aspect", &TCliOptions::Aspect, "ASPECT"},
    {"zoom", &TCliOptions::Zoom, "ZOOM"},
    {"vcodec", &TCliOptions::VCodec, "ENTRY"},
    {"acodec", &TCliOptions::ACodec, "ENTRY"},
    {"samplerate", &TCliOptions::SampleRate, "RATE"},
    {"abitrate", &TCliOptions::ABitrate, "BITRATE"},
    {"channels", &TCliOptions::Channels, "CHANNELS"},
    {"volume", &TCliOptions::Volume, "PERCENT"},
    {"ext", &TCliOptions::Ext, "EXT"},
};

// Descriptions stay empty because the help comes from UsageText, not from the parser. A value name
// is what makes an option take a value; those without one are plain switches.
void AddOptions(QCommandLineParser &p) {
  // Makes a single dash before a word mean the long option: -jobs 2 reads as --jobs 2, not as the
  // bundled letters j, o, b and s. Short switches therefore cannot be bundled either.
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
    // The parser files values under the option, not the spelling, so "-p a --profile b" counts as
    // two and is refused. Switches carry no values, so a repeated --json passes.
    if (p.values(name).size() > 1) {
      error = QStringLiteral("option %1 is given more than once").arg(name.size() > 1 ? QStringLiteral("--") + name : QStringLiteral("-") + name);
      return false;
    }
  }
  return true;
}

// An empty text where a name is wanted is a mistake (an unset variable in a
// script, say), never "the current folder" or "everything".
bool CheckGivenTexts(const QCommandLineParser &p, const TCliOptions &o, QString &error) {
  // Trimmed for the test only; the folder itself is kept as typed, outer spaces included.
  if (p.isSet(QStringLiteral("app-folder")) && o.AppFolder.trimmed().isEmpty()) {
    error = QStringLiteral("--app-folder wants a folder");
    return false;
  }
  // The profile was trimmed when it was copied, so blanks count as empty here too.
  // CheckCombination would not catch this beside --list, where an empty profile means the whole
  // catalog.
  if (p.isSet(QStringLiteral("profile")) && o.Profile.isEmpty()) {
    error = QStringLiteral("-p wants a profile (unique id or short name, see --list)");
    return false;
  }
  for (const QString &input : o.Inputs) {
    if (input.trimmed().isEmpty()) {
      error = QStringLiteral("an empty path \"%1\" names no file or folder").arg(input);
      return false;
    }
  }
  return true;
}

// Help and version win over everything else, so they need neither profile nor input. A listing may
// have a profile but no files; a conversion needs both.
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

// When the parser fails or an option is repeated, the caller's options are left untouched; a later
// failure leaves them partly filled, so they count only when the result is true.
bool ParseCommandLine(const QStringList &arguments, TCliOptions &o, QString &error) {
  QCommandLineParser p;
  AddOptions(p);
  QStringList withName = arguments;
  // The parser takes the first entry for the program's name and skips it; without this the first
  // real argument would be lost.
  withName.prepend(QStringLiteral("vconv-cli"));
  // Unlike process(), parse() returns on an unknown option or absent value instead of ending the
  // program, so the caller decides how to report it.
  if (!p.parse(withName)) {
    error = p.errorText();
    return false;
  }
  if (!CheckSingleValues(p, error)) return false;
  // Starts from the defaults, so nothing from an earlier parse survives in a reused object.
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
  if (!CheckGivenTexts(p, o, error)) return false;
  if (p.isSet(QStringLiteral("jobs"))) {
    bool ok = false;
    o.Jobs = p.value(QStringLiteral("jobs")).toInt(&ok);
    // Jobs 0 stands for "not given", so a typed 0 is refused rather than taken as no limit. Text
    // such as 2.5, or a number too large for an int, clears ok.
    if (!ok || o.Jobs < 1) {
      error = QStringLiteral("--jobs wants a whole number of at least 1, not \"%1\"").arg(p.value(QStringLiteral("jobs")));
      return false;
    }
  }
  for (const TValueOption &v : ValueOptions) {
    const QString name = QString::fromLatin1(v.Name);
    if (!p.isSet(name)) continue;
    o.*(v.Field) = p.value(name).trimmed();
    // An empty field means the option was not given, so a blank value has to be an error or it
    // would pass unnoticed.
    if ((o.*(v.Field)).isEmpty()) {
      error = QStringLiteral("--%1 wants a value").arg(name);
      return false;
    }
  }
  if (!ParseEffectOptions(p, o, error)) return false;
  // Runs last, so a malformed value is reported even beside --help: "--help --jobs 0" fails.
  return CheckCombination(o, error);
}

// The exit codes named here repeat TCliExit and must change together with it.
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
      "  --jobs N             convert at most N files at a time (default: as many as memory and cores allow)\n"
      "  --json               print one JSON object per finished file on standard output\n"
      "  -v, --verbose        show the media engine's messages (errors are always explained)\n"
      "  --app-folder FOLDER  the installation folder holding Profile/ (default: the program's)\n"
      "  --lang en|zh         language of the catalog's texts (default: the desktop's, Chinese\n"
      "                       unless it asks for English)\n"
      "\n"
      "Values, as the parameter pages offer them (display text or value):\n"
      "  --vcodec ENTRY  --size SIZE  --vbitrate BITRATE|high|normal|low  --framerate RATE\n"
      "  --aspect ASPECT  --zoom ZOOM (stretch,letterbox,crop)  --acodec ENTRY  --samplerate RATE  --abitrate BITRATE|high|normal|low\n"
      "  --channels CHANNELS  --volume PERCENT (0,20,50,100,150,200,300)  --ext EXT\n"
      "\n"
      "Effects:\n"
      "  --trim START,LENGTH        keep LENGTH from START (seconds or hh:mm:ss[.mmm])\n"
      "  --crop TOP,BOTTOM,LEFT,RIGHT  cut margins, in percent of the picture\n"
      "  --watermark TEXT,LEFT,TOP  draw TEXT with its top-left corner at LEFT%,TOP%\n"
      "                             of the picture (after the crop, inside letterbox bars)\n"
      "  --font FACE,SIZE[,COLOR][,bold|italic|underline|strikeout]  font of the watermark\n"
      "                             (default: white bold 18-point Tahoma); SIZE is in\n"
      "                             points as in the window's effects editor: on a picture\n"
      "                             260 pixels high, the text grows and shrinks with the\n"
      "                             picture's height, so it keeps its share of any output\n"
      "\n"
      "Outputs are written as NAME.part and get their name when complete (or when\n"
      "stopped, closed properly); a failed file leaves nothing behind.\n"
      "\n"
      "Exit status: 0 every file converted, 1 a file failed, 2 bad command line or\n"
      "a refused value; 128 + the signal's number when stopped by a signal: 130 for\n"
      "Ctrl-C (SIGINT), 143 for SIGTERM, 129 for SIGHUP (every running file is stopped\n"
      "and its output closed properly; a second signal ends at once, leaving .part files).\n");
}
