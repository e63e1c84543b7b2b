#pragma once
#include <QString>
#include <cstdint>

enum TFontStyle : int32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// The text watermark of an item.
class TWarterMarkEft {
 public:
  bool Enabled = false;
  QString Text;
  long double Left = 0;     // percent of the frame width
  long double Top = 0;      // percent of the frame height
  QString FontName;         // empty when no font was chosen
  int32_t FontSize = 0;     // points; 0 when no font was chosen
  uint32_t FontColor = 0;   // 0x00BBGGRR
  int32_t FontStyle = 0;    // TFontStyle bits
};
