#pragma once

// Crop margins in percent of the picture, each from its own edge.
class TCropEft {
 public:
  bool Enabled = false;
  long double Left = 0, Right = 0;   // percent of the width
  long double Top = 0, Bottom = 0;   // percent of the height
};
