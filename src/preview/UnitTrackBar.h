#pragma once
// A horizontal position or volume bar: a QSlider that also reports every
// press and release of a mouse button anywhere on it, can hide its thumb and
// shows a selection span (the trim marks) over the groove.
#include <QSlider>

#include <cstdint>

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

  // A player's position bar: its range is 0 .. its own width in pixels, and
  // time and position convert by Max x time / duration. skipSeek is the
  // owner's flag that makes every other change a move without a seek.
  // Readies the bar for a newly opened file; the change to 0 passes through
  // the owner's change handler before skipSeek is set.
  void PrepareForFile(int tickFrequency, int64_t duration, bool &skipSeek);
  // Moves the bar to pts (microseconds) on every second call.
  void FollowPosition(int64_t pts, int64_t duration, bool &skipSeek);

 signals:
  void MouseDown(Qt::MouseButton button);
  void MouseUp(Qt::MouseButton button);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  // The bar position under a point of the groove; -1 on the thumb.
  int ValueAt(const QPoint &point) const;
  bool FThumbVisible = true;
  int FSelStart = 0;
  int FSelEnd = 0;
};
