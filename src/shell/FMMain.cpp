#include "FMMain.h"

#include "UnitPfDataAdapter.h"
#include "UnitTools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

TMainApp *MainApp = nullptr;

const QString &TMainApp::OpenDialogFilter() { return TPFTools::OpenDialogFilter(); }

QString TMainApp::ProductTitle() { return QStringLiteral("vconv 视频转换器"); }

namespace {
// The "|"-separated filter text as (name, patterns) pairs.
QList<QPair<QString, QStringList>> FilterGroups(const QString &filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QList<QPair<QString, QStringList>> groups;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    groups.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  return groups;
}

QString ChineseGroupName(const QString &name) {
  static const QHash<QString, QString> names{
      {QStringLiteral("Video/Audio/Picture Files"), QStringLiteral("所有媒体文件")},
      {QStringLiteral("Video Files"), QStringLiteral("视频文件")},
      {QStringLiteral("Audio Files"), QStringLiteral("音频文件")},
      {QStringLiteral("Picture Files"), QStringLiteral("图片文件")},
      {QStringLiteral("All Files"), QStringLiteral("所有文件")}};
  return names.value(name, name);
}

// The dialog's size follows the screen, never the length of a filter line.
QSize OpenDialogSize(const QWidget *dialog) {
  QSize size(820, 520);
  if (const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  return size;
}
}  // namespace

QStringList TMainApp::OpenDialogNameFilters() {
  QStringList out;
  for (const auto &group : FilterGroups(OpenDialogFilter())) {
    QStringList patterns;
    for (const QString &p : group.second)
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p.toLower() + QLatin1Char(' ') + p);
    out << ChineseGroupName(group.first) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

TMainApp::TMainApp(QWidget *parent) : QMainWindow(parent) {
  MainApp = this;
  setObjectName(QStringLiteral("MainApp"));
  setWindowTitle(ProductTitle());
  menuBar()->setObjectName(QStringLiteral("mmMain"));
  CreateActions();
  CreatePopupMenus();
  CreateMainMenu();
  AssignShortcuts();

  dlgOpenMain = new QFileDialog(this);
  dlgOpenMain->setObjectName(QStringLiteral("dlgOpenMain"));
  dlgOpenMain->setFileMode(QFileDialog::ExistingFiles);
  dlgOpenMain->setOption(QFileDialog::ReadOnly, false);
  dlgOpenMain->setSizeGripEnabled(true);
  // The groups show by name only: their pattern lists would make the
  // filter box (and with it the dialog) wider than the screen.
  dlgOpenMain->setOption(QFileDialog::HideNameFilterDetails, true);
  dlgOpenMain->setNameFilters(OpenDialogNameFilters());
  dlgOpenMain->resize(OpenDialogSize(dlgOpenMain));
  dlgOpenMain->setDirectory(TPFTools::BrowseStartFolder(QString()));

  BuildLayout();

  PfDataAdapter = new TPfDataAdapter();
  PFTools = new TPFTools();
  PfDataAdapter->RegisterProfileListener(3, [this](TProfile *p) { ProfileChanged(p); });
  PfDataAdapter->RegisterMediaListener(0, [this](TMediaInfo *m) { CurrentItemChanged(m); });
}

TMainApp::~TMainApp() {
  if (!FClosed) FreeFramesOnClose();
  if (MainApp == this) MainApp = nullptr;
}

void TMainApp::BuildLayout() {
  auto *client = new QWidget(this);
  client->setObjectName(QStringLiteral("MainClient"));
  client->setFixedSize(980, 690);
  setCentralWidget(client);

  panelContent = new QWidget(client);
  panelContent->setObjectName(QStringLiteral("panelContent"));
  panelContent->setGeometry(0, 62, 980, 690 - 62);

  spltrMain = new QSplitter(Qt::Horizontal, panelContent);
  spltrMain->setObjectName(QStringLiteral("spltrMain"));
  spltrMain->setHandleWidth(3);
  spltrMain->setChildrenCollapsible(false);
  auto *contentLayout = new QHBoxLayout(panelContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(spltrMain);

  panelLeft = new QWidget;
  panelLeft->setObjectName(QStringLiteral("panelLeft"));
  panelPlay = new QWidget;
  panelPlay->setObjectName(QStringLiteral("panelPlay"));
  panelParams = new QWidget;
  panelParams->setObjectName(QStringLiteral("panelParams"));
  for (QWidget *w : {panelLeft, panelPlay, panelParams}) {
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    spltrMain->addWidget(w);
  }
  spltrMain->setStretchFactor(0, 1);
  spltrMain->setStretchFactor(1, 0);
  spltrMain->setStretchFactor(2, 0);
  panelPlay->setMinimumWidth(120);
  panelParams->setMinimumWidth(120);
  panelParams->hide();
  spltrMain->setSizes({980 - 236 - 3, 236, 224});
  spltrMain->handle(1)->setObjectName(QStringLiteral("spltr1"));
  spltrMain->handle(2)->setObjectName(QStringLiteral("spltr2"));

  adjustSize();
  setFixedSize(sizeHint());
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TMainApp::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!FFramesCreated) FormShow();
}

void TMainApp::FormShow() {
  FFramesCreated = true;
  CreateFrames();
}

void TMainApp::closeEvent(QCloseEvent *event) {
  if (RunUnderWay()) {
    event->ignore();
    QMessageBox::information(this, windowTitle(),
                             QStringLiteral("确认所有转换停止后关闭窗体!\n请停止所有转换中的任务然后重试."));
    return;
  }
  FreeFramesOnClose();
  event->accept();
}

void TMainApp::ExitProgram() { QCoreApplication::exit(0); }

