/*
 * Shortens text to the space it has and lets a label and a drop-down list show the short form
 * while text() and currentText() stay whole. ShownText works out the cut from the current size and
 * font on each call, so nothing has to be updated after a resize. paintEvent draws that result,
 * and event compares it with the full text through IsElided to decide whether to show the whole
 * text as a tool tip.
 */
#include "UnitElidedText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace UnitElidedText {
QString Elided(const QString &text, const QFontMetrics &metrics, int width) {
  // A fitting text comes back unchanged, which is what IsElided relies on.
  if (metrics.horizontalAdvance(text) <= width) return text;
  return metrics.elidedText(text, Qt::ElideRight, qMax(0, width));
}

namespace {
// The great height lets the text wrap freely, so the returned height is what it really needs. The
// width is checked as well because a single long word can stick out of the box.
bool FitsWrapped(const QString &text, const QFontMetrics &metrics, const QSize &box) {
  const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap, text);
  return needed.height() <= box.height() && needed.width() <= box.width();
}
}  // namespace

QString ElidedWrapped(const QString &text, const QFontMetrics &metrics, const QSize &box) {
  if (FitsWrapped(text, metrics, box)) return text;
  const QChar ellipsis(0x2026);
  // The longest beginning that fits together with the ellipsis.
  int low = 0, high = int(text.size());
  // Halves the range of lengths. Rounding mid up is needed to end the loop: with low 4 and high 5
  // it tries 5, while rounding down would try 4 again and again. If nothing fits, low stays 0 and
  // only the ellipsis is left.
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (FitsWrapped(text.left(mid).trimmed() + ellipsis, metrics, box)) low = mid;
    else high = mid - 1;
  }
  return text.left(low).trimmed() + ellipsis;
}
}  // namespace UnitElidedText

// --- label -------------------------------------------------------------------

QString TElidedLabel::ShownText() const {
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // A picture or an empty text is never cut; paintEvent then leaves the drawing to QLabel.
  if (!pixmap().isNull() || text().isEmpty()) return text();
  if (wordWrap()) return UnitElidedText::ElidedWrapped(text(), fontMetrics(), room.size());
  return UnitElidedText::Elided(text(), fontMetrics(), room.width());
}

void TElidedLabel::paintEvent(QPaintEvent *event) {
  const QString shown = ShownText();
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  style()->drawItemText(&painter, room, flags, palette(), isEnabled(), shown, foregroundRole());
}

bool TElidedLabel::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip && IsElided()) {
    // The whole text, and the label's own hint below it when it has one.
    const QString tip = toolTip().isEmpty() || toolTip() == text() ? text() : text() + QLatin1Char('\n') + toolTip();
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
    return true;
  }
  return QLabel::event(event);
}

// --- drop-down list ------------------------------------------------------------

QRect TElidedComboBox::TextRect() const {
  // Asks the style for the field's place, so the room taken by the arrow is not counted.
  QStyleOptionComboBox option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString TElidedComboBox::ShownText() const {
  if (isEditable()) return currentText();
  // A few pixels of the field are the style's own padding.
  return UnitElidedText::Elided(currentText(), fontMetrics(), TextRect().width() - 4);
}

void TElidedComboBox::paintEvent(QPaintEvent *event) {
  if (isEditable()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  // Replaces only the text; the other values of the option stay as initStyleOption set them.
  option.currentText = ShownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool TElidedComboBox::event(QEvent *event) {
  if (event->type() == QEvent::ToolTip && IsElided()) {
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), currentText(), this);
    return true;
  }
  return QComboBox::event(event);
}
