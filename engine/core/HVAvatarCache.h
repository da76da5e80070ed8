#pragma once
// Downloaded profile pictures by key, for the run; never pruned. The first
// texture stored under a key stays. Textures are held weakly: one that is
// destroyed reads as none.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Statics.h"
#include "platform/media/Texture.h"

namespace HVEngine {

class HVAvatarCache {
 public:
  static std::map<std::string, platform::Handle<platform::Texture>, std::less<>>& Cache() { return _cache; }

  static bool Contains(std::string_view key);
  /// Adds when the key is given (an empty text counts), the texture exists
  /// and the key is not present yet.
  static void Add(const std::optional<std::string>& key, platform::Texture* texture);
  /// The texture, or nullptr.
  static platform::Texture* GetAvatar(std::string_view key);

 private:
  static inline std::map<std::string, platform::Handle<platform::Texture>, std::less<>> _cache;

 public:
  HV_STATICS(HVAvatarCache);
};

}  // namespace HVEngine
