/*
 * Shows the session's log and follows it while the window exists. The constructor copies the
 * stored lines and then registers a listener that passes each new line to Append; the destructor
 * removes that listener. ShowFor finds or makes the window under the owner's top-level window, and
 * AddMenuItem ties a menu item to it.
 */
#include "FMLogWindow.h"

#include "UnitLogHistory.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

TLogWindowFM::TLogWindowFM(QWidget *owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("LogWindowFM"));
  setWindowTitle(tr("日志详情"));
  resize(640, 360);
  mmoLogHistory = new QPlainTextEdit(this);
  mmoLogHistory->setObjectName(QStringLiteral("mmoLogHistory"));
  mmoLogHistory->setReadOnly(true);   // still selectable and copyable
  mmoLogHistory->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mmoLogHistory->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mmoLogHistory);
  mmoLogHistory->setPlainText(LogHistory::Lines().join(QLatin1Char('\n')));
  LogHistory::SetListener([this](const QString &line) { Append(line); });
}

// The listener holds this pointer, so it must be gone before the window is.
TLogWindowFM::~TLogWindowFM() { LogHistory::SetListener({}); }

void TLogWindowFM::Append(const QString &line) {
  QScrollBar *bar = mmoLogHistory->verticalScrollBar();
  // Read before appending, because the new line raises the maximum. A reader at 40 of 40 is moved
  // on to 41; one scrolled back to 25 stays there.
  const bool atEnd = bar->value() == bar->maximum();
  mmoLogHistory->appendPlainText(line);
  if (atEnd) bar->setValue(bar->maximum());
}

TLogWindowFM *TLogWindowFM::ShowFor(QWidget *owner) {
  QWidget *top = owner ? owner->window() : nullptr;
  auto *window = top ? top->findChild<TLogWindowFM *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!window) window = new TLogWindowFM(top);
  if (!window->FPlaced && top) {
    window->move(top->frameGeometry().center() - window->rect().center());
    window->FPlaced = true;
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

void TLogWindowFM::AddMenuItem(QMenu *menu, QWidget *owner) {
  QAction *item = menu->addAction(tr("查看日志..."));
  item->setObjectName(QStringLiteral("mnItemLogWindow"));
  // With owner as the context object, the connection ends when owner is destroyed, so the lambda
  // never uses a dead pointer.
  QObject::connect(item, &QAction::triggered, owner, [owner] { ShowFor(owner); });
}
