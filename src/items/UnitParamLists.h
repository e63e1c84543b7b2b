#pragma once
// Showing and choosing the choice lists of a codec entry in drop-down lists.
// A list is none (std::nullopt) when the catalog has no element for it.
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

namespace ParamLists {

using TList = std::optional<QStringList>;

// Index of value in list, letter case ignored; -1 when absent or no list.
int IndexOfText(const TList &list, const QString &value);
// Replaces the items without running the list's change handler.
void SetItems(QComboBox *combo, const QStringList &items);
void Clear(QComboBox *combo);
void Select(QComboBox *combo, int index);
// Showing a choice: no display list empties the combo; otherwise it gets the
// display list and selects the index of value in the value list (for a
// single list pass the same list twice).
void ShowChoice(QComboBox *combo, const TList &items, const TList &itemData, const QString &value);
// Choosing a text: the value behind the first display text equal to chosen
// (letter case ignored); nullopt when it is not there or has no value.
std::optional<QString> ValueOfChoice(const TList &items, const TList &itemData, const QString &chosen);

}  // namespace ParamLists

// One labelled, disabled list of a parameter page, named as the page's
// controls are named.
void AddLabelledList(QWidget *page, QLabel *&label, QComboBox *&combo, const char *labelName, const char *comboName,
                     const QString &caption);
