#pragma once
// The asset-bundle manager as attribute-driven creation sees it: references
// on a bundle by key, its availability, and its loaded content. Until the
// catalogue and downloads are in place, a bundle's document is provided in
// code (Provide); a provided bundle counts as catalogued, and as downloaded
// once marked available.
#include <memory>
#include <string>

#include "platform/data/Json.h"
#include "platform/scene/AssetBundle.h"

namespace HVEngine {

class HVBundleLoader {
 public:
  /// Takes one reference on a catalogued bundle; an unknown key is ignored.
  static void GetBundle(const std::string& key);
  /// Drops one reference; nothing without one.
  static void ReleaseBundle(const std::string& key);
  /// The bundle is downloaded and may be used.
  static bool IsAvailable(const std::string& key);
  /// The loaded content; nullptr while not available or when the download is
  /// no bundle (logged). The first call loads it: its scenes become loadable.
  static std::shared_ptr<platform::AssetBundle> GetBundleData(const std::string& key);

  /// Catalogues a bundle with its document ("hv-bundle" JSON); `available`
  /// false keeps it downloading until SetAvailable.
  static void Provide(const std::string& key, platform::Json document, bool available = true);
  static void SetAvailable(const std::string& key, bool available);
  /// References held on the bundle.
  static int References(const std::string& key);
  /// Unloads and forgets every bundle (tests).
  static void Reset();
};

}  // namespace HVEngine
