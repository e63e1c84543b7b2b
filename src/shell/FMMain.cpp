/*
 * Builds the main window, sizes it to the screen and controls how it opens and closes. The
 * constructor makes commands, menus, file dialog and layout, then creates the shared data adapter
 * and registers the window's two listeners with it. The frames are not made until the first show
 * event. Closing is refused during a run; otherwise it frees the frames, and the destructor does
 * so when no close came first.
 */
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
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

// Set by the constructor and null again after the destructor, so users must test it.
TMainApp *MainApp = nullptr;

const QString &TMainApp::OpenDialogFilter() { return TPFTools::OpenDialogFilter(); }

QString TMainApp::ProductTitle() { return tr("vconv 视频转换器"); }

namespace {
// The "|"-separated filter text as (name, patterns) pairs.
QList<QPair<QString, QStringList>> FilterGroups(const QString &filter) {
  // "A|*.x;*.y|B|*.z" gives A with two patterns and B with one. A last part without a partner is
  // dropped, so a filter without "|" gives no group.
  const QStringList parts = filter.split(QLatin1Char('|'));
  QList<QPair<QString, QStringList>> groups;
  for (int i = 0; i + 1 < parts.size(); i += 2)
    groups.append({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  return groups;
}

QString ShownGroupName(const QString &name) {
  // The table is built once and holds untranslated texts; tr runs at each call and so follows the
  // translator installed then. A name not listed here is shown as it stands.
  static const QHash<QString, const char *> names{
      {QStringLiteral("Video/Audio/Picture Files"), QT_TRANSLATE_NOOP("TMainApp", "所有媒体文件")},
      {QStringLiteral("Video Files"), QT_TRANSLATE_NOOP("TMainApp", "视频文件")},
      {QStringLiteral("Audio Files"), QT_TRANSLATE_NOOP("TMainApp", "音频文件")},
      {QStringLiteral("Picture Files"), QT_TRANSLATE_NOOP("TMainApp", "图片文件")},
      {QStringLiteral("All Files"), QT_TRANSLATE_NOOP("TMainApp", "所有文件")}};
  const char *shown = names.value(name);
  return shown ? TMainApp::tr(shown) : name;
}

// The dialog's size follows the screen, never the length of a filter line.
QSize OpenDialogSize(const QWidget *dialog) {
  // Width and height are limited separately: a free area of 800 x 600 allows 720 x 540, so the
  // dialog becomes 720 x 520.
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
    // "*.3GP" becomes "*.3gp *.3GP", for dialogs that match by case. "*.*" becomes "*", since it
    // would otherwise leave out names without a dot.
    for (const QString &p : group.second)
      patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p.toLower() + QLatin1Char(' ') + p);
    out << ShownGroupName(group.first) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out;
}

TMainApp::TMainApp(QWidget *parent) : QMainWindow(parent) {
  MainApp = this;
  setObjectName(QStringLiteral("MainApp"));
  setWindowTitle(ProductTitle());
  menuBar()->setObjectName(QStringLiteral("mmMain"));
  // The actions come first because the listeners registered below switch them. The menus must be
  // complete before BuildLayout, which counts the menu bar's height into the window size.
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
  // ExitProgram ends the loop without a close event, so the frames can still exist here. They are
  // freed while MainApp still points to this window.
  if (!FClosed) FreeFramesOnClose();
  // A window constructed later would have taken over MainApp; its pointer is left alone.
  if (MainApp == this) MainApp = nullptr;
}

void TMainApp::BuildLayout() {
  // The design size is the client's least size; on a smaller screen (or at a
  // large scale factor) the window stays inside the screen and scrolls.
  scrlbxMain = new QScrollArea(this);
  scrlbxMain->setObjectName(QStringLiteral("scrlbxMain"));
  scrlbxMain->setFrameShape(QFrame::NoFrame);
  // The client grows with the window but not below its minimum size; under that, scroll bars
  // appear.
  scrlbxMain->setWidgetResizable(true);
  setCentralWidget(scrlbxMain);

  clientMain = new QWidget;
  clientMain->setObjectName(QStringLiteral("MainClient"));
  // WantedSize reads this minimum back, so changing it also changes the size the window asks for.
  clientMain->setMinimumSize(DesignClientSize);
  scrlbxMain->setWidget(clientMain);
  auto *clientLayout = new QVBoxLayout(clientMain);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(2);
  panelToolBar = new QWidget(clientMain);
  panelToolBar->setObjectName(QStringLiteral("panelToolBar"));
  panelToolBar->setFixedHeight(60);
  auto *toolBarLayout = new QHBoxLayout(panelToolBar);
  toolBarLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->addWidget(panelToolBar);

  panelContent = new QWidget(clientMain);
  panelContent->setObjectName(QStringLiteral("panelContent"));
  clientLayout->addWidget(panelContent, 1);

  spltrMain = new QSplitter(Qt::Horizontal, panelContent);
  spltrMain->setObjectName(QStringLiteral("spltrMain"));
  spltrMain->setHandleWidth(3);
  spltrMain->setChildrenCollapsible(false);
  auto *contentLayout = new QHBoxLayout(panelContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  contentLayout->addWidget(spltrMain);

  // The three columns start without a parent; the splitter takes ownership when they are added,
  // and their order there fixes the indexes used below.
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
  // Extra width goes to the left column alone; the other two keep theirs when the window is
  // resized.
  spltrMain->setStretchFactor(0, 1);
  spltrMain->setStretchFactor(1, 0);
  spltrMain->setStretchFactor(2, 0);
  panelPlay->setMinimumWidth(120);
  panelParams->setMinimumWidth(120);
  panelParams->hide();
  // 741 + 3 + 236 fills the design width of 980. The third column is hidden at this point and
  // takes no room.
  spltrMain->setSizes({980 - 236 - 3, 236, 224});
  // Handle 0 of a QSplitter is always hidden; handle 1 stands before the second column and handle
  // 2 before the third.
  spltrMain->handle(1)->setObjectName(QStringLiteral("spltr1"));
  spltrMain->handle(2)->setObjectName(QStringLiteral("spltr2"));
  // Comes last because it needs the client's minimum size. The window is not visible yet, so it is
  // placed without a frame.
  FitIntoScreen();
}

QSize TMainApp::WantedSize() const {
  return clientMain->minimumSize() + QSize(0, menuBar()->sizeHint().height());
}

// Takes and returns client sizes but centres the framed window. For an area of 1920 x 1040 at 0,0,
// wanted 980 x 712 and a frame of 4, 30, 4, 4 (left, top, right, bottom), the outer size is 988 x
// 746 and the client lands at 470,177. A frame larger than the area still leaves a size of at
// least 1 x 1, placed from the area's corner.
QRect TMainApp::PlaceInArea(const QRect &available, const QSize &wanted, const QMargins &frame) {
  const QSize room = (available.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()))
                         .expandedTo(QSize(1, 1));
  const QSize size = wanted.boundedTo(room);
  const int outerWidth = size.width() + frame.left() + frame.right();
  const int outerHeight = size.height() + frame.top() + frame.bottom();
  const int x = available.x() + qMax(0, (available.width() - outerWidth) / 2) + frame.left();
  const int y = available.y() + qMax(0, (available.height() - outerHeight) / 2) + frame.top();
  return QRect(QPoint(x, y), size);
}

// Sized to the design where the screen allows it, never beyond the screen's
// free area, and centred in it with the title bar on the screen.
void TMainApp::FitIntoScreen() {
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QRect inner = geometry(), outer = frameGeometry();
  const QMargins frame = isVisible() ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                outer.right() - inner.right(), outer.bottom() - inner.bottom())
                                     : QMargins();
  const QRect placed = PlaceInArea(available, WantedSize(), frame);
  // The minimum is capped by the new size; otherwise resize could not go below 480 x 320 on a very
  // small screen.
  setMinimumSize(QSize(480, 320).boundedTo(placed.size()));
  resize(placed.size());
  // move places the frame's corner while placed holds the client's, so the frame is taken off:
  // 470,177 becomes 466,147 with the margins 4 and 30.
  move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

void TMainApp::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // Show events come again whenever the window is shown anew; the flag keeps the frames from being
  // built twice.
  if (!FFramesCreated) FormShow();
  // The window manager's frame is known once the window is shown.
  if (!frameGeometry().isEmpty() && screen() && !screen()->availableGeometry().contains(frameGeometry()))
    FitIntoScreen();
}

void TMainApp::FormShow() {
  // Set before the frames are built, so a show event arriving during that work does not start it
  // again.
  FFramesCreated = true;
  CreateFrames();
}

void TMainApp::closeEvent(QCloseEvent *event) {
  // The event is refused before the message box opens its own event loop, and the frames stay
  // intact for the running conversion.
  if (RunUnderWay()) {
    event->ignore();
    QMessageBox::information(this, windowTitle(),
                             tr("确认所有转换停止后关闭窗体!\n请停止所有转换中的任务然后重试."));
    return;
  }
  FreeFramesOnClose();
  event->accept();
}

// exit only asks the loop to end: the caller's remaining code still runs, and the frames last
// until the destructor.
void TMainApp::ExitProgram() { QCoreApplication::exit(0); }

