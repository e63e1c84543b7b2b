#pragma once
// A horizontal position or volume bar: a QSlider that also reports every
// press and release of a mouse button anywhere on it, can hide its thumb and
// shows a selection span (the trim marks) over the groove.
#include <QSlider>

class TTrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TTrackBar(QWidget *parent = nullptr);

  bool ThumbVisible() const { return FThumbVisible; }
  void SetThumbVisible(bool visible);
  // Selection span in bar positions; SelStart == SelEnd shows none.
  int SelStart() const { return FSelStart; }
  int SelEnd() const { return FSelEnd; }
  void SetSelStart(int position);
  void SetSelEnd(int position);
  // Tick marks above the groove every `frequency` steps (0: none).
  void SetTickFrequency(int frequency);

 signals:
  void MouseDown(Qt::MouseButton button);
  void MouseUp(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  bool FThumbVisible = true;
  int FSelStart = 0;
  int FSelEnd = 0;
};
