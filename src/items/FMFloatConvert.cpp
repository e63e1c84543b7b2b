/*
 * Shows a frameless pop-up for choosing a conversion profile, with categories on the left and the
 * profiles of one category on the right. Hovering selects: eventFilter passes mouse moves to the
 * handlers of the two lists, which fill the profile list and move the selection. A click on a
 * profile hides the window and hands the profile to PfDataAdapter. The category and profile texts
 * last hovered are static, so all windows of the class share them. Two timers step through the
 * profiles while the mouse rests on a scroll button.
 */
#include "FMFloatConvert.h"

#include "EntyProfile.h"
#include "UnitChooserDelegates.h"
#include "UnitCommaText.h"
#include "UnitElidedText.h"
#include "UnitPfDataAdapter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Text of the category last taken; lstCatelogMouseMove ignores a row with this text, so moving
// within one row does not rebuild the profile list each time.
QString TFloatConvertForm::LastCategoryText;
QString TFloatConvertForm::LastProfileText;

namespace {
constexpr int kScrollButtonsFrom = 9;   // items from which the scroll buttons work
constexpr int kCategoryColumnWidth = 153;
}  // namespace

TFloatConvertForm::TFloatConvertForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FloatConvertForm"));
  setFixedSize(DesignWidth, DesignHeight);
  setFont(WindowFont());
  CreateControls();
}

// Sized in pixels and not in points, so the text keeps its proportion to the fixed window size
// whatever the screen's resolution setting.
QFont TFloatConvertForm::WindowFont() {
  QFont font(QStringLiteral("SimSun"));
  font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(13);
  return font;
}

QFont TFloatConvertForm::ListFont() {
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setPixelSize(12);
  return font;
}

void TFloatConvertForm::CreateControls() {
  scrlbxCatelog = new QWidget(this);
  scrlbxCatelog->setObjectName(QStringLiteral("scrlbxCatelog"));
  scrlbxCatelog->setGeometry(0, 0, kCategoryColumnWidth, DesignHeight);
  auto *left = new QVBoxLayout(scrlbxCatelog);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  spnlCattitle = new QLabel(tr("转换分类"), scrlbxCatelog);
  spnlCattitle->setObjectName(QStringLiteral("spnlCattitle"));
  spnlCattitle->setFixedHeight(26);
  spnlCattitle->setAlignment(Qt::AlignCenter);
  left->addWidget(spnlCattitle);
  lstCatelog = new QListWidget(scrlbxCatelog);
  lstCatelog->setObjectName(QStringLiteral("lstCatelog"));
  left->addWidget(lstCatelog, 1);

  scrlbxProList = new QWidget(this);
  scrlbxProList->setObjectName(QStringLiteral("scrlbxProList"));
  scrlbxProList->setGeometry(kCategoryColumnWidth, 0, DesignWidth - kCategoryColumnWidth, DesignHeight);
  auto *right = new QVBoxLayout(scrlbxProList);
  right->setContentsMargins(0, 0, 0, 0);
  right->setSpacing(0);
  // The profile panel must exist already, as it becomes the parent. Buttons start disabled, and
  // UpdateScrollButtons enables them once the list is long enough.
  auto scrollButton = [this](const char *name, const QString &caption) {
    auto *button = new QToolButton(scrlbxProList);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setFixedHeight(24);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setAutoRaise(true);
    button->setEnabled(false);
    // The buttons have no click handler: eventFilter starts and stops their timers when the mouse
    // enters and leaves.
    button->installEventFilter(this);
    return button;
  };
  btnScrollUP = scrollButton("btnScrollUP", tr("上一项"));
  right->addWidget(btnScrollUP);
  lstProfiles = new QListWidget(scrlbxProList);
  lstProfiles->setObjectName(QStringLiteral("lstProfiles"));
  right->addWidget(lstProfiles, 1);
  btnScrollDown = scrollButton("btnScrollDown", tr("下一项"));
  right->addWidget(btnScrollDown);

  for (QListWidget *list : {lstCatelog, lstProfiles}) {
    list->setFont(ListFont());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QListWidget { background: white; }"));
    // Without tracking, Qt sends mouse moves only while a button is held down, and hovering would
    // select nothing.
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    // An item view gets its mouse events on its viewport, so the filter has to sit there and not
    // on the list.
    list->viewport()->installEventFilter(this);
  }
  lstCatelog->setItemDelegate(new TCategoryItemDelegate(lstCatelog));
  lstProfiles->setItemDelegate(new TProfileItemDelegate(lstProfiles));
  connect(lstProfiles, &QListWidget::itemClicked, this, [this] { lstProfilesClick(); });

  tmrScrollUP = new QTimer(this);
  tmrScrollUP->setObjectName(QStringLiteral("tmrScrollUP"));
  // One step every 100 ms, so about ten profiles a second pass while the mouse stays on the
  // button.
  tmrScrollUP->setInterval(100);
  connect(tmrScrollUP, &QTimer::timeout, this, &TFloatConvertForm::tmrScrollUPTimer);
  tmrSrollDown = new QTimer(this);
  tmrSrollDown->setObjectName(QStringLiteral("tmrSrollDown"));
  tmrSrollDown->setInterval(100);
  connect(tmrSrollDown, &QTimer::timeout, this, &TFloatConvertForm::tmrSrollDownTimer);
}

