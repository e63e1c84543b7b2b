#include "UnitCliConsole.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
constexpr int NameWidth = 28;
constexpr int RedrawMs = 200;

int TerminalColumns(FILE *stream) {
  winsize ws{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 20) return ws.ws_col;
  return 80;
}

QString Fit(const QString &name, int width) {
  if (name.size() <= width) return name.leftJustified(width);
  return name.left(width - 3) + QStringLiteral("...");
}
}  // namespace

TCliConsole::TCliConsole(bool progressToStderr) : FProgress(progressToStderr ? stderr : stdout) {
  FTerminal = isatty(fileno(FProgress)) != 0;
  FLastDraw.start();
}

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
  for (int i = 0; i < FDrawnLines; ++i) up += QStringLiteral("\x1b[1A\x1b[2K");
  up += QLatin1Char('\r');
  Write(FProgress, up);
  FDrawnLines = 0;
}

QString TCliConsole::BarLine(const TBar &bar) const {
  const int filled = qBound(0, bar.Percent, 100) * BarWidth / 100;
  QString line = Fit(bar.Name, NameWidth) + QStringLiteral(" [") + QString(filled, QLatin1Char('#')) +
                 QString(BarWidth - filled, QLatin1Char('.')) + QStringLiteral("] ") +
                 QString::number(bar.Percent).rightJustified(3) + QStringLiteral("%  ETA ") + EtaText(bar.Eta);
  return line.left(TerminalColumns(FProgress) - 1);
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
