#pragma once
#include <cstdint>

// The trim span of an item.
class TDurationEft {
 public:
  bool Enabled = false;     // set when the user applies the trim
  int64_t StartTime = 0;    // microseconds
  int32_t StartPos = 0;     // start mark on the effects editor's bar
  int64_t TimeLength = 0;   // microseconds, end minus start
  int32_t EndPos = 0;
};
