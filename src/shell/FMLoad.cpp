/*
 * Draws the start-up picture in code and shows it in a borderless window. The constructor paints
 * the picture once into a label and centres the window; ShowNow puts it on the screen before an
 * event loop runs, and FadeOut makes it more and more transparent, then hides it.
 */
#include "FMLoad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace {
QPixmap DrawArtwork() {
  QPixmap pm(400, 260);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, 260);
  bg.setColorAt(0, QColor(38, 84, 148));
  bg.setColorAt(1, QColor(14, 32, 64));
  p.fillRect(pm.rect(), bg);
  // A film strip with a play triangle: the product's mark.
  p.setBrush(QColor(255, 255, 255, 40));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRect(40, 50, 120, 90), 10, 10);
  p.setBrush(QColor(255, 196, 64));
  // The tip at y = 95 lies halfway down the strip: 50 + 90 / 2.
  const QPointF tri[3] = {{82, 70}, {82, 120}, {124, 95}};
  p.drawPolygon(tri, 3);
  p.setPen(Qt::white);
  QFont title(QStringLiteral("WenQuanYi Micro Hei"), 26, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(175, 55, 220, 45), Qt::AlignLeft | Qt::AlignVCenter, QCoreApplication::translate("TLoadFm", "视频转换"));
  QFont sub(QStringLiteral("WenQuanYi Micro Hei"), 11);
  p.setFont(sub);
  p.drawText(QRect(177, 100, 220, 30), Qt::AlignLeft | Qt::AlignVCenter,
             QCoreApplication::translate("TLoadFm", "vconv 媒体格式转换"));
  p.setPen(QColor(220, 230, 245));
  p.drawText(QRect(0, 215, 400, 30), Qt::AlignCenter, QCoreApplication::translate("TLoadFm", "正在初始化数据, 请稍候..."));
  return pm;
}
}  // namespace

TLoadFm::TLoadFm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgLoad(new QLabel(this)) {
  setObjectName(QStringLiteral("LoadFm"));
  setFixedSize(400, 260);
  imgLoad->setObjectName(QStringLiteral("imgLoad"));
  imgLoad->setGeometry(0, 0, 400, 260);
  imgLoad->setPixmap(DrawArtwork());
  if (QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TLoadFm::ShowNow() {
  show();
  raise();
  // repaint draws immediately, where update would only queue the painting for an event loop that
  // may not be running yet.
  repaint();
  QApplication::processEvents();
}

void TLoadFm::FadeOut(int durationMs) {
  QElapsedTimer clock;
  clock.start();
  // Holds the caller for about durationMs; 250 ms into 1000 the opacity is 0.75. A duration of 0
  // skips the loop, so there is no division by zero.
  while (clock.elapsed() < durationMs) {
    setWindowOpacity(1.0 - double(clock.elapsed()) / durationMs);
    // User input stays queued meanwhile, but timers and other events are still handled inside this
    // call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(15);
  }
  hide();
}
