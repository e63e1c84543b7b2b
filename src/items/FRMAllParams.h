#pragma once
// The detailed parameter column: a bar of collapsible pages (general, video,
// audio, tag data) that shows and edits the hub's current item in full.
#include <QFrame>

class QLabel;
class QScrollArea;
class TMediaInfo;
class TPageBar;
class TParamAudioFrm;
class TParamCommenFrm;
class TParamMetadataFrm;
class TParamVideoFrm;
class TProfile;
class TQuickParamsFrm;

class TAllParamsFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 234;
  static constexpr int DesignHeight = 628;
  enum TPageIndex : int { pgCommon = 0, pgVideo = 1, pgAudio = 2, pgMetadata = 3 };

  // Registers current-item slot 5 and profile slot 5 of the data hub (when
  // the hub exists), then opens pages 0 to 2.
  explicit TAllParamsFrm(QWidget *parent = nullptr);

  // Both parameter places keep each other up to date: the quick panel's
  // changes refresh the pages, the pages' changes refill the quick panel.
  void ConnectQuickParams(TQuickParamsFrm *quick);

  // Hub listeners.
  void ProfileChanged(TProfile *profile);
  void CurrentItemChanged(TMediaInfo *item);

  void UpdateMetadataPage();
  void FillPages();
  // clear: the pages lose their values; always: enabled as enabled says.
  void ResetPages(bool clear, bool enabled);
  void RefreshVideoPage();
  void RefreshAudioPage();

  TParamCommenFrm *CommonPage() const;
  TParamVideoFrm *VideoPage() const;
  TParamAudioFrm *AudioPage() const;
  TParamMetadataFrm *MetadataPage() const;   // nullptr until first opened

  QLabel *panelAPHeader = nullptr;
  QFrame *panelAPFooter = nullptr;
  QScrollArea *scrlbxAPContent = nullptr;
  TPageBar *sfrmbrParams = nullptr;

 signals:
  void RefreshSizesRequested();
  void ControlDataChanged();   // the quick panel should refill

 private:
  QWidget *sfrmbrParamsItems0CreateFrame();
  QWidget *sfrmbrParamsItems1CreateFrame();
  QWidget *sfrmbrParamsItems2CreateFrame();
  QWidget *sfrmbrParamsItems3CreateFrame();
};
