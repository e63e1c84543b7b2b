/*
 * Prints messages and per-file progress so that both can share one terminal. Bars are kept in a
 * map by key and drawn as a block with the cursor left on the line below it. A message first
 * erases the block, then prints, then draws the block again; FDrawnLines carries the height from
 * one draw to the next erase. Without a terminal the block functions return at once and progress
 * becomes plain lines.
 */
#include "UnitCliConsole.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr int NameWidth = 24;
constexpr int RedrawMs = 200;

int TerminalColumns(FILE *stream) {
  winsize ws{};
  // Asked anew for each bar, so a resized window is followed. A failed query or a width of 20
  // columns or less counts as 80.
  if (ioctl(fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) return ws.ws_col;
  return 80;
}

// Columns a character takes on a terminal: East Asian wide forms take two.
int CharColumns(char16_t u) {
  const bool wide = u >= 0x1100 && (u <= 0x115F || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                                    (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
                                    (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6));
  return wide ? 2 : 1;
}

// The name cut or padded to exactly width columns.
QString Fit(const QString &name, int width) {
  int used = 0;
  QString out;
  for (int i = 0; i < name.size(); ++i) {
    // A surrogate pair is counted at its high half; the low half adds nothing, so a cut cannot
    // fall between the two.
    const int w = name[i].isLowSurrogate() ? 0 : CharColumns(name[i].unicode());
    const bool last = i + 1 == name.size();
    // A character that is not the last must leave one column free for the ellipsis. With width 24,
    // a name of 24 narrow letters fits whole, while one of 30 keeps 23 letters and the ellipsis.
    if (used + w > width - (last ? 0 : 1)) {
      out += QString(width - used, QLatin1Char(' '));
      if (!out.isEmpty()) out[out.size() - 1] = QChar(0x2026);   // ellipsis
      return out;
    }
    out += name[i];
    used += w;
  }
  return out + QString(width - used, QLatin1Char(' '));
}
}  // namespace

TCliConsole::TCliConsole(bool progressToStderr) : FProgress(progressToStderr ? stderr : stdout) {
  FTerminal = isatty(fileno(FProgress)) != 0;
  FLastDraw.start();
}

// Erases the bars so that they do not stay on the terminal after the run.
TCliConsole::~TCliConsole() { ClearBlock(); }

QString TCliConsole::EtaText(int64_t s) {
  if (s < 0) return QStringLiteral("--:--:--");
  return QString::asprintf("%02lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60), (long long)(s % 60));
}

void TCliConsole::Write(FILE *stream, const QString &text) {
  const QByteArray bytes = text.toUtf8();
  fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  fflush(stream);
}

void TCliConsole::ClearBlock() {
  if (!FTerminal || FDrawnLines == 0) return;
  QString up;
  // Each round moves up one line and erases it, which is right as long as every bar took exactly
  // one terminal line.
  for (int i = 0; i < FDrawnLines; ++i) up += QStringLiteral("\x1b[1A\x1b[2K");
  up += QLatin1Char('\r');
  Write(FProgress, up);
  FDrawnLines = 0;
}

QString TCliConsole::BarLine(const TBar &bar) const {
  // name, " [", bar, "] ", "100%", "  ETA hh:mm:ss": fits one line less a column
  const int barWidth = qBound(5, TerminalColumns(FProgress) - 1 - NameWidth - 4 - 4 - 14, 40);
  const int filled = qBound(0, bar.Percent, 100) * barWidth / 100;
  return Fit(bar.Name, NameWidth) + QStringLiteral(" [") + QString(filled, QLatin1Char('#')) +
         QString(barWidth - filled, QLatin1Char('.')) + QStringLiteral("] ") +
         QString::number(bar.Percent).rightJustified(3) + QStringLiteral("%  ETA ") + EtaText(bar.Eta);
}

void TCliConsole::DrawBlock() {
  if (!FTerminal) return;
  QString text;
  for (const auto &entry : FBars) text += BarLine(entry.second) + QLatin1Char('\n');
  Write(FProgress, text);
  FDrawnLines = int(FBars.size());
  FLastDraw.restart();
}

void TCliConsole::Error(const QString &line) {
  ClearBlock();
  Write(stderr, line + QLatin1Char('\n'));
  DrawBlock();
}

void TCliConsole::Info(const QString &line) {
  ClearBlock();
  Write(FProgress, line + QLatin1Char('\n'));
  DrawBlock();
}

void TCliConsole::Json(const QString &line) {
  ClearBlock();
  Write(stdout, line + QLatin1Char('\n'));
  DrawBlock();
}

void TCliConsole::Progress(int key, const QString &name, int percent, int64_t etaSeconds) {
  TBar &bar = FBars[key];
  bar.Name = name;
  bar.Percent = percent;
  bar.Eta = etaSeconds;
  if (FTerminal) {
    // Redraws are spaced by RedrawMs, but a newly added bar changes the count and is shown at
    // once.
    if (FLastDraw.elapsed() >= RedrawMs || FDrawnLines != int(FBars.size())) Flush();
    return;
  }
  // Plain lines at every tenth, so a log of a long batch stays readable.
  const int step = qBound(0, percent, 100) / 10 * 10;
  if (step == bar.LastPlain) return;
  bar.LastPlain = step;
  Write(FProgress, QStringLiteral("%1: %2%  ETA %3\n").arg(name).arg(percent).arg(EtaText(etaSeconds)));
}

void TCliConsole::Remove(int key) {
  if (FBars.erase(key) == 0) return;
  if (FTerminal) Flush();
}

void TCliConsole::Flush() {
  ClearBlock();
  DrawBlock();
}
