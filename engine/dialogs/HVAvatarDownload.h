#pragma once
// Profile pictures of the social network: their address, and one download
// into the avatar cache. The cache holds textures weakly, so the downloaded
// ones are kept here for the run. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Statics.h"
#include "platform/core/Task.h"
#include "platform/media/Texture.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVAvatarDownload {
 public:
  /// Base address of the social network's picture service (a setting).
  static inline std::string pictureBaseUrl;

  /// The square picture of a social id, `size` pixels wide and high.
  static std::string PictureUrl(const std::string& fb_id, int size);

  /// Downloads the picture and stores it in the avatar cache under `key`
  /// (the first texture stored under a key stays); `onTexture` gets the
  /// cached texture. A failed download stores nothing, logs and calls nothing.
  static platform::Task Fetch(std::string key, std::string url, std::function<void(platform::Texture*)> onTexture);

  HV_STATICS(HVAvatarDownload);

 private:
  static inline std::vector<std::unique_ptr<platform::Texture>> owned;
};

}  // namespace HVEngine::Dialogs::PlayerPanel
