#pragma once
// The command line of vconv-cli: what the user asked for, checked for form
// only. Whether a value is one the chosen profile offers is decided later,
// against the catalog (UnitCliValues).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Exit codes of the program.
enum TCliExit : int { ceOk = 0, ceFailed = 1, ceBadCommandLine = 2, ceInterrupted = 130 };

struct TCliTrim {
  int64_t StartTime = 0;    // microseconds
  int64_t TimeLength = 0;   // microseconds, > 0
};

struct TCliCrop {
  double Top = 0, Bottom = 0, Left = 0, Right = 0;   // percent of the picture
};

struct TCliWaterMark {
  QString Text;
  double Left = 0, Top = 0;   // percent of the picture width / height
};

struct TCliFont {
  QString Name;
  int32_t Size = 0;          // points
  uint32_t Color = 0xFFFFFF; // 0x00BBGGRR, white unless given
  int32_t Style = 0;         // TFontStyle bits
};

struct TCliOptions {
  bool Help = false;
  bool Version = false;
  bool List = false;
  bool Json = false;
  bool Verbose = false;        // the engine's messages as the window program logs them
  int Jobs = 0;               // 0: as many at once as memory and cores allow
  QString Profile;            // unique id or short name
  QString OutputFolder;       // empty: the window program's default folder
  QString AppFolder;          // empty: the folder of the program itself
  QStringList Inputs;         // files and folders as given

  // Value choices as typed; empty when not given.
  QString Size, VBitrate, FrameRate, Aspect, Zoom, VCodec;
  QString ACodec, SampleRate, ABitrate, Channels, Volume, Ext;

  std::optional<TCliTrim> Trim;
  std::optional<TCliCrop> Crop;
  std::optional<TCliWaterMark> WaterMark;
  std::optional<TCliFont> Font;
};

// Parses the arguments (without the program name). False with a one-line
// error text when the command line is malformed.
bool ParseCommandLine(const QStringList &arguments, TCliOptions &options, QString &error);

QString UsageText();
