#pragma once
// The first scene's start-up: reads the build manifest, drops the cached
// copies of the shipped bundles when the app version changed since they were
// primed, registers and loads the shipped asset bundles in manifest order,
// catalogues the shipped scene bundles (loading those marked for it), stores
// the version and loads the lobby. An unreadable manifest, or one that repeats
// a key, stops the start-up with a logged error.
#include <string>
#include <vector>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVComponent.h"

namespace HVGS::Lobby {

/// The build manifest; JSON keys are the field names, absent lists are empty.
struct BuildData {
  struct AssetsData {
    std::string AssetsID;      ///< catalogue key
    std::string AssetsBundle;  ///< file name in the shipped "Bundles" folder
    template <class F>
    void Fields(F&& f) {
      f("AssetsID", AssetsID);
      f("AssetsBundle", AssetsBundle);
    }
  };
  struct SceneData {
    std::string SceneName;   ///< catalogue key, and the scene's name inside the bundle
    std::string BundleName;  ///< file name in the shipped "Bundles" folder
    bool LoadData = false;   ///< fetch and load at start-up
    template <class F>
    void Fields(F&& f) {
      f("SceneName", SceneName);
      f("BundleName", BundleName);
      f("LoadData", LoadData);
    }
  };

  std::vector<AssetsData> bundledAssets;  ///< primed in this order
  std::vector<SceneData> bundledScenes;

  template <class F>
  void Fields(F&& f) {
    f("bundledAssets", bundledAssets);
    f("bundledScenes", bundledScenes);
  }
};

class Preloader : public HVEngine::HVComponent {
  HV_COMPONENT(Preloader, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<Preloader>& t) { t.Field("buildDataJSON", &Preloader::buildDataJSON); }

  /// The preference holding the app version the shipped bundles were primed for.
  static constexpr const char* kCachedBundles = "CACHED_BUNDLES";

  /// Resource path of the manifest's text; empty: the preloader does nothing.
  std::string buildDataJSON;
  Lobby::BuildData buildData;

  platform::Task PrimeBundleCache(bool reset);
  /// The catalogue entry of a shipped bundle file; with `reset` its cached
  /// versions are removed first. An existing copy lends its hash, so it counts
  /// as cached.
  static HVEngine::BundleData BuildData(const std::string& bundlename, bool reset);

  /// The manifest parses and no key repeats within a list; else false with `error`.
  static bool ReadManifest(std::string_view text, Lobby::BuildData& out, std::string& error);

 protected:
  void Start() override;
};

}  // namespace HVGS::Lobby
