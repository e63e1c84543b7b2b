#pragma once
// Text that does not fit its place ends in "…"; the whole text shows in the
// tool tip. A label and a drop-down list that do so, and the cut itself for
// owner-drawn items.
#include <QComboBox>
#include <QLabel>

namespace UnitElidedText {
// The text cut to width pixels with "…" at its end (whole when it fits).
QString Elided(const QString &text, const QFontMetrics &metrics, int width);
// The same for a text wrapped over the lines of a box: the lines that fit,
// the last one ending in "…" when the text goes on.
QString ElidedWrapped(const QString &text, const QFontMetrics &metrics, const QSize &box);
}  // namespace UnitElidedText

class TElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QString ShownText() const;   // the text as drawn
  bool IsElided() const { return ShownText() != text(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool event(QEvent *event) override;
};

class TElidedComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;
  QString ShownText() const;   // the current item's text as drawn
  bool IsElided() const { return ShownText() != currentText(); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool event(QEvent *event) override;

 private:
  QRect TextRect() const;
};
