/*
 * Fills drop-down lists from optional text lists and translates between a displayed text and the
 * value behind it. Display and value lists are parallel: the position found in one is used in the
 * other. Changes to a combo's contents or selection run with its signals blocked, so filling a
 * page does not look like a user's choice.
 */
#include "UnitParamLists.h"
#include "UnitElidedText.h"

#include <QLabel>

#include <QComboBox>
#include <QSignalBlocker>

namespace ParamLists {

int IndexOfText(const TList &list, const QString &value) {
  if (!list) return -1;
  for (int i = 0; i < list->size(); ++i)
    if (list->at(i).compare(value, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void SetItems(QComboBox *combo, const QStringList &items) {
  const QSignalBlocker blocker(combo);
  combo->clear();
  combo->addItems(items);
  // Adding items to an empty combo selects the first one, so the selection is taken back.
  combo->setCurrentIndex(-1);
}

void Clear(QComboBox *combo) {
  const QSignalBlocker blocker(combo);
  combo->clear();
}

void Select(QComboBox *combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void ShowChoice(QComboBox *combo, const TList &items, const TList &itemData, const QString &value) {
  if (!items) {
    Clear(combo);
    return;
  }
  SetItems(combo, *items);
  // With items Low, High and values 64K, 128K, the value "128k" finds index 1 and selects High; an
  // unknown value selects nothing.
  Select(combo, IndexOfText(itemData, value));
}

std::optional<QString> ValueOfChoice(const TList &items, const TList &itemData, const QString &chosen) {
  const int i = IndexOfText(items, chosen);
  if (i < 0 || !itemData || i >= itemData->size()) return std::nullopt;
  return itemData->at(i);
}

}  // namespace ParamLists

void AddLabelledList(QWidget *page, QLabel *&label, QComboBox *&combo, const char *labelName, const char *comboName,
                     const QString &caption) {
  label = new TElidedLabel(caption, page);
  label->setObjectName(QString::fromLatin1(labelName));
  combo = new TElidedComboBox(page);
  combo->setObjectName(QString::fromLatin1(comboName));
  combo->setEnabled(false);
}
