#pragma once
// Page " 视频设置" of the parameter column: the item's video entry and each
// video value from the entry's choice lists.
#include <QFrame>

class QComboBox;
class QLabel;
class QPainter;

// The striped background of the video and audio pages (pb1): 28-pixel bands
// behind the rows and a line between the labels and the lists.
class TStripesBox : public QWidget {
  Q_OBJECT
 public:
  explicit TStripesBox(QWidget *parent = nullptr) : QWidget(parent) {}
  static void PaintStripes(QPainter &painter, int height);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

// Places the label/list rows of a striped page, 28 pixels apart: labels at
// x 6, lists 96 wide from x 108, kept against the right edge.
void PlaceParamRows(QWidget *page, const QList<QLabel *> &labels, const QList<QComboBox *> &lists);

class TParamVideoFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 216;
  static constexpr int DesignHeight = 170;

  explicit TParamVideoFrm(QWidget *parent = nullptr);

  void FillVideo();
  void FillVideoSubItems();
  void ResetVideo(bool clear, bool enabled);

  void cbbVCdecChange();
  void cbbFrmSizeChange();
  void cbbBitrateChange();
  void cbbFRateChange();
  void cbbZoomChange();
  void cbbScreenChange();

  TStripesBox *pb1 = nullptr;
  QLabel *lblVEncdc = nullptr;
  QComboBox *cbbVCdec = nullptr;
  QLabel *lblFrmSize = nullptr;
  QComboBox *cbbFrmSize = nullptr;
  QLabel *lblVbitrate = nullptr;
  QComboBox *cbbBitrate = nullptr;
  QLabel *lblFRate = nullptr;
  QComboBox *cbbFRate = nullptr;
  QLabel *lblZoom = nullptr;
  QComboBox *cbbZoom = nullptr;
  QLabel *lblScreen = nullptr;
  QComboBox *cbbScreen = nullptr;

 signals:
  void RefreshSizesRequested();
  void ControlDataChanged();   // the quick panel should refill

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  QList<QComboBox *> ValueLists() const;
};
