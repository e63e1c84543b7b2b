#include "FRMCtrlPanel.h"

#include "FMLogWindow.h"
#include "FMMain.h"
#include "UnitIcons.h"
#include "UnitLinks.h"
#include "UnitLogHistory.h"
#include "UnitRunClock.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <utility>

namespace {
const char *const kPathError = QT_TRANSLATE_NOOP("TCtrlPanelFrm", "路径不存在或发生错误!");

bool IsFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Creates the last level of the output folder only; a missing parent is
// reported by the folder box. The one parent made as well is the user's
// documents folder: it is where the default folder lives, and on this
// platform it may simply not have been made yet.
void CreateOutputFolder(const QString &folder) {
  if (IsFolder(folder)) return;
  const QString parent = QFileInfo(folder).absolutePath();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QDir(parent) == QDir(documents)) QDir().mkpath(parent);
  QDir().mkdir(folder);
}
}  // namespace

TCtrlPanelFrm::TCtrlPanelFrm(TMainApp *owner, QWidget *parent) : QFrame(parent), FOwner(owner) {
  setObjectName(QStringLiteral("CtrlPanelFrm"));
  setMinimumSize(DesignWidth, DesignHeight);
  CreateControls();
  resize(DesignWidth, DesignHeight);

  CreateOutputFolder(PfDataAdapter->OutputFolder);
  // A folder typed or pasted by the user is checked when the editing ends
  // (Enter, or the focus leaving the box): a path being typed is no folder
  // yet. A text the program puts in (the browse button, start-up) is checked
  // at once.
  connect(edtOutputBro, &QLineEdit::textEdited, this, [this] { FEditPending = true; });
  connect(edtOutputBro, &QLineEdit::textChanged, this, [this] {
    if (!FEditPending) edtOutputBroChange();
  });
  connect(edtOutputBro, &QLineEdit::editingFinished, this, [this] {
    if (std::exchange(FEditPending, false)) edtOutputBroChange();
  });
  edtOutputBro->setText(PfDataAdapter->OutputFolder);

  PfDataAdapter->RegisterProfileListener(0, [this](TProfile *p) { ProfileChanged(p); }, this);
  PfDataAdapter->RegisterMediaListener(2, [this](TMediaInfo *m) { CurrentItemChanged(m); }, this);
  // Lines logged before the panel existed (a failed library load) arrive now.
  PfDataAdapter->SetLogSink([this](const QString &text, bool replace) { WriteLog(text, replace); });
}

TCtrlPanelFrm::~TCtrlPanelFrm() {
  if (!PfDataAdapter) return;
  PfDataAdapter->SetLogSink({});
  PfDataAdapter->ReleaseListeners(this);
}

void TCtrlPanelFrm::CreateControls() {
  panelCPMain = new QFrame(this);
  panelCPMain->setObjectName(QStringLiteral("panelCPMain"));

  lblProfileTitle = new QLabel(tr("选择转换方案:"), panelCPMain);
  lblProfileTitle->setObjectName(QStringLiteral("lblProfileTitle"));
  edtProfileName = new QLineEdit(panelCPMain);
  edtProfileName->setObjectName(QStringLiteral("edtProfileName"));
  edtProfileName->setReadOnly(true);
  edtProfileName->setCursor(Qt::PointingHandCursor);
  edtProfileName->installEventFilter(this);
  btnOpenCvtWnd = new QToolButton(panelCPMain);
  btnOpenCvtWnd->setObjectName(QStringLiteral("btnOpenCvtWnd"));
  btnOpenCvtWnd->setIcon(UnitIcons::Main16Icon(0));
  btnOpenCvtWnd->setToolTip(tr("选择转换方案"));
  connect(btnOpenCvtWnd, &QToolButton::clicked, this, [this] { btnOpenCvtWndClick(); });

  lblOutputTitle = new QLabel(tr("输出文件目录:"), panelCPMain);
  lblOutputTitle->setObjectName(QStringLiteral("lblOutputTitle"));
  edtOutputBro = new QLineEdit(panelCPMain);
  edtOutputBro->setObjectName(QStringLiteral("edtOutputBro"));
  edtOutputBro->setMaxLength(255);
  btnOutputBrowse = new QToolButton(panelCPMain);
  btnOutputBrowse->setObjectName(QStringLiteral("btnOutputBrowse"));
  btnOutputBrowse->setText(QStringLiteral("..."));
  connect(btnOutputBrowse, &QToolButton::clicked, this, [this] { btnOutputBrowseClick(); });
  btnOutputOpen = new QPushButton(UnitIcons::Main16Icon(1), tr("打开"), panelCPMain);
  btnOutputOpen->setObjectName(QStringLiteral("btnOutputOpen"));
  btnOutputOpen->setToolTip(tr("打开输出文件目录"));
  connect(btnOutputOpen, &QPushButton::clicked, this, [this] { btnOutputOpenClick(); });

  mmoLog = new QPlainTextEdit(panelCPMain);
  mmoLog->setObjectName(QStringLiteral("mmoLog"));
  mmoLog->setReadOnly(true);
  mmoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mmoLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mmoLog->document()->setDocumentMargin(2);
  mmoLog->setPlainText(tr("系统操作日志"));
  btnPopupLogFile = new QToolButton(panelCPMain);
  btnPopupLogFile->setObjectName(QStringLiteral("btnPopupLogFile"));
  btnPopupLogFile->setIcon(UnitIcons::Main16Icon(3));
  btnPopupLogFile->setToolTip(tr("点击查看日志详情"));
  connect(btnPopupLogFile, &QToolButton::clicked, this, [this] { btnPopupLogFileClick(); });

  sprgrsbrRun = new QProgressBar(panelCPMain);
  sprgrsbrRun->setObjectName(QStringLiteral("sprgrsbrRun"));
  sprgrsbrRun->setRange(0, 100);
  sprgrsbrRun->setTextVisible(true);
  sprgrsbrRun->setAlignment(Qt::AlignCenter);
  QFont small = sprgrsbrRun->font();
  small.setPixelSize(10);
  sprgrsbrRun->setFont(small);
  sprgrsbrRun->hide();
}

