// The row of the conversion list: its controls, their places and drawing,
// its looks when selected or hovered. Its values and state are in
// FRMVideoItem_State.cpp.
#include "FRMVideoItem.h"
#include "UnitElidedText.h"

#include "UnitIcons.h"
#include "UnitMediaProbe.h"
#include "UnitPfDataAdapter.h"
#include "UnitProfileIcons.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QToolButton>
#include <utility>

namespace {
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text) {
  auto *label = new TElidedLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QToolButton *NewSmallButton(QWidget *parent, const char *name, int icon, const QString &hint) {
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  button->setIcon(UnitIcons::Main16Icon(icon));
  button->setIconSize(QSize(16, 16));
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}
}  // namespace

TVidoeItemFrm::TVidoeItemFrm(QWidget *parent) : QFrame(parent), FItem(std::make_unique<TMediaInfo>()) {
  setMinimumHeight(DesignHeight);
  setFixedHeight(DesignHeight);
  resize(DesignWidth, DesignHeight);
  CreateControls();
  MarkSelected(false);
  PlaceControls();
}

TVidoeItemFrm::~TVidoeItemFrm() = default;

void TVidoeItemFrm::CreateControls() {
  spnlVideoItem = new QFrame(this);
  spnlVideoItem->setObjectName(QStringLiteral("spnlVideoItem"));
  spnlVideoItem->setFrameShape(QFrame::Box);
  spnlVideoItem->setLineWidth(1);
  spnlVideoItem->setAutoFillBackground(true);
  QWidget *p = spnlVideoItem;

  btnPopupEffect = NewSmallButton(p, "btnPopupEffect", 7, tr("编辑特效"));
  spnlImgBorder = new QFrame(p);
  spnlImgBorder->setObjectName(QStringLiteral("spnlImgBorder"));
  spnlImgBorder->setFrameShape(QFrame::Box);
  imgSlit = NewLabel(spnlImgBorder, "imgSlit", QString());
  imgSlit->setToolTip(tr("点击查看媒体信息"));
  imgSlit->setCursor(Qt::PointingHandCursor);

  lblSourceName = NewLabel(p, "lblSourceName", tr("未知"));
  lblSourceName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  sprgrsbrCvt = new QProgressBar(p);
  sprgrsbrCvt->setObjectName(QStringLiteral("sprgrsbrCvt"));
  sprgrsbrCvt->setRange(0, 100);
  sprgrsbrCvt->setValue(0);
  sprgrsbrCvt->setFormat(QStringLiteral("%v%"));
  sprgrsbrCvt->hide();
  lblExt = NewLabel(p, "lblExt", tr("未知"));
  lblLength = NewLabel(p, "lblLength", tr("[未知]"));

  imgProfile = NewLabel(p, "imgProfile", QString());
  imgProfile->setCursor(Qt::PointingHandCursor);
  imgProfile->setToolTip(tr("选择转换方案"));
  imgProfile->setScaledContents(true);
  imgProfile->setScaledContents(false);
  imgProfile->setAlignment(Qt::AlignCenter);
  ShowProfilePicture();
  lblProfileName = NewLabel(p, "lblProfileName", tr("请选择转换方案"));
  lblProfileName->setWordWrap(true);
  lblSize_C = NewLabel(p, "lblSize_C", tr("未知"));
  lblStatu = NewLabel(p, "lblStatu", tr("未转换"));
  lblCvtTime = NewLabel(p, "lblCvtTime", QString());
  QFont small = lblCvtTime->font();
  small.setPixelSize(10);
  lblCvtTime->setFont(small);
  lblCvtTime->hide();

  btnUp = NewSmallButton(p, "btnUp", 8, tr("上移"));
  btnDown = NewSmallButton(p, "btnDown", 9, tr("下移"));
  btnDel = NewSmallButton(p, "btnDel", 10, tr("移除"));
  for (QToolButton *b : {btnUp, btnDown, btnDel}) b->hide();

  connect(btnDel, &QToolButton::clicked, this, &TVidoeItemFrm::DeleteClicked);
  connect(btnUp, &QToolButton::clicked, this, &TVidoeItemFrm::MoveUpClicked);
  connect(btnDown, &QToolButton::clicked, this, &TVidoeItemFrm::MoveDownClicked);
  connect(btnPopupEffect, &QToolButton::clicked, this, &TVidoeItemFrm::EffectClicked);

  // A press on a label, a picture or the panel reaches the row's own
  // mousePressEvent (they ignore presses); the effect button takes its
  // press, so it is watched; the two pictures act on their click.
  for (QWidget *w : std::initializer_list<QWidget *>{btnPopupEffect, imgSlit, imgProfile}) w->installEventFilter(this);
}

QRect TVidoeItemFrm::ColumnRect(int column) const {
  int left = 0;
  for (int i = 0; i < column && i < FColumns.size(); ++i) left += FColumns[i];
  return QRect(left, 0, FColumns.value(column, 0), height());
}

void TVidoeItemFrm::SetColumnWidths(const QVector<int> &widths) {
  if (widths.size() < 7 || widths == FColumns) return;
  FColumns = widths;
  PlaceControls();
}

