#pragma once
// The level loader's state that the preloader and the player network share.
#include <optional>
#include <string>

namespace HVEngine {

class HVLevelLoader {
 public:
  /// Common assets are downloading: scene loads and offer loads wait.
  static inline bool pendingAssets = false;
  /// Key of the scene bundle loaded last.
  static inline std::optional<std::string> lastBundleLoaded;

  static void ResetStatics() {
    pendingAssets = false;
    lastBundleLoaded.reset();
  }
};

}  // namespace HVEngine
