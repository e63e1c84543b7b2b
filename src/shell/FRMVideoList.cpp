// The list half of the conversion list frame: rows, moves and removal. The
// selection lives in FRMVideoList_Selection.cpp, the run in FRMVideoList_Run.cpp.
#include "FRMVideoList.h"

#include "FFDecoder.h"
#include "FFEncoder.h"
#include "FFLibraries.h"
#include "FFLogger.h"
#include "FMMain.h"
#include "FRMVideoItem.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "VideoListPictures.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#if __has_include("FRMQuickParams.h")
#include "FRMQuickParams.h"
// The blocks that call TQuickParamsFrm compile only when its header exists, so this frame also
// builds without that page.
#define VCONV_HAVE_QUICK_PARAMS 1
#endif
#if __has_include("FRMAllParams.h")
#include "FRMAllParams.h"
#define VCONV_HAVE_ALL_PARAMS 1
#endif

namespace {
// AddSlice checks the clock before a file, not during one, so a slow file can make a slice run
// longer than this.
constexpr int kSliceMs = 40;            // work per slice of a long add
constexpr int kProgressEveryMs = 500;   // least time between two progress lines
constexpr int kProgressFrom = 20;       // adds of fewer files log no progress

void Log(const QString &line) {
  if (PfDataAdapter) PfDataAdapter->AddLog(line);
}

// Makes item current through the hub; null means no current item. Without a hub nothing happens.
void SetCurrent(TMediaInfo *item) {
  if (PfDataAdapter) PfDataAdapter->SetCurrentMedia(item);
}
}  // namespace

// The encoder is created before ConnectEncoder and LoadMediaLibraries, because the latter calls
// straight through FFEncoder. The profile listener is registered under this frame as its owner,
// which is what the destructor passes to ReleaseListeners.
TVideoListFrm::TVideoListFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("VideoListFrm"));
  resize(903, 514);
  CreateControls();
  FAddTimer = new QTimer(this);
  FAddTimer->setSingleShot(true);
  connect(FAddTimer, &QTimer::timeout, this, &TVideoListFrm::AddSlice);
  FFLogger = new TFFLogger(this);
  FFEncoder = new TFFEncoder(this);
  ConnectEncoder();
  LoadMediaLibraries();
  if (PfDataAdapter) PfDataAdapter->RegisterProfileListener(1, [this](TProfile *p) { ProfileChanged(p); }, this);
}

TVideoListFrm::~TVideoListFrm() {
  // No further slice may start while the members it works on are being torn down.
  FAddTimer->stop();
  FPendingAdds.clear();
  // The encoder goes first: its worker threads may still call the hook.
  delete FFEncoder;
  FFEncoder = nullptr;
  if (PfDataAdapter) {
    PfDataAdapter->ReleaseListeners(this);
    // The items go with the rows: the hub and whoever listens to it (the
    // preview keeps the item to play it) must hold none of them.
    if (OwnsItem(PfDataAdapter->CurrentMedia)) PfDataAdapter->SetCurrentMedia(nullptr);
  }
  // Rows removed during a run are no longer in FRows, so they are freed from their own list.
  qDeleteAll(FDetached);
  FDetached.clear();
  qDeleteAll(FRows);
  FRows.clear();
}

