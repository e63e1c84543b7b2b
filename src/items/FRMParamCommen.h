#pragma once
// Page " 一般设置" of the parameter column: the output extension and the
// item's length (display only; trimming is done in the effects editor).
#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;

class TParamCommenFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 200;
  static constexpr int DesignHeight = 90;

  explicit TParamCommenFrm(QWidget *parent = nullptr);

  void FillCommon();
  void ResetCommon(bool clear, bool enabled);
  void cbbExtNameChange();

  QLabel *lblExtName = nullptr;
  QComboBox *cbbExtName = nullptr;
  QLabel *lblStartTime = nullptr;
  QLineEdit *sTimePickerStart = nullptr;
  QLabel *lblEndTime = nullptr;
  QLineEdit *sTimePickerEnd = nullptr;

 signals:
  void RefreshSizesRequested();
};
