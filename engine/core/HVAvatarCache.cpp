/*
 * Keeps a lookup from key to texture in one static map that the methods share.
 */
#include "engine/core/HVAvatarCache.h"

namespace HVEngine {

bool HVAvatarCache::Contains(std::string_view key) { return _cache.find(key) != _cache.end(); }

void HVAvatarCache::Add(const std::optional<std::string>& key, platform::Texture* texture) {
  if (!key || !texture || Contains(*key)) return;
  _cache.emplace(*key, texture);
}

// nullptr covers both an unknown key and an entry whose texture has been destroyed; Contains tells
// them apart.
platform::Texture* HVAvatarCache::GetAvatar(std::string_view key) {
  auto it = _cache.find(key);
  return it == _cache.end() ? nullptr : it->second.Get();
}

void HVAvatarCache::ResetStatics() { _cache.clear(); }

}  // namespace HVEngine