void TVideoListFrm::CreateControls() {
  FHeaderModel = new QStandardItemModel(0, 7, this);
  const QStringList titles{tr(" 预览"),   tr("文件名称"), tr("格式"),
                           tr("总计时长"), tr("转换方案"), tr("输出大小"),
                           tr("状态")};
  FHeaderModel->setHorizontalHeaderLabels(titles);
  shdrcntrlHeader = new QHeaderView(Qt::Horizontal, this);
  shdrcntrlHeader->setObjectName(QStringLiteral("shdrcntrlHeader"));
  shdrcntrlHeader->setModel(FHeaderModel);
  shdrcntrlHeader->setDefaultAlignment(Qt::AlignCenter);
  // Fixed keeps the user from dragging the sections; resizeSection in the code still works.
  shdrcntrlHeader->setSectionResizeMode(QHeaderView::Fixed);
  shdrcntrlHeader->setSectionsClickable(false);
  shdrcntrlHeader->setStretchLastSection(true);
  const int widths[] = {108, 160, 60, 80, 166, 68, 100};
  for (int i = 0; i < 7; ++i) shdrcntrlHeader->resizeSection(i, widths[i]);
  shdrcntrlHeader->setEnabled(false);
  // The stretched last section changes when the header first shows or is
  // resized; the rows follow every change of a section, whenever it comes.
  connect(shdrcntrlHeader, &QHeaderView::sectionResized, this, [this] { AlignRowsToHeader(); });

  scrlbxVLContent = new QScrollArea(this);
  scrlbxVLContent->setObjectName(QStringLiteral("scrlbxVLContent"));
  scrlbxVLContent->setWidgetResizable(true);
  scrlbxVLContent->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scrlbxVLContent->horizontalScrollBar()->setSingleStep(38);
  FContent = new QWidget;
  FContent->setObjectName(QStringLiteral("scrlbxVLContentClient"));
  FRowsLayout = new QVBoxLayout(FContent);
  FRowsLayout->setContentsMargins(0, 0, 0, 0);
  FRowsLayout->setSpacing(0);
  FRowsLayout->setAlignment(Qt::AlignTop);
  // This stretch stays the last layout entry. Rows are inserted before it, so a row's layout index
  // equals its index in FRows, which the add and move code relies on.
  FRowsLayout->addStretch(1);
  scrlbxVLContent->setWidget(FContent);
  // The header scrolls sideways with the rows.
  connect(scrlbxVLContent->horizontalScrollBar(), &QScrollBar::valueChanged, shdrcntrlHeader,
          &QHeaderView::setOffset);
  setAcceptDrops(true);

  // Both pictures are children of the content but not in its layout, so they keep the geometry set
  // here until resizeEvent moves the banner.
  imgGuideInfo = new QLabel(FContent);
  imgGuideInfo->setObjectName(QStringLiteral("imgGuideInfo"));
  imgGuideInfo->setPixmap(VideoListPictures::GuideInfo());
  imgGuideInfo->setGeometry(20, 20, 604, 198);
  imgIdxpic = new QLabel(FContent);
  imgIdxpic->setObjectName(QStringLiteral("imgIdxpic"));
  imgIdxpic->setPixmap(VideoListPictures::Banner());
  imgIdxpic->setGeometry(40, 344, 656, 139);
}

void TVideoListFrm::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  scrlbxVLContent->setGeometry(0, 18, width(), qMax(0, height() - 18));
  scrlbxVLContentResize();
  // Keeps the banner 152 pixels above the bottom of the box but never higher than 230, just below
  // the guide picture, which ends at 218. A box 496 high gives 344, the starting position; a box
  // 300 high would give 148, so 230 is used.
  if (imgIdxpic->isVisible()) imgIdxpic->move(40, qMax(230, scrlbxVLContent->height() - 152));
}

void TVideoListFrm::scrlbxVLContentResize() {
  // The file name column takes the extra room of a wide list. A changed width already aligns the
  // rows through sectionResized; the call below also covers a resize that leaves this width as it
  // was but moves the header's edge.
  shdrcntrlHeader->resizeSection(1, scrlbxVLContent->width() <= 1000 ? 150 : 450);
  PlaceHeader();
  AlignRowsToHeader();
}

void TVideoListFrm::LoadMediaLibraries() {
  // A failed load is just logged here. The user gets a message when a file is added, because
  // AddOneFile checks the libraries again.
  if (FFEncoder->LibrariesLoaded()) return;
  const QString folder = PfDataAdapter ? PfDataAdapter->LibraryFolder() : QStringLiteral("LibAV");
  if (!FFEncoder->LoadLibraries(folder)) Log(FFEncoder->LastErrorText());
}

// --- adding files ---------------------------------------------------------

void TVideoListFrm::AddFiles(const QStringList &paths) {
  // Set by the first add alone: adds queued while it is still going keep the mark, so the list
  // scrolls to the first row of the whole batch. ShowFirstNewRow sets it back to -1.
  if (FFirstNewRow < 0) FFirstNewRow = RowCount();
  // Three paths start at index 2 and are walked 2, 1, 0. An empty list starts at -1, which
  // AddSlice treats as already walked.
  FPendingAdds.append(TPendingAdd{paths, int(paths.size()) - 1});
  FAddTotal += int(paths.size());
  // The first slice runs right here, so a short add can be complete, with AddFinished emitted,
  // before this returns. If a slice is running or due, the new entry simply waits in the queue.
  if (!FAddTimer->isActive() && !FInSlice) AddSlice();
}

