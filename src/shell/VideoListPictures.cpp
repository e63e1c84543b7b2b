/*
 * Paints two fixed-size pictures on transparent pixmaps, with nothing loaded from disk. Both take
 * their words through one translation helper and set their font size in pixels, so the text keeps
 * its proportion to the boxes.
 */
#include "VideoListPictures.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>

namespace VideoListPictures {

namespace {
// Looks the text up at each call, so a picture shows the language in force when it is drawn. The
// context must equal the one in the QT_TRANSLATE_NOOP marks, or the lookup finds nothing and
// returns the source text.
QString Text(const char *source) { return QCoreApplication::translate("VideoListPictures", source); }
}  // namespace

QPixmap GuideInfo() {
  QPixmap picture(604, 198);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QStringList steps{
      Text(QT_TRANSLATE_NOOP("VideoListPictures", "1. 点击\"添加文件\"按钮, 添加需要转换的媒体文件")),
      Text(QT_TRANSLATE_NOOP("VideoListPictures", "2. 选中文件, 在\"转换方案\"中选择输出格式")),
      Text(QT_TRANSLATE_NOOP("VideoListPictures", "3. 选中文件, 点击\"特效\"按钮进行编辑、剪切、截取或添加水印")),
      Text(QT_TRANSLATE_NOOP("VideoListPictures", "4. 点击\"转换\"按钮开始转换"))};
  QFont font = p.font();
  font.setPixelSize(15);
  p.setFont(font);
  for (int i = 0; i < steps.size(); ++i) {
    // Rows are 40 high and 47 apart: the fourth starts at 8 + 3 * 47 = 149 and ends at 189, inside
    // the 198 of the picture.
    const QRect box(0, 8 + i * 47, 604, 40);
    p.setPen(QColor(0xB8, 0xCC, 0xE4));
    p.setBrush(QColor(0xEE, 0xF4, 0xFB));
    // Drawn one pixel inside the box, so the antialiased outline is not cut off at the picture's
    // edges.
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(QColor(0x33, 0x4D, 0x6E));
    p.drawText(box.adjusted(16, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, steps[i]);
  }
  return picture;
}

QPixmap Banner() {
  QPixmap picture(656, 139);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 656, 139);
  gradient.setColorAt(0, QColor(0x4A, 0x7D, 0xC0));
  gradient.setColorAt(1, QColor(0x9C, 0xC3, 0xEC));
  p.setBrush(gradient);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRect(0, 0, 656, 139), 14, 14);
  QFont font = p.font();
  font.setPixelSize(30);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 656, 139), Qt::AlignCenter,
             Text(QT_TRANSLATE_NOOP("VideoListPictures", "视频 · 音频 · 图片  一键转换")));
  return picture;
}

}  // namespace VideoListPictures
