#pragma once
#include <QWidget>

class QLabel;

// The splash window: 400 x 260, borderless, centred; the product artwork and
// a line saying that data is being initialised. Fades out when closed.
class TLoadFm : public QWidget {
  Q_OBJECT
 public:
  explicit TLoadFm(QWidget *parent = nullptr);
  // Shows the window and paints it at once.
  void ShowNow();
  // FormCloseQuery: fades the window out over durationMs, never refuses.
  void FadeOut(int durationMs = 1000);

 private:
  QLabel *imgLoad;
};
