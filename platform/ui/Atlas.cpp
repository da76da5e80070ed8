/*
 * Finds sprites by scanning the list in order, so the first of duplicates wins and a returned
 * pointer dies when the list reallocates.
 */
#include "platform/ui/Atlas.h"

namespace platform {

const AtlasSprite* Atlas::GetSprite(std::string_view name) const {
  for (const AtlasSprite& s : sprites)
    if (s.name == name) return &s;
  return nullptr;
}

std::vector<std::string> Atlas::GetListOfSprites() const {
  std::vector<std::string> names;
  names.reserve(sprites.size());
  for (const AtlasSprite& s : sprites) names.push_back(s.name);
  return names;
}

}  // namespace platform
