#pragma once
// The profile chooser: a borderless pop-up with the catalog's categories on
// the left and the profiles of the category under the mouse on the right.
// A click on a profile hands it to the data hub (SetCurrentProfile) and hides
// the window; it is kept and shown again by the next opening.
#include <QString>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;
class QToolButton;
class TProfile;

class TFloatConvertForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 492;
  static constexpr int DesignHeight = 409;
  static constexpr int DescMaxWidth = 450;   // pixels before the description is cut
  static constexpr int DescMaxBytes = 48;    // bytes of the GBK code page kept

  explicit TFloatConvertForm(QWidget *parent = nullptr);

  // Places the window's top-left corner there (screen coordinates) and shows it.
  void PopupAt(const QPoint &globalTopLeft);
  // Where a window of that size asked for at topLeft goes so that it lies
  // inside the available area: moved up or left where it would overflow.
  static QPoint PlaceInside(const QRect &available, const QPoint &topLeft, const QSize &size);

  void ShowCategory(const QString &name);
  void lstProfilesClick();

  // The remembered texts, shared by every chooser.
  static QString LastCategoryText;
  static QString LastProfileText;

  // The whole characters of text that fit in maxBytes of the GBK code page
  // (ASCII one byte, everything else two).
  static QString GbkPrefix(const QString &text, int maxBytes);
  // The description line: the whole text when it fits width pixels in the
  // given font, else cut to the width with "…" at its end (the item's tool
  // tip has it whole).
  static QString DescriptionLine(const QString &desc, const QFont &font, int width = DescMaxWidth);
  static QFont WindowFont();   // 宋体, 13-pixel height
  static QFont ListFont();     // Microsoft Sans Serif, 12-pixel height

  QWidget *scrlbxCatelog = nullptr;
  QLabel *spnlCattitle = nullptr;
  QListWidget *lstCatelog = nullptr;
  QWidget *scrlbxProList = nullptr;
  QToolButton *btnScrollUP = nullptr;
  QListWidget *lstProfiles = nullptr;
  QToolButton *btnScrollDown = nullptr;
  QTimer *tmrScrollUP = nullptr;
  QTimer *tmrSrollDown = nullptr;

  // The profile a profile item carries (nullptr for none).
  static TProfile *ProfileOf(const QListWidgetItem *item);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void CreateControls();
  void FormShow();
  void lstCatelogMouseMove(const QPoint &pos);
  void lstProfilesMouseMove(const QPoint &pos);
  void tmrScrollUPTimer();
  void tmrSrollDownTimer();
  void UpdateScrollButtons();
};
