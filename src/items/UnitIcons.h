#pragma once
// Every icon of the program, drawn with QPainter when first asked for and
// kept for the rest of the run (so the program ships no picture files for
// them). Indexes are those of the image lists the windows were designed with.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace UnitIcons {

// 43 x 43 tool bar icons (slphmglstMain43; disabled = the greyed twin of
// slphmglstMain43_d): 0 stop, 1 add files, 2 add profile, 3 folder,
// 4 effects/clip, 5 merge, 6 pause, 7 remove, 8 convert, 9 profile chooser,
// 10 resume.
QPixmap Main43(int index, bool disabled = false);
// Both twins in one icon (Normal and Disabled modes), for actions and buttons.
QIcon Main43Icon(int index);

// 16 x 16 small buttons (slphmglstMain16): 0 choose profile, 1 open folder,
// 2 information, 3 log, 4 add, 5 settings, 6 view effects (effects set),
// 7 edit effects, 8 move up, 9 move down, 10 remove.
QPixmap Main16(int index);
QIcon Main16Icon(int index);

// 16 x 16 player icons (slphmglstControl16 / _d): 0 stop, 1 pause, 2 play,
// 3 snapshot, 4 muted, 5 sound on.
QPixmap Control16(int index, bool disabled = false);
QIcon Control16Icon(int index);

// 64 x 64 pictures (slphmglstMain64): 0 video, 1 audio, 2 picture, 3 folder.
QPixmap Main64(int index);

// The program's own icon (window, launcher, the hicolor theme), drawn at
// any size: a film frame on a blue rounded square with a green arrow.
QImage AppIcon(int size);
QIcon AppIconSet();   // 16 to 256 pixels

// The big round play button of the preview, 70 x 70, transparent corners.
QPixmap PlayBig();

// Category pictures of the profile chooser (slphmglstFCvt), 24 x 24,
// indexes 0..8; other indexes give the picture of index 0.
QPixmap Category(int index);

// Number of pictures in each list (indexes outside give an empty pixmap,
// except Category).
constexpr int Main43Count = 11;
constexpr int Main16Count = 11;
constexpr int Control16Count = 6;
constexpr int Main64Count = 4;
constexpr int CategoryCount = 9;

}  // namespace UnitIcons
