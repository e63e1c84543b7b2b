#pragma once
// A small flat button that shows one picture of the player icon list
// (index 0 stop, 1 pause, 2 play, 3 snapshot, 4 muted, 5 sound on) and
// remembers which one it shows.
#include <QToolButton>

class TIconButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TIconButton(int imageIndex, QWidget *parent = nullptr);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int index);

  // The player icon of that index (normal and disabled looks).
  static QIcon PlayerIcon(int index);
  // The 70 x 70 picture of the big start button.
  static QIcon BigPlayIcon();

 private:
  int FImageIndex = -1;
};