// Pushes the window back from the right and bottom edges first, then from the left and top. That
// order lets a window larger than the screen keep its top left corner visible.
QPoint TFloatConvertForm::PlaceInside(const QRect &available, const QPoint &topLeft, const QSize &size) {
  QPoint p = topLeft;
  // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 400
  // wide at x = 1700 would end at 2100, beyond 1920, and is moved to 1520.
  if (p.x() + size.width() > available.right() + 1) p.setX(available.right() + 1 - size.width());
  if (p.y() + size.height() > available.bottom() + 1) p.setY(available.bottom() + 1 - size.height());
  p.setX(qMax(p.x(), available.left()));
  p.setY(qMax(p.y(), available.top()));
  return p;
}

void TFloatConvertForm::PopupAt(const QPoint &globalTopLeft) {
  // screenAt gives null for a point outside every screen; the primary screen then sets the limits,
  // and with no screen at all the point is used as it is.
  const QScreen *screen = QGuiApplication::screenAt(globalTopLeft);
  if (!screen) screen = QGuiApplication::primaryScreen();
  // Before the first showing the frame geometry may not know the size yet.
  const QSize size = frameGeometry().size().expandedTo(this->size());
  move(screen ? PlaceInside(screen->availableGeometry(), globalTopLeft, size) : globalTopLeft);
  show();
  raise();
  activateWindow();
}

void TFloatConvertForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void TFloatConvertForm::FormShow() {
  if (!PfDataAdapter) return;
  const QStringList &entries = PfDataAdapter->GetCatalogEntries();
  QStringList shown;
  for (int i = 0; i < lstCatelog->count(); ++i) shown << lstCatelog->item(i)->text();
  if (shown == entries) return;   // the same list: keep the selection as it was
  lstCatelog->clear();
  lstCatelog->addItems(entries);
  // The tool tip is the third field of the entry's comma text; value(2) gives an empty text when
  // there are fewer fields.
  for (int i = 0; i < lstCatelog->count(); ++i)
    lstCatelog->item(i)->setToolTip(ParseCommaText(entries.at(i)).value(2));
  // Gives -1 when no category has been hovered yet or the remembered one is no longer listed; no
  // row is set then.
  const int selected = entries.indexOf(LastCategoryText);
  if (selected >= 0) lstCatelog->setCurrentRow(selected);
}

bool TFloatConvertForm::eventFilter(QObject *watched, QEvent *event) {
  const QEvent::Type type = event->type();
  if (watched == lstCatelog->viewport() && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress)) {
    // The position is relative to the viewport, which is what itemAt expects.
    lstCatelogMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    return type == QEvent::MouseButtonPress;   // the hover rule decides the selection
  }
  if (watched == lstProfiles->viewport() && type == QEvent::MouseMove)
    lstProfilesMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
  if (watched == btnScrollUP || watched == btnScrollDown) {
    QTimer *timer = watched == btnScrollUP ? tmrScrollUP : tmrSrollDown;
    // Hiding or disabling a button has to stop its timer as well as leaving it does, or the list
    // would go on stepping with no mouse on the button.
    if (type == QEvent::Enter && static_cast<QWidget *>(watched)->isEnabled()) timer->start();
    else if (type == QEvent::Leave || type == QEvent::Hide || type == QEvent::EnabledChange) timer->stop();
  }
  return QWidget::eventFilter(watched, event);
}

