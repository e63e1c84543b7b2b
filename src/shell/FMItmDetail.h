#pragma once
// The media information window: the probe text of one item, shown without
// blocking the main window. Closing it only hides it.
#include <QWidget>

class QPlainTextEdit;

class TItmDetailFM : public QWidget {
  Q_OBJECT
 public:
  explicit TItmDetailFM(QWidget *owner);

  // An empty text shows "No Datas".
  void SetInfo(const QString &text);
  // Shows the window centred on its owner (first time) and brings it up.
  void ShowCentred();

  QPlainTextEdit *mmoMdInfo = nullptr;

 private:
  bool FPlaced = false;
};