bool TVideoListFrm::Adding() const { return !FPendingAdds.isEmpty(); }

void TVideoListFrm::AddSlice() {
  // The message box in AddOneFile runs its own event loop, so AddFiles can be called while a slice
  // is still on the stack. This flag makes such a call queue its paths instead of starting a
  // nested slice.
  FInSlice = true;
  QElapsedTimer clock;
  clock.start();
  while (!FPendingAdds.isEmpty() && clock.elapsed() < kSliceMs) {
    TPendingAdd &add = FPendingAdds.first();
    // A walked entry is dropped on a pass of its own. If the time runs out just after its last
    // path, the entry waits for the next slice, and Adding() stays true until then.
    if (add.Next < 0) {
      FPendingAdds.removeFirst();
      FinishWalk();
      continue;
    }
    // The index is taken and lowered before the call, because AddOneFile may clear the queue and
    // leave the reference add dangling.
    const int index = add.Next--;
    ++FAddDone;
    if (!AddOneFile(add.Paths.at(index), index)) break;
  }
  FInSlice = false;
  if (FPendingAdds.isEmpty()) {
    FinishAdd();
  } else {
    ReportAddProgress(false);
    // A zero delay lets the event loop handle input and painting before the next slice.
    FAddTimer->start(0);
  }
}

bool TVideoListFrm::AddOneFile(const QString &path, int index) {
  if (!FFLibraries::Loaded()) {
    // The add stops here; the rows made so far stay.
    const QString error = FFLibraries::NotLoadedText();
    // Drops the other queued adds too, not just the one this file belongs to. It comes before the
    // message box, so paths added while the box is open are kept and walked afterwards.
    FPendingAdds.clear();
    // With its entry gone from the queue, AddSlice no longer makes this call for the add.
    FinishWalk();
    QMessageBox::critical(this, TMainApp::ProductTitle(), error);
    return false;
  }
  auto decoder = std::make_unique<TFFDecoder>();
  if (!decoder->OpenFile(path)) return true;   // not media: no row, no message
  auto *row = new TVidoeItemFrm(FContent);
  // The same name serves as object name and ItemName. FindRow and the selection look rows up by
  // it, so it must not change while the row is listed.
  const QString name = TPFTools::RandomName() + QString::number(index);
  row->setObjectName(name);
  row->Item()->ItemName = name;
  // The probe reads from the open file, so it has to come before CloseFile.
  row->Probe(decoder.get());
  // The row keeps what it needs; an open file per row would exhaust the
  // process's file handles on large folders.
  decoder->CloseFile();
  FDecoders.push_back(std::move(decoder));
  // FRows does not hold the new row yet, so its size is the index just after the last row and
  // before the stretch.
  FRowsLayout->insertWidget(int(FRows.size()), row);
  FRows.append(row);
  ConnectRow(row);
  row->show();
  ++FAddRows;
  return true;
}

// Runs at the end of a walk even when no file gave a row, so the guide pictures disappear after an
// add of unreadable files too.
void TVideoListFrm::FinishWalk() {
  imgGuideInfo->hide();
  imgIdxpic->hide();
}

void TVideoListFrm::ReportAddProgress(bool force) {
  if (FAddTotal < kProgressFrom) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The last time is 0 when an add begins, so its first report is logged at once. With slices of
  // about 40 ms, roughly one in thirteen then writes a line.
  if (!force && now - FLastProgressLog < kProgressEveryMs) return;
  FLastProgressLog = now;
  Log(tr("正在添加文件: %1/%2").arg(FAddDone).arg(FAddTotal));
}

void TVideoListFrm::FinishAdd() {
  if (FAddTotal >= kProgressFrom)
    Log(tr("添加文件完成: %1 个文件, 添加了 %2 个").arg(FAddTotal).arg(FAddRows));
  // The counters cover all adds queued together. They are cleared before AddFinished is emitted,
  // so a listener that starts another add from that signal counts from zero.
  FAddTotal = FAddDone = FAddRows = 0;
  FLastProgressLog = 0;
  ShowFirstNewRow();
  emit AddFinished();
}

