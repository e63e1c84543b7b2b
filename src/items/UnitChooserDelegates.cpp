/*
 * Paints the rows of a category list and a profile list, each on a white ground with a selection
 * bar that starts some way in from the left. A category row is read as comma text from the display
 * role, with the icon index in field 1 and the name in field 2, while a profile row carries a
 * plain TProfile pointer in the user role. Both then draw the picture and pass their texts to
 * WriteText, which cuts them at the row's right edge.
 */
#include "UnitChooserDelegates.h"

#include "EntyProfile.h"
#include "FMFloatConvert.h"
#include "UnitCommaText.h"
#include "UnitElidedText.h"
#include "UnitIcons.h"
#include "UnitPfDataAdapter.h"
#include "UnitProfileIcons.h"

#include <QFile>
#include <QHash>
#include <QPainter>

namespace {
const QColor kSelectedBrush(127, 193, 255);

QString Resource(const QString &name) {
  return PfDataAdapter ? PfDataAdapter->ResourceFile(name) : QStringLiteral("Resource/") + name;
}

// One line from x to right; a text too long for it ends in "…".
void WriteText(QPainter *painter, int x, int y, int right, const QString &text) {
  const int width = qMax(0, right - x);
  painter->drawText(QRect(x, y, width, painter->fontMetrics().height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    UnitElidedText::Elided(text, painter->fontMetrics(), width));
}
}  // namespace

// The first request for an index decides its picture for the rest of the run. The drawn substitute
// is kept too, so a missing file is looked for only once.
QPixmap TCategoryItemDelegate::Picture(int iconIndex) {
  static QHash<int, QPixmap> cache;
  auto found = cache.constFind(iconIndex);
  if (found != cache.constEnd()) return *found;
  QPixmap picture(Resource(QStringLiteral("category/%1.png").arg(iconIndex)));
  if (picture.isNull()) picture = UnitIcons::Category(iconIndex);
  cache.insert(iconIndex, picture);
  return picture;
}

void TCategoryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
  const QRect r = option.rect;
  const QStringList parts = ParseCommaText(index.data(Qt::DisplayRole).toString());
  // A missing or non-numeric field turns into 0, which shows the first category's picture.
  const QPixmap picture = Picture(parts.value(1).toInt());
  painter->save();
  painter->fillRect(r, Qt::white);
  // Dark enough not to be taken for a disabled entry.
  QColor fontColor(51, 51, 51);
  if (option.state & QStyle::State_Selected) {
    // Filled before the picture is drawn: a 24 pixel picture covers 4 to 27 and so stays on top of
    // the bar, which begins at 24.
    painter->fillRect(QRect(QPoint(r.left() + 24, r.top()), r.bottomRight()), kSelectedBrush);
    fontColor = Qt::black;
  }
  painter->drawPixmap(r.left() + 4, r.top() + 5, picture);
  painter->setPen(fontColor);
  painter->setFont(option.font);
  WriteText(painter, r.left() + picture.width() + 14, r.top() + 7, r.right(), parts.value(2));
  painter->restore();
}

QSize TCategoryItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  return QSize(0, ItemHeight);   // as wide as the list
}

QPixmap TProfileItemDelegate::Picture(const TProfile *profile, qreal pixelRatio) {
  return UnitProfileIcons::Picture(profile, ItemHeight - 8, pixelRatio);
}

void TProfileItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, Qt::white);
  // The model holds only the address, so the profile must live as long as its row. An entry
  // without one gives null and stays a white row.
  const auto *p = static_cast<const TProfile *>(index.data(Qt::UserRole).value<void *>());
  if (!p) {
    // Balances the save above, which this early way out would otherwise leave open.
    painter->restore();
    return;
  }
  const QPixmap picture = Picture(p, painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
  QColor fontColor(91, 91, 91);
  if (option.state & QStyle::State_Selected) {
    painter->fillRect(QRect(QPoint(r.left() + 40, r.top()), r.bottomRight()), kSelectedBrush);
    fontColor = Qt::black;
  }
  if (!picture.isNull()) painter->drawPixmap(r.left() + 4, r.top() + 4, picture);
  painter->setPen(fontColor);
  painter->setFont(option.font);
  // The picture's side is 44 - 8 = 36 and it starts at 4, so the text at 46 leaves a gap of 6
  // pixels.
  const int x = r.left() + ItemHeight - 8 + 10;
  WriteText(painter, x, r.top() + 6, r.right(), p->FullName);
  WriteText(painter, x, r.top() + 25, r.right(),
            TFloatConvertForm::DescriptionLine(p->Desc, painter->font(), qMax(0, r.right() - x)));
  painter->restore();
}

QSize TProfileItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
  return QSize(0, ItemHeight);   // as wide as the list
}
