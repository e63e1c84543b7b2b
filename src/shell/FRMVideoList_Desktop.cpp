// The conversion list on the desktop: drops and folder adds, the header
// lined up with the rows' fields, and the rows' context menu.
#include "FRMVideoList.h"

#include "FMMain.h"
#include "FRMVideoItem.h"
#include "UnitLinks.h"
#include "UnitTools.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
QStringList LocalPaths(const QMimeData *mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl &url : mime->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

// Digit runs compare by their value, everything else without regard to
// case: "clip2" comes before "clip10".
int CompareNaturally(const QString &a, const QString &b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit()) ++ei;
      while (ej < b.size() && b[ej].isDigit()) ++ej;
      QStringView da = QStringView(a).mid(i, ei - i), db = QStringView(b).mid(j, ej - j);
      while (da.size() > 1 && da.front() == QLatin1Char('0')) da = da.mid(1);
      while (db.size() > 1 && db.front() == QLatin1Char('0')) db = db.mid(1);
      if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
      if (const int c = da.compare(db)) return c;
      i = ei;
      j = ej;
      continue;
    }
    const int c = QString::compare(QString(a[i]), QString(b[j]), Qt::CaseInsensitive);
    if (c) return c;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return a.compare(b);
}

void SortNaturally(QStringList &paths) {
  std::stable_sort(paths.begin(), paths.end(),
                   [](const QString &a, const QString &b) { return CompareNaturally(a, b) < 0; });
}
}  // namespace

QStringList TVideoListFrm::MediaFilesIn(const QStringList &paths) {
  QStringList files;
  for (const QString &path : paths) {
    const QFileInfo info(path);
    if (info.isDir()) {
      for (const QString &file : TPFTools::FindFiles(path, TPFTools::OpenDialogFilter()))
        files << QDir::cleanPath(file);
    } else if (info.isFile()) {
      files << QDir::cleanPath(info.absoluteFilePath());
    }
  }
  SortNaturally(files);
  return files;
}

void TVideoListFrm::AddPaths(const QStringList &paths) {
  QStringList files = MediaFilesIn(paths);
  if (files.isEmpty()) return;
  // AddFiles shows the last path first.
  std::reverse(files.begin(), files.end());
  AddFiles(files);
}

void TVideoListFrm::ShowFirstNewRow() {
  const int first = std::exchange(FFirstNewRow, -1);
  QPointer<TVidoeItemFrm> row = Row(first);
  if (!row) return;
  // Once the scroll box has taken the new rows' height, the first of them
  // goes to the top (or as far up as the box can scroll).
  QTimer::singleShot(0, this, [this, row] {
    if (!row || RowPosition(row) < 0) return;
    scrlbxVLContent->verticalScrollBar()->setValue(row->y());
  });
}

// --- drops ----------------------------------------------------------------

void TVideoListFrm::dragEnterEvent(QDragEnterEvent *event) {
  if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TVideoListFrm::dragMoveEvent(QDragMoveEvent *event) {
  if (!LocalPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TVideoListFrm::dropEvent(QDropEvent *event) {
  const QStringList paths = LocalPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  if (MainApp && MainApp->FVideoList == this) MainApp->AddMediaPaths(paths);
  else AddPaths(paths);
}

// --- header and rows in line --------------------------------------------

// The last section stretches to the header's edge. Until the header has
// handled its own resize (a list resized while hidden, then shown) its size
// is the old one, so it is taken from the header's width.
QVector<int> TVideoListFrm::ColumnWidths() const {
  QVector<int> widths;
  const int count = shdrcntrlHeader->count();
  for (int i = 0; i < count; ++i) widths << shdrcntrlHeader->sectionSize(i);
  if (count > 0 && shdrcntrlHeader->stretchLastSection()) {
    const int rest = shdrcntrlHeader->width() - shdrcntrlHeader->sectionPosition(count - 1);
    if (rest > 0) widths.back() = qMax(rest, shdrcntrlHeader->minimumSectionSize());
  }
  return widths;
}

// The header starts where the rows do: at the scroll box's viewport, inside
// its frame.
void TVideoListFrm::PlaceHeader() {
  const int left = scrlbxVLContent->x() + scrlbxVLContent->viewport()->x();
  shdrcntrlHeader->setGeometry(left, 0, qMax(0, width() - left), 20);
}

void TVideoListFrm::AlignRowsToHeader() {
  const QVector<int> widths = ColumnWidths();
  for (TVidoeItemFrm *row : std::as_const(FRows)) row->SetColumnWidths(widths);
}

// --- the rows' context menu --------------------------------------------

TVidoeItemFrm *TVideoListFrm::RowAt(const QPoint &globalPos) const {
  for (QWidget *w = FContent->childAt(FContent->mapFromGlobal(globalPos)); w; w = w->parentWidget())
    if (auto *row = qobject_cast<TVidoeItemFrm *>(w)) return row;
  return nullptr;
}

QMenu *TVideoListFrm::RowMenu(TVidoeItemFrm *row) {
  if (!FRowMenu) {
    FRowMenu = new QMenu(this);
    FRowMenu->setObjectName(QStringLiteral("pmRow"));
  }
  FRowMenu->clear();
  const QString output = row ? row->OutputFile() : QString();
  const bool exists = !output.isEmpty() && QFileInfo(output).isFile();
  QAction *open = FRowMenu->addAction(tr("打开转换后的文件"));
  open->setObjectName(QStringLiteral("pmItemOpenOutput"));
  open->setEnabled(exists);
  connect(open, &QAction::triggered, this,
          [this, output] { UnitLinks::OpenOrReport(this, QUrl::fromLocalFile(output)); });
  QAction *folder = FRowMenu->addAction(tr("打开所在文件夹"));
  folder->setObjectName(QStringLiteral("pmItemShowOutput"));
  folder->setEnabled(exists);
  connect(folder, &QAction::triggered, this,
          [this, output] { UnitLinks::OpenFolderInShell(this, QFileInfo(output).absolutePath()); });
  return FRowMenu;
}

void TVideoListFrm::contextMenuEvent(QContextMenuEvent *event) {
  TVidoeItemFrm *row = RowAt(event->globalPos());
  if (!row) return;
  RowMenu(row)->popup(event->globalPos());
  event->accept();
}