// The lambdas hold the bare row pointer. That works because the row is also the sender, so its
// connections end when it is destroyed.
void TVideoListFrm::ConnectRow(TVidoeItemFrm *row) {
  row->SetColumnWidths(ColumnWidths());
  connect(row, &TVidoeItemFrm::RowClicked, this, [this, row](Qt::KeyboardModifiers m) { RowPressed(row, m); });
  connect(row, &TVidoeItemFrm::DeleteClicked, this, [this, row] { DeleteRow(row); });
  connect(row, &TVidoeItemFrm::MoveUpClicked, this, [this, row] { MoveRowUp(row); });
  connect(row, &TVidoeItemFrm::MoveDownClicked, this, [this, row] { MoveRowDown(row); });
  connect(row, &TVidoeItemFrm::ProfileButtonClicked, this,
          [this, row](const QPoint &pos) { RowProfileClicked(row, pos); });
  connect(row, &TVidoeItemFrm::InfoClicked, this, [this, row] { RowInfoClicked(row); });
  connect(row, &TVidoeItemFrm::EffectClicked, this, [this, row] {
    if (!row->Item()->Converting) TriggerCommand("actClip");
  });
  connect(row, &TVidoeItemFrm::StatusChanged, this, [this, row] { RowLockChanged(row); });
}

// A row that enters or leaves a run changes what may be done with it: when it
// is the current item, the commands and the pages follow at once.
void TVideoListFrm::RowLockChanged(TVidoeItemFrm *row) {
  TMediaInfo *item = row->Item();
  const char *const shown = "vconvLockShown";
  // StatusChanged also comes when the lock is unchanged, so the last state seen is kept as a
  // property on the row. An unset property reads as false, which matches a row that is not
  // converting.
  if (row->property(shown).toBool() == item->Converting) return;
  row->setProperty(shown, item->Converting);
  if (!PfDataAdapter || PfDataAdapter->CurrentMedia != item) return;
  if (MainApp) MainApp->CurrentItemChanged(item);
  if (!MainApp) return;
#ifdef VCONV_HAVE_QUICK_PARAMS
  if (auto *quick = qobject_cast<TQuickParamsFrm *>(MainApp->FQuickParams)) quick->CurrentItemChanged(item);
#endif
#ifdef VCONV_HAVE_ALL_PARAMS
  if (auto *all = qobject_cast<TAllParamsFrm *>(MainApp->FAllParams)) all->CurrentItemChanged(item);
#endif
}

void TVideoListFrm::RowPressed(TVidoeItemFrm *row, Qt::KeyboardModifiers modifiers) {
  // A row already taken off the list must not get back into the selection.
  if (RowPosition(row) < 0) return;
  row->MarkSelected(ClickRow(row->ItemName(), modifiers, row->Item()));
}

void TVideoListFrm::RowProfileClicked(TVidoeItemFrm *row, const QPoint &globalPos) {
  if (!MainApp || row->Item()->Converting) return;
  // While this flag is set, ProfileChanged and RefreshSizes act on the current item alone instead
  // of on the selection. Flag and position are stored before the action is triggered, so they are
  // in place when it runs.
  MainApp->FPopupFromItem = true;
  MainApp->FPopupLeft = globalPos.x();
  MainApp->FPopupTop = globalPos.y();
  TriggerCommand("actPopupCvtWnd");
}

void TVideoListFrm::RowInfoClicked(TVidoeItemFrm *row) {
  if (MainApp) MainApp->FDetailText = row->DetailText();
  TriggerCommand("actItemProperty");
}

void TVideoListFrm::SetCommand(const char *action, bool enabled) {
  if (MainApp) MainApp->SetActionEnabled(QString::fromLatin1(action), enabled);
}

void TVideoListFrm::TriggerCommand(const char *action) {
  if (MainApp) MainApp->TriggerAction(QString::fromLatin1(action));
}

// --- rows ---------------------------------------------------------------------

TVidoeItemFrm *TVideoListFrm::Row(int position) const { return FRows.value(position, nullptr); }

// A linear search that gives -1 for null or for a row already removed. The cast is there just to
// match the list's element type; the row is not changed.
int TVideoListFrm::RowPosition(const TVidoeItemFrm *row) const {
  return FRows.indexOf(const_cast<TVidoeItemFrm *>(row));
}

