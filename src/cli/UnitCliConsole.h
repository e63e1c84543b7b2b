#pragma once
// Everything vconv-cli prints. On a terminal the running files are shown as
// a block of progress bars at the bottom, redrawn in place; elsewhere each
// file prints plain progress lines. Messages are printed above the block.
// UI thread only.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <map>

class TCliConsole {
 public:
  // progressToStderr: standard output is kept for JSON.
  explicit TCliConsole(bool progressToStderr);
  ~TCliConsole();

  // Forces the plain form (tests) or the bar form regardless of the stream.
  void SetTerminal(bool terminal) { FTerminal = terminal; }
  bool Terminal() const { return FTerminal; }

  void Error(const QString &line);        // standard error
  void Info(const QString &line);         // the progress stream
  void Json(const QString &line);         // standard output, one object per line

  // Per-file progress; key identifies the file.
  void Progress(int key, const QString &name, int percent, int64_t etaSeconds);
  void Remove(int key);                   // the file is no longer running
  void Flush();                           // draw the block now

  static QString EtaText(int64_t seconds);  // "00:01:05", "--:--:--" unknown

 private:
  struct TBar {
    QString Name;
    int Percent = 0;
    int64_t Eta = -1;
    int LastPlain = -1;   // last percentage printed as a plain line
  };
  void ClearBlock();
  void DrawBlock();
  void Write(FILE *stream, const QString &text);
  QString BarLine(const TBar &bar) const;

  FILE *FProgress;
  bool FTerminal = false;
  int FDrawnLines = 0;
  std::map<int, TBar> FBars;
  QElapsedTimer FLastDraw;
};