// Design places at width 486; the right-hand controls follow the right edge,
// the boxes stretch.
void TCtrlPanelFrm::PlaceControls() {
  panelCPMain->setGeometry(0, 4, width(), height() - 4);
  const int grow = panelCPMain->width() - DesignWidth;
  lblProfileTitle->setGeometry(12, 14, 84, 18);
  edtProfileName->setGeometry(96, 13, 348 + grow - 4, 21);
  btnOpenCvtWnd->setGeometry(446 + grow, 12, 25, 22);
  lblOutputTitle->setGeometry(12, 45, 84, 18);
  edtOutputBro->setGeometry(96, 44, 297 + grow - 24, 22);
  btnOutputBrowse->setGeometry(96 + 297 + grow - 23, 44, 22, 22);
  btnOutputOpen->setGeometry(398 + grow, 43, 74, 24);
  mmoLog->setGeometry(12, 74, 461 + grow - 27, 24);
  btnPopupLogFile->setGeometry(448 + grow, 74, 25, 24);
  sprgrsbrRun->setGeometry(12, 99, 461 + grow, 12);
}

void TCtrlPanelFrm::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  PlaceControls();
}

bool TCtrlPanelFrm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == edtProfileName && event->type() == QEvent::MouseButtonPress) {
    edtProfileNameMouseDown();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void TCtrlPanelFrm::ProfileChanged(TProfile *profile) {
  edtProfileName->setText(profile ? profile->FullName : QString());
}

void TCtrlPanelFrm::CurrentItemChanged(TMediaInfo *item) {
  if (!item) edtProfileName->clear();
  else if (item->Profile) edtProfileName->setText(item->Profile->FullName);
  else edtProfileName->setText(tr("请为媒体文件选择转换方案"));
}

void TCtrlPanelFrm::WriteLog(const QString &text, bool replace) {
  LogHistory::Append(text);
  if (replace) mmoLog->setPlainText(text);
  else mmoLog->appendPlainText(text);
  // One line high: keep the newest line that says something in view, so the
  // empty line closing an error's three-line form leaves the error readable.
  mmoLog->moveCursor(QTextCursor::End);
  int trailingEmpty = 0;
  for (QTextBlock b = mmoLog->document()->lastBlock(); b.isValid() && b.text().isEmpty() && b.previous().isValid();
       b = b.previous())
    ++trailingEmpty;
  QScrollBar *bar = mmoLog->verticalScrollBar();
  bar->setValue(qMax(0, bar->maximum() - trailingEmpty));
}

void TCtrlPanelFrm::ShowRunProgress(int percent, qint64 elapsedMs, qint64 leftMs) {
  sprgrsbrRun->setValue(qBound(0, percent, 100));
  sprgrsbrRun->setFormat(tr("总进度 %1%   已用 %2   剩余 %3")
                             .arg(percent)
                             .arg(TRunClock::Text(elapsedMs), TRunClock::Text(leftMs)));
  sprgrsbrRun->show();
}

void TCtrlPanelFrm::HideRunProgress() {
  sprgrsbrRun->hide();
  sprgrsbrRun->setValue(0);
}

void TCtrlPanelFrm::btnPopupLogFileClick() { TLogWindowFM::ShowFor(this); }

void TCtrlPanelFrm::edtProfileNameMouseDown() { OpenProfileChooser(); }
void TCtrlPanelFrm::btnOpenCvtWndClick() { OpenProfileChooser(); }

void TCtrlPanelFrm::OpenProfileChooser() {
  if (!FOwner) return;
  FOwner->FPopupFromItem = false;
  FOwner->actPopupCvtWnd->trigger();
}

void TCtrlPanelFrm::btnOutputOpenClick() {
  const QString folder = edtOutputBro->text();
  if (IsFolder(folder)) UnitLinks::OpenFolderInShell(window(), folder);
  else ShowPathError();
}

void TCtrlPanelFrm::btnOutputBrowseClick() {
  QString folder;
  // The picker opens at the output folder shown (else the last or the documents folder).
  // The picker takes the focus from the box: a path being typed there is
  // replaced by the folder picked, or checked when the picker is cancelled.
  const bool typed = std::exchange(FEditPending, false);
  if (TPFTools::BrowseForFolder(window(), tr("选择输出文件目录"), edtOutputBro->text(), folder))
    edtOutputBro->setText(folder);
  else if (typed)
    edtOutputBroChange();
}

void TCtrlPanelFrm::edtOutputBroChange() {
  if (FRestoringFolder) return;
  const QString text = edtOutputBro->text();
  if (IsFolder(text)) {
    PfDataAdapter->SetOutputFolder(text);
    return;
  }
  // Putting the hub's folder back is no new change, even when that folder is
  // itself missing (the default folder could not be created at start). It is
  // back before the message takes the focus away from the box.
  FRestoringFolder = true;
  FEditPending = false;
  edtOutputBro->setText(PfDataAdapter->OutputFolder);
  FRestoringFolder = false;
  ShowPathError();
}

void TCtrlPanelFrm::ShowPathError() {
  QMessageBox::information(window(), window()->windowTitle(), tr(kPathError));
}