TVidoeItemFrm *TVideoListFrm::FindRow(const QString &itemName) const {
  for (TVidoeItemFrm *row : FRows)
    if (row->ItemName() == itemName) return row;
  return nullptr;
}

// Unlike RowOfItem, this also searches the hidden rows kept for the run, since their items are
// still alive and die with this frame.
bool TVideoListFrm::OwnsItem(const TMediaInfo *item) const {
  if (!item) return false;
  for (const QList<TVidoeItemFrm *> *rows : {&FRows, &FDetached})
    for (TVidoeItemFrm *row : *rows)
      if (row->Item() == item) return true;
  return false;
}

TVidoeItemFrm *TVideoListFrm::RowOfItem(const TMediaInfo *item) const {
  if (!item) return nullptr;
  for (TVidoeItemFrm *row : FRows)
    if (row->Item() == item) return row;
  return nullptr;
}

void TVideoListFrm::MoveRowUp(TVidoeItemFrm *row) {
  const int pos = RowPosition(row);
  if (pos <= 0) return;
  // List and layout must change together. For position 3, the list swaps 3 and 2, and the widget
  // is taken out and put back at 2, which pushes its neighbour down to 3.
  FRows.swapItemsAt(pos, pos - 1);
  FRowsLayout->removeWidget(row);
  FRowsLayout->insertWidget(pos - 1, row);
  RelayoutFrom(pos - 1);
}

void TVideoListFrm::MoveRowDown(TVidoeItemFrm *row) {
  const int pos = RowPosition(row);
  if (pos < 0 || pos >= FRows.size() - 1) return;
  FRows.swapItemsAt(pos, pos + 1);
  FRowsLayout->removeWidget(row);
  // Taking the row out has moved its neighbour up to pos, so pos + 1 is the place right after it.
  FRowsLayout->insertWidget(pos + 1, row);
  RelayoutFrom(pos);
}

// The layout places the rows by their order; this only refreshes the box.
void TVideoListFrm::RelayoutFrom(int) {
  FRowsLayout->invalidate();
  FContent->update();
}

// Must run before ReleaseRow, while the item certainly exists, so that neither the selection nor
// the hub is left pointing at an item about to be freed.
void TVideoListFrm::ForgetItem(TMediaInfo *item) {
  SelRemove(item->ItemName);
  if (PfDataAdapter && PfDataAdapter->CurrentMedia == item) SetCurrent(nullptr);
}

// The row is freed with deleteLater because the call can come from the row's own DeleteClicked
// signal, where deleting it at once would destroy an object still in use.
void TVideoListFrm::ReleaseRow(TVidoeItemFrm *row) {
  FRows.removeOne(row);
  FRowsLayout->removeWidget(row);
  row->hide();
  // A row whose task is still part of the run stays alive (hidden) until
  // the run no longer refers to it; a task still waiting for its turn is
  // called off, so a removed row writes no file.
  if (RowInRun(row)) {
    CancelWaitingTaskOf(row);
    FDetached.append(row);
  }
  else row->deleteLater();
}

void TVideoListFrm::CancelWaitingTaskOf(TVidoeItemFrm *row) {
  // FRunning has the task index as decimal text for its key and the row as its value, so finding a
  // row's tasks means walking the map. The walk does not stop at the first match.
  for (auto it = FRunning.cbegin(); it != FRunning.cend(); ++it)
    if (it.value() == row) FFEncoder->CancelWaitingTask(it.key().toInt());
}

void TVideoListFrm::FreeDetachedRows() {
  for (TVidoeItemFrm *row : std::exchange(FDetached, {})) row->deleteLater();
}

void TVideoListFrm::DeleteRow(TVidoeItemFrm *row) {
  const int pos = RowPosition(row);
  if (pos < 0) return;
  ForgetItem(row->Item());
  ReleaseRow(row);
  // With nothing left selected there is no current item either, even if the current one was not
  // the row just deleted.
  if (FSelection.isEmpty()) SetCurrent(nullptr);
  RelayoutFrom(pos);
}

