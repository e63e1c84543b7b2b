/*
 * Builds a small tool window that shows one text in a read-only box. It is made with a placeholder
 * text; a caller then hands over the text with SetInfo and brings the window up with ShowCentred,
 * and may repeat both for another item. As a child of its owner it is destroyed with it.
 */
#include "FMItmDetail.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TItmDetailFM::TItmDetailFM(QWidget *owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("ItmDetailFM"));
  setWindowTitle(tr("媒体文件信息"));
  setFixedSize(464, 262);

  mmoMdInfo = new QPlainTextEdit(this);
  mmoMdInfo->setObjectName(QStringLiteral("mmoMdInfo"));
  mmoMdInfo->setFrameShape(QFrame::NoFrame);
  // Read-only, but scrolled, selected and copied like any text.
  mmoMdInfo->setReadOnly(true);
  // setReadOnly replaces the interaction flags, so this call has to follow it or selecting by
  // keyboard would be lost.
  mmoMdInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  mmoMdInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mmoMdInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  QFont font;
  font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(12);
  mmoMdInfo->setFont(font);
  mmoMdInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { border: none; color: #800000; background: white; }"));
  mmoMdInfo->setPlainText(tr("暂无信息"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mmoMdInfo);
}

void TItmDetailFM::SetInfo(const QString &text) {
  // The probe writes Windows line breaks; the memo wants plain ones.
  QString shown = text.isEmpty() ? QStringLiteral("No Datas") : text;
  mmoMdInfo->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TItmDetailFM::ShowCentred() {
  // FPlaced is set only after centring on an owner; later calls leave the window where the user
  // moved it.
  if (!FPlaced && parentWidget()) {
    const QRect owner = parentWidget()->window()->frameGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
    FPlaced = true;
  }
  show();
  raise();
}