void TFloatConvertForm::keyPressEvent(QKeyEvent *event) {
  // A way out without choosing: picking a profile would overwrite the row's.
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TFloatConvertForm::lstCatelogMouseMove(const QPoint &pos) {
  // Null below the last row; the category shown last then stays.
  QListWidgetItem *item = lstCatelog->itemAt(pos);
  if (!item || item->text() == LastCategoryText) return;
  lstCatelog->setCurrentItem(item);
  LastCategoryText = item->text();
  // The first field of the row's comma text is the name by which the category's profiles are
  // found.
  const QStringList parts = ParseCommaText(item->text());
  ShowCategory(parts.value(0));
}

// Painting is off while the list is rebuilt, so it is drawn once; a new way out of this method
// must switch it on again. An unknown category or a missing adapter leaves the list empty and the
// scroll buttons disabled.
void TFloatConvertForm::ShowCategory(const QString &name) {
  lstProfiles->setUpdatesEnabled(false);
  lstProfiles->clear();
  if (PfDataAdapter) {
    if (const auto *profiles = PfDataAdapter->FindCategoryProfiles(name)) {
      for (size_t i = 0; i < profiles->size(); ++i) {
        auto *item = new QListWidgetItem(QStringLiteral("Profile%1").arg(i), lstProfiles);
        const TProfile *profile = (*profiles)[i].get();
        // The item holds a plain pointer and does not own the profile, so the catalog's profiles
        // must outlive the items of this list. The const is cast away because ProfileOf hands out
        // a changeable TProfile for SetCurrentProfile.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(const_cast<TProfile *>(profile))));
        // The lines may be cut in the list; the tool tip has them whole.
        item->setToolTip(profile->Desc.isEmpty() ? profile->FullName : profile->FullName + QLatin1Char('\n') + profile->Desc);
      }
    }
  }
  lstProfiles->setUpdatesEnabled(true);
  UpdateScrollButtons();
}

void TFloatConvertForm::UpdateScrollButtons() {
  // Eight profiles leave the buttons disabled, nine enable them. A change to disabled also stops a
  // running timer, through the EnabledChange case of eventFilter.
  const bool enabled = lstProfiles->count() >= kScrollButtonsFrom;
  btnScrollUP->setEnabled(enabled);
  btnScrollDown->setEnabled(enabled);
}

void TFloatConvertForm::lstProfilesMouseMove(const QPoint &pos) {
  // The texts Profile0, Profile1, ... repeat in every category, so after a
  // category change the item under the mouse is only taken once it differs.
  QListWidgetItem *item = lstProfiles->itemAt(pos);
  if (item && item->text() != LastProfileText) {
    LastProfileText = item->text();
    lstProfiles->setCurrentItem(item);
  }
  lstProfiles->setFocus();   // so that the wheel scrolls the profiles
}

TProfile *TFloatConvertForm::ProfileOf(const QListWidgetItem *item) {
  // Has to ask for void *, the very type ShowCategory stored; QVariant would not convert it to a
  // TProfile pointer.
  return item ? static_cast<TProfile *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

void TFloatConvertForm::lstProfilesClick() {
  // Works from the selection and not from the clicked item; with nothing selected the window stays
  // open and the current profile is unchanged.
  const QList<QListWidgetItem *> selected = lstProfiles->selectedItems();
  TProfile *profile = selected.isEmpty() ? nullptr : ProfileOf(selected.first());
  if (!profile) return;
  // Hidden first: the listeners may open windows of their own.
  hide();
  if (PfDataAdapter) PfDataAdapter->SetCurrentProfile(profile);
}

void TFloatConvertForm::tmrScrollUPTimer() {
  // -1 without a selection, so nothing moves then; at row 0 the stepping ends and does not wrap
  // round to the last profile.
  const int row = lstProfiles->currentRow();
  if (lstProfiles->count() > 0 && row > 0) lstProfiles->setCurrentRow(row - 1);
  if (lstProfiles->currentItem()) lstProfiles->scrollToItem(lstProfiles->currentItem());
}

void TFloatConvertForm::tmrSrollDownTimer() {
  const int row = lstProfiles->currentRow();   // -1 without selection: goes to the first
  // With an empty list this compares -1 with -1 and does nothing; on the last row it stops.
  if (row < lstProfiles->count() - 1) lstProfiles->setCurrentRow(row + 1);
  if (lstProfiles->currentItem()) lstProfiles->scrollToItem(lstProfiles->currentItem());
}

// Gives the longest beginning of text that fits into maxBytes, counting one byte for ASCII and two
// for anything else, without converting the text. A character that does not fit whole is left out:
// "AB转换" with 5 bytes counts 1 + 1 + 2 = 4, the next would make 6, so "AB转" remains.
QString TFloatConvertForm::GbkPrefix(const QString &text, int maxBytes) {
  int bytes = 0;
  int end = 0;
  while (end < text.size()) {
    // A surrogate pair is one character: it counts two bytes once, yet end moves on by two units,
    // so a pair is never cut in half. A lone surrogate is passed as a single unit.
    const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
    const int width = text.at(end).unicode() < 0x80 ? 1 : 2;
    if (bytes + width > maxBytes) break;
    bytes += width;
    end += pair ? 2 : 1;
  }
  return text.left(end);
}

QString TFloatConvertForm::DescriptionLine(const QString &desc, const QFont &font, int width) {
  return UnitElidedText::Elided(desc, QFontMetrics(font), width);
}
