// The selection of the conversion list frame: clicks with Shift and Ctrl,
// select all, and which selected row is the current item.
#include "FRMVideoList.h"

#include "FRMVideoItem.h"
#include "UnitPfDataAdapter.h"

namespace {
void SetCurrent(TMediaInfo *item) {
  if (PfDataAdapter) PfDataAdapter->SetCurrentMedia(item);
}
}  // namespace

int TVideoListFrm::SelIndex(const QString &name) const {
  if (!FSelectionIndex.contains(name)) return -1;
  for (int i = 0; i < FSelection.size(); ++i)
    if (FSelection[i].Name == name) return i;
  return -1;
}

void TVideoListFrm::SelAppend(const QString &name, TMediaInfo *item) {
  if (FSelectionIndex.contains(name)) return;
  FSelection.append(TSelEntry{name, item});
  FSelectionIndex.insert(name, item);
}

void TVideoListFrm::SelRemove(const QString &name) {
  const int i = SelIndex(name);
  if (i < 0) return;
  FSelection.removeAt(i);
  FSelectionIndex.remove(name);
}

bool TVideoListFrm::ClickRow(const QString &itemName, Qt::KeyboardModifiers shiftState, TMediaInfo *item) {
  if (shiftState & Qt::ControlModifier) {
    if (!FSelectionIndex.contains(itemName)) {
      SelAppend(itemName, item);
      SetCurrent(item);
      return true;
    }
    SelRemove(itemName);
    // The rows still selected must keep a current item, or the commands
    // that need one go off while they look selected.
    SetCurrent(FSelection.isEmpty() ? nullptr : FSelection.last().Item);
    return false;
  }
  if ((shiftState & Qt::ShiftModifier) && !FSelection.isEmpty()) {
    const int anchor = RowPosition(FindRow(FSelection.last().Name));
    const int clicked = RowPosition(FindRow(itemName));
    if (anchor >= 0 && clicked >= 0) {
      const int start = qMin(anchor, clicked), end = qMax(anchor, clicked);
      ClearSelection();
      for (int i = start; i <= end; ++i) {
        FRows[i]->MarkSelected(true);
        SelAppend(FRows[i]->ItemName(), FRows[i]->Item());
      }
      SetCurrent(item);
      return true;
    }
  }
  // A plain press (also a Shift press without an anchor).
  if (FSelection.size() == 1 && FSelection.first().Name == itemName) {
    MakeCurrentIfNot(item);
    return true;
  }
  ClearSelection();
  SelAppend(itemName, item);
  SetCurrent(item);
  return true;
}

void TVideoListFrm::ClearSelection() {
  for (const TSelEntry &entry : std::as_const(FSelection))
    if (TVidoeItemFrm *row = FindRow(entry.Name)) row->MarkSelected(false);
  FSelection.clear();
  FSelectionIndex.clear();
  ResetParamFrames(false, false, true);
}

void TVideoListFrm::SelectAll() {
  TMediaInfo *newest = nullptr;
  for (int i = int(FRows.size()) - 1; i >= 0; --i) {
    TVidoeItemFrm *row = FRows[i];
    if (FSelectionIndex.contains(row->ItemName())) continue;
    row->MarkSelected(true);
    SelAppend(row->ItemName(), row->Item());
    newest = row->Item();
  }
  // The newly selected row nearest to the top ends up current; telling the
  // listeners once is enough.
  if (newest) SetCurrent(newest);
  else if (!FRows.isEmpty()) MakeCurrentIfNone(FRows.first()->Item());
}

// A selected row the user acts on must be current, or the commands that need
// a current item stay off although the row looks selected. Telling the
// listeners again about the same item would restart the preview, so only a
// change is told.
void TVideoListFrm::MakeCurrentIfNot(TMediaInfo *item) {
  if (PfDataAdapter && PfDataAdapter->CurrentMedia != item) SetCurrent(item);
}

void TVideoListFrm::MakeCurrentIfNone(TMediaInfo *item) {
  if (PfDataAdapter && !IsSelected(PfDataAdapter->CurrentMedia)) SetCurrent(item);
}

void TVideoListFrm::UnselectAll() {
  for (int i = int(FRows.size()) - 1; i >= 0; --i) {
    FRows[i]->MarkSelected(false);
    SelRemove(FRows[i]->ItemName());
  }
  if (FSelection.isEmpty()) SetCurrent(nullptr);
}

QStringList TVideoListFrm::SelectionNames() const {
  QStringList names;
  for (const TSelEntry &entry : FSelection) names << entry.Name;
  return names;
}

QList<TMediaInfo *> TVideoListFrm::SelectedItems() const {
  QList<TMediaInfo *> items;
  for (const TSelEntry &entry : FSelection) items << entry.Item;
  return items;
}

bool TVideoListFrm::IsSelected(const TMediaInfo *item) const {
  return item && FSelectionIndex.contains(item->ItemName) && FSelectionIndex.value(item->ItemName) == item;
}
