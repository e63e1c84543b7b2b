#pragma once
// The two pictures of the empty conversion list, drawn at run time: the
// four-step guide and the banner under it.
#include <QPixmap>

namespace VideoListPictures {
QPixmap GuideInfo();   // 604 x 198
QPixmap Banner();      // 656 x 139
}  // namespace VideoListPictures
