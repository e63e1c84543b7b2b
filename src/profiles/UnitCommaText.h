#pragma once
#include <QString>
#include <QStringList>

// Splits a catalog list or probe text: commas and characters with codes 1..32
// separate items, double quotes protect (two quotes inside stand for one).
// "a b,c" gives three items, "" gives none, "a,,b" gives an empty middle item,
// and a trailing comma adds one empty item.
QStringList ParseCommaText(const QString &text);