// Each field in its header section; the move and delete buttons at the
// right edge.
void TVidoeItemFrm::PlaceControls() {
  const int w = width(), h = height();
  spnlVideoItem->setGeometry(0, 0, w, h);
  btnPopupEffect->setGeometry(6, 17, 18, 18);
  spnlImgBorder->setGeometry(30, 4, 64, 43);
  imgSlit->setGeometry(1, 1, 62, 41);
  const QRect name = ColumnRect(1).adjusted(4, 0, -4, 0);
  lblSourceName->setGeometry(name.left(), 6, name.width(), 20);
  sprgrsbrCvt->setGeometry(name.left(), 28, name.width(), 16);
  auto centred = [](const QRect &column, int y, int height) {
    return QRect(column.left() + 2, y, qMax(0, column.width() - 4), height);
  };
  lblExt->setGeometry(centred(ColumnRect(2), 16, 20));
  lblLength->setGeometry(centred(ColumnRect(3), 16, 20));
  const QRect profile = ColumnRect(4);
  imgProfile->setGeometry(profile.left() + 4, 5, 42, 42);
  lblProfileName->setGeometry(profile.left() + 50, 4, qMax(0, profile.width() - 54), 44);
  lblSize_C->setGeometry(centred(ColumnRect(5), 16, 20));
  lblStatu->setGeometry(centred(ColumnRect(6), 16, 20));
  // The working time and time left sit under the status, a little wider than its column.
  lblCvtTime->setGeometry(ColumnRect(6).center().x() - 68, 35, 136, 14);
  btnUp->setGeometry(w - 62, 2, 18, 18);
  btnDown->setGeometry(w - 42, 2, 18, 18);
  btnDel->setGeometry(w - 22, 2, 18, 18);
  ElideSourceName();
}

// A name too long for its column ends with an ellipsis; the tool tip shows
// it whole.
void TVidoeItemFrm::ElideSourceName() {
  if (!FItem || FItem->FileName.isEmpty()) return;
  const QString shown =
      lblSourceName->fontMetrics().elidedText(FItem->FileName, Qt::ElideRight, lblSourceName->width());
  lblSourceName->setText(shown);
  lblSourceName->setToolTip(FItem->FileName);
}

void TVidoeItemFrm::resizeEvent(QResizeEvent *event) {
  QFrame::resizeEvent(event);
  PlaceControls();
}

// Files without a picture (sound only) show the audio picture, files whose
// picture could not be read the video picture.
void TVidoeItemFrm::ShowPlaceholderPicture() {
  const bool hasVideo = !FItem->SourceSize.isEmpty();
  const QSize box = imgSlit->size();
  const int side = qMin(box.width(), box.height()) - 2;
  const qreal scale = imgSlit->devicePixelRatioF();
  QPixmap canvas(box * scale);
  canvas.setDevicePixelRatio(scale);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPixmap picture = UnitIcons::Main64(hasVideo ? 0 : 1);
  painter.drawPixmap(QRect((box.width() - side) / 2, (box.height() - side) / 2, side, side), picture);
  painter.end();
  imgSlit->setPixmap(canvas);
}

void TVidoeItemFrm::ShowThumbnail() {
  QPixmap canvas(imgSlit->size());
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  FitPicture(painter, canvas.rect(), FThumbnail);
  painter.end();
  imgSlit->setPixmap(canvas);
  // The row shows the fitted copy; the full-size picture is not needed again.
  FThumbnail = FThumbnail.scaled(imgSlit->size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void TVidoeItemFrm::MarkSelected(bool on) {
  FSelected = on;
  // Two clearly different looks for a selected and an unselected row.
  spnlVideoItem->setProperty("selected", on);
  QPalette pal = spnlVideoItem->palette();
  pal.setColor(QPalette::Window, on ? QColor(0xC7, 0xDD, 0xF6) : QColor(0xF4, 0xF4, 0xF4));
  spnlVideoItem->setPalette(pal);
  spnlVideoItem->update();
}

void TVidoeItemFrm::SetEffectIcon(bool hasEffects) {
  btnPopupEffect->setIcon(UnitIcons::Main16Icon(hasEffects ? 6 : 7));
  btnPopupEffect->setToolTip(hasEffects ? tr("查看特效") : tr("编辑特效"));
}

// The picture of the row's profile family (the plain video picture before
// a profile is chosen).
void TVidoeItemFrm::ShowProfilePicture() {
  imgProfile->setPixmap(UnitProfileIcons::Picture(FItem ? FItem->Profile : nullptr, 42, imgProfile->devicePixelRatioF()));
}

bool TVidoeItemFrm::eventFilter(QObject *watched, QEvent *event) {
  // Assigning a profile gives the picture the profile's hint: the picture
  // follows.
  if (watched == imgProfile && event->type() == QEvent::ToolTipChange) ShowProfilePicture();
  if (event->type() == QEvent::MouseButtonPress && watched == btnPopupEffect) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    emit RowClicked(mouse->modifiers());
  } else if (event->type() == QEvent::MouseButtonRelease) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *widget = static_cast<QWidget *>(watched);
    const bool inside = widget->rect().contains(mouse->position().toPoint());
    if (inside && mouse->button() == Qt::LeftButton) {
      if (watched == imgProfile && imgProfile->isEnabled()) {
        const QPoint topLeft = imgProfile->mapToGlobal(QPoint(0, 0));
        emit ProfileButtonClicked(QPoint(topLeft.x() + imgProfile->width(), topLeft.y() - 18));
      } else if (watched == imgSlit) {
        emit InfoClicked();
      }
    }
  }
  return QFrame::eventFilter(watched, event);
}

void TVidoeItemFrm::mousePressEvent(QMouseEvent *event) {
  emit RowClicked(event->modifiers());
  QFrame::mousePressEvent(event);
}

void TVidoeItemFrm::enterEvent(QEnterEvent *event) {
  QFrame::enterEvent(event);
  FHovered = true;
  RefreshHoverButtons();
}

void TVidoeItemFrm::leaveEvent(QEvent *event) {
  QFrame::leaveEvent(event);
  FHovered = false;
  for (QToolButton *b : {btnUp, btnDown, btnDel}) b->hide();
}
