#pragma once
// Page " 音频设置" of the parameter column: the item's audio entry, each audio
// value from the entry's choice lists, and the output volume.
#include <QFrame>

class QComboBox;
class QLabel;
class TStripesBox;

class TParamAudioFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 216;
  static constexpr int DesignHeight = 140;

  explicit TParamAudioFrm(QWidget *parent = nullptr);

  void FillAudio();
  void FillAudioSubItemData();
  void ResetAudio(bool clear, bool enabled);

  void cbbACdcChange();
  void cbbSRateChange();
  void cbbABitrateChange();
  void cbbAChanelChange();
  void cbbVolumnChange();

  TStripesBox *pb1 = nullptr;
  QLabel *lblACdec = nullptr;
  QComboBox *cbbACdc = nullptr;
  QLabel *lblSRate = nullptr;
  QComboBox *cbbSRate = nullptr;
  QLabel *lblABitrate = nullptr;
  QComboBox *cbbABitrate = nullptr;
  QLabel *lblAChanel = nullptr;
  QComboBox *cbbAChanel = nullptr;
  QLabel *lblVolumn = nullptr;
  QComboBox *cbbVolumn = nullptr;

 signals:
  void RefreshSizesRequested();
  void ControlDataChanged();   // the quick panel should refill

 protected:
  void resizeEvent(QResizeEvent *event) override;
};
