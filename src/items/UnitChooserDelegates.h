#pragma once
// The owner-drawn items of the profile chooser's two lists.
#include <QPixmap>
#include <QStyledItemDelegate>

class TProfile;

// A category: its picture and view name; the selected item is filled light
// blue to the right of the picture.
class TCategoryItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int ItemHeight = 34;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The category picture of an icon index: Resource/category/N.png when the
  // installation has it, else the drawn picture of that index.
  static QPixmap Picture(int iconIndex);
};

// A profile: the profile picture, its full name and the description line.
class TProfileItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  static constexpr int ItemHeight = 44;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The picture of the profile's family, drawn (UnitProfileIcons).
  static QPixmap Picture(const TProfile *profile, qreal pixelRatio = 1.0);
};
