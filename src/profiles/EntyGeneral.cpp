/*
 * Appends categories to the root, which then owns them, and finds them by exact name.
 */
#include "EntyGeneral.h"

void TGeneral::AddCategory(std::unique_ptr<TProfileAdp> category) {
  Categories.push_back(std::move(category));
}

TProfileAdp *TGeneral::FindCategory(const QString &name) const {
  for (const auto &c : Categories)
    if (c->Name == name) return c.get();
  return nullptr;
}
