#include "UnitIcons.h"

namespace UnitIcons {
namespace {
QPixmap Blank(int size) {
  QPixmap p(size, size);
  p.fill(Qt::transparent);
  return p;
}
}  // namespace

QPixmap Main43(int, bool) { return Blank(43); }
QIcon Main43Icon(int index) { return QIcon(Main43(index)); }
QPixmap Main16(int) { return Blank(16); }
QIcon Main16Icon(int index) { return QIcon(Main16(index)); }
QPixmap Control16(int, bool) { return Blank(16); }
QIcon Control16Icon(int index) { return QIcon(Control16(index)); }
QPixmap Main64(int) { return Blank(64); }
QPixmap PlayBig() { return Blank(70); }
QPixmap Category(int) { return Blank(24); }

}  // namespace UnitIcons
