#include "UnitCommaText.h"

namespace {
bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
}

QStringList ParseCommaText(const QString &text) {
  QStringList items;
  // A NUL character ends the text: no rule would move past it (it is neither
  // a blank nor part of an item), and the loop would add empty items forever.
  const int nul = text.indexOf(QChar(0));
  const int n = nul < 0 ? int(text.size()) : nul;
  int i = 0;
  auto skipBlanks = [&] { while (i < n && IsBlank(text[i])) ++i; };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == QLatin1Char('"')) {
      ++i;
      while (i < n) {
        if (text[i] == QLatin1Char('"')) {
          if (i + 1 < n && text[i + 1] == QLatin1Char('"')) { item += QLatin1Char('"'); i += 2; continue; }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      const int start = i;
      while (i < n && text[i].unicode() > 32 && text[i] != QLatin1Char(',')) ++i;
      item = text.mid(start, i - start);
    }
    items << item;
    skipBlanks();
    if (i < n && text[i] == QLatin1Char(',')) {
      if (i == n - 1) items << QString();
      ++i;
      skipBlanks();
    }
  }
  return items;
}
