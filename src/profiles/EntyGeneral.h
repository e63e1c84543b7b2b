#pragma once
#include "EntyProfileAdp.h"

#include <memory>
#include <vector>

// The catalog root. Categories keep file order; duplicate names are kept,
// lookups by name find the first.
class TGeneral {
 public:
  QString Name = QStringLiteral("general");
  std::vector<std::unique_ptr<TProfileAdp>> Categories;

  void AddCategory(std::unique_ptr<TProfileAdp> category);
  TProfileAdp *FindCategory(const QString &name) const;
};
