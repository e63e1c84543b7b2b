#pragma once
#include "EntyProfile.h"

#include <memory>
#include <vector>

// One category of the profile chooser.
class TProfileAdp {
 public:
  std::vector<std::unique_ptr<TProfile>> Profiles;  // file order
  QString Name;      // key
  QString Icon;      // decimal index of the category picture
  QString ViewName;  // shown text
};
