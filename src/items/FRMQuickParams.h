#pragma once
// The quick parameter panel: the current item's profile and the four values
// most users change (display ratio, frame size, video and audio quality). It
// always works on the data hub's current item and writes the item's own
// copies, never the catalog.
#include <QFrame>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class TMediaInfo;
class TProfile;

class TQuickParamsFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 236;
  static constexpr int DesignHeight = 350;
  // Items of both quality lists.
  enum TQuality : int { qHigh = 0, qNormal = 1, qLow = 2, qCustom = 3 };

  // Registers current-item slot 3 and profile slot 2 of the data hub (when
  // the hub exists).
  explicit TQuickParamsFrm(QWidget *parent = nullptr);

  // Hub listeners.
  void ProfileChanged(TProfile *profile);
  void CurrentItemChanged(TMediaInfo *item);

  // keep false: the memo shows "未选择方案", the ratio and size lists lose
  // their items and both quality lists select "普通". Always: the four lists
  // are enabled as enabled says.
  void ResetControlsState(bool keep, bool enabled);
  // Shows the hub's current item (also called by the parameter pages).
  void FillControlData();

  // Index of the quality list for a bitrate value: high for the last value
  // of the list, low for the first, normal for the entry's own bitrate,
  // custom otherwise; -1 (no selection) without a list.
  static int QualityIndex(const std::optional<QStringList> &list, const QString &value,
                          const QString &entryBitrate);

  // Change handlers (run when the user picks an item).
  void cbbScreenChange();
  void cbbFrmSizeChange();
  void cbbVQualityChange();
  void cbbAQualityChange();

  QLabel *spnlQPTitle = nullptr;
  QFrame *spnlQPContent = nullptr;
  QLabel *lblProname = nullptr;
  QPlainTextEdit *mmoProDescrip = nullptr;
  QLabel *lblScreen = nullptr;
  QComboBox *cbbScreen = nullptr;
  QLabel *lblFrmSize = nullptr;
  QComboBox *cbbFrmSize = nullptr;
  QLabel *lblVQuality = nullptr;
  QComboBox *cbbVQuality = nullptr;
  QLabel *lblAQuality = nullptr;
  QComboBox *cbbAQuality = nullptr;

 signals:
  // A value that changes the size estimate changed (the shell re-estimates).
  void RefreshSizesRequested();
  // The detailed pages should show the new values.
  void VideoPageRefreshRequested();
  void AudioPageRefreshRequested();

 private:
  void CreateControls();
  void ShowSizeChoice(TMediaInfo *item);
  void ShowScreenChoice(TMediaInfo *item);
  void ShowVideoQuality(const std::optional<QStringList> &list, const QString &value);
  void ShowAudioQuality(const std::optional<QStringList> &list, const QString &value);
  void SetListsEnabled(bool enabled);
};
