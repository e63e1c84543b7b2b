#pragma once
// The playback of one open file: its threads, queues and clocks. Internal
// to the player.
#include "FFPlayer.h"

class TFFPlayerSession {
 public:
  quint64 Id = 0;
};