void TVideoListFrm::RemoveSelected() {
  // ForgetItem takes entries out of FSelection, so the loop walks a copy. With A, B and C selected
  // and B converting, A and C go and B remains selected.
  const QList<TSelEntry> walk = FSelection;
  for (const TSelEntry &entry : walk) {
    if (entry.Item->Converting) continue;   // stays, and stays selected
    TVidoeItemFrm *row = FindRow(entry.Name);
    const int pos = RowPosition(row);
    ForgetItem(entry.Item);
    if (row) ReleaseRow(row);
    if (FSelection.isEmpty()) SetCurrent(nullptr);
    RelayoutFrom(qMax(pos, 0));
  }
}

void TVideoListFrm::ClearList() {
  // Noted before the queue is emptied, since Adding() is false afterwards. An add cut short here
  // still ends through FinishAdd, so whoever waits for AddFinished gets it.
  const bool adding = Adding();
  FPendingAdds.clear();   // an add still under way ends with the list
  FAddTimer->stop();
  // The list and its lookup index hold the same entries and have to be emptied together.
  FSelection.clear();
  FSelectionIndex.clear();
  if (PfDataAdapter) PfDataAdapter->CurrentMedia = nullptr;
  // ReleaseRow removes the row from FRows, so going from the back keeps the remaining indices
  // valid. Rows still in a run are hidden and kept in FDetached instead of being freed.
  for (int i = int(FRows.size()) - 1; i >= 0; --i) ReleaseRow(FRows[i]);
  SetCurrent(nullptr);
  RelayoutFrom(0);
  if (adding) FinishAdd();
}

// --- profile, effects, sizes ------------------------------------------------

void TVideoListFrm::ProfileChanged(TProfile *profile) {
  // A profile picked from a row's own button goes to the current item, otherwise to the selected
  // rows. Items being converted keep their profile in both cases.
  if (MainApp && MainApp->FPopupFromItem) {
    TMediaInfo *item = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
    if (item && !item->Converting)
      if (TVidoeItemFrm *row = RowOfItem(item)) row->AssignProfile(profile);
    return;
  }
  for (const TSelEntry &entry : QList<TSelEntry>(FSelection)) {
    if (entry.Item->Converting) continue;
    if (TVidoeItemFrm *row = FindRow(entry.Name)) row->AssignProfile(profile);
  }
}

void TVideoListFrm::SetEffectButton(bool hasEffects) {
  // The effects belong to the current item, whatever is selected. Nothing changes while it is
  // converting or when its row has left the list.
  TMediaInfo *item = PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr;
  if (!item || item->Converting) return;
  TVidoeItemFrm *row = RowOfItem(item);
  if (!row) return;
  row->SetEffectIcon(hasEffects);
  row->RefreshSize();
  // The pages show the trim the editor may have changed.
#ifdef VCONV_HAVE_ALL_PARAMS
  if (MainApp)
    if (auto *all = qobject_cast<TAllParamsFrm *>(MainApp->FAllParams)) all->CurrentItemChanged(item);
#endif
}

void TVideoListFrm::RefreshSizes() {
  // Chooses its rows the way ProfileChanged does, but without leaving out items that are
  // converting. RowOfItem returns null for a null item, so a missing hub or current item needs no
  // check of its own.
  if (MainApp && MainApp->FPopupFromItem) {
    if (TVidoeItemFrm *row = RowOfItem(PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr)) row->RefreshSize();
    return;
  }
  for (const TSelEntry &entry : QList<TSelEntry>(FSelection))
    if (TVidoeItemFrm *row = FindRow(entry.Name)) row->RefreshSize();
}

void TVideoListFrm::ResetParamFrames(bool keepValues, bool enabled, bool quickOnly) {
  if (!MainApp) return;
#ifdef VCONV_HAVE_QUICK_PARAMS
  // keepValues and enabled reach the quick page alone; the full page below is reset with fixed
  // arguments, and not at all when quickOnly is set.
  if (auto *quick = qobject_cast<TQuickParamsFrm *>(MainApp->FQuickParams)) quick->ResetControlsState(keepValues, enabled);
#endif
#ifdef VCONV_HAVE_ALL_PARAMS
  if (!quickOnly)
    if (auto *all = qobject_cast<TAllParamsFrm *>(MainApp->FAllParams)) all->ResetPages(false, false);
#endif
  // When either page is compiled out, some parameters have no other use, and these lines keep the
  // compiler from warning about them.
  Q_UNUSED(keepValues);
  Q_UNUSED(enabled);
  Q_UNUSED(quickOnly);
}
