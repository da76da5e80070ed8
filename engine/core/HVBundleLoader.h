#pragma once
// Asset bundles by catalogue key: the catalogue (shipped bundles and what the
// server lists), downloads through the platform's versioned bundle cache,
// reference counts, dependencies and the loaded content. A persistent
// component made on first use; every operation is static. Loads are frame
// tasks on the loader's own object, so they survive scene switches.
//
//   HVBundleLoader::Update(catalogue, true);          // prefetch what is not cached
//   HVBundleLoader::GetBundle("client.common_assets");
//   ... once IsAvailable: HVBundleLoader::GetBundleData("client.common_assets")->LoadTemplate("BigWin")
//   HVBundleLoader::ReleaseBundle("client.common_assets");
//
// Dependencies are walked with a visited set: a bundle on a dependency cycle is
// never available (logged once), and the walks end.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/data/Json.h"
#include "platform/scene/AssetBundle.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/BundleRequest.h"

namespace HVEngine {

/// One catalogue entry; JSON keys are the field names.
struct BundleData {
  std::string url;               ///< server URL, or a path inside the app for shipped bundles
  std::string dependencies;      ///< catalogue keys separated by ";"; empty: none
  std::int32_t version = 0;      ///< part of the cache hash
  std::int64_t size = 0;         ///< bytes as listed; carried, not used here
  std::int64_t expire_time = 0;  ///< server time, microseconds since 1970-01-01 UTC
  std::uint32_t crc = 0;         ///< part of the cache hash only; downloads are not checked against it
  bool blocking = false;         ///< the busy cursor shows while it downloads
  /// `dependencies` split on ";" by HVBundleLoader::Update; nullopt for none.
  std::optional<std::vector<std::string>> dependencyList;

  BundleData() = default;
  BundleData(std::string url, std::int32_t version, std::int64_t size, std::int64_t expire_time);

  /// The cache hash: computed from "<version>_<crc>" on the first read and kept,
  /// or the value SetHash stored.
  const platform::Hash128& Hash() const;
  void SetHash(const platform::Hash128& hash) { hash_ = hash; }

  template <class F>
  void Fields(F&& f) {
    f("url", url);
    f("dependencies", dependencies);
    f("version", version);
    f("size", size);
    f("expire_time", expire_time);
    f("crc", crc);
    f("blocking", blocking);
  }

 private:
  mutable std::optional<platform::Hash128> hash_;
};

class HVBundleLoader : public HVComponent {
  HV_COMPONENT(HVBundleLoader, HVComponent)

 public:
  /// Started as a frame task on the loader, with the bundle key, when a load completes.
  using Completion = std::function<platform::Task(std::string key)>;

  /// The loader's state for one bundle in use.
  struct BundleWorker {
    /// The current request; none between the start of a new load and its first request.
    std::shared_ptr<platform::BundleRequest> worker;
    int refCount = 0;  ///< holders; 0 for a prefetch into the cache
    bool contentRetrieved = false;
    bool disposed = false;
    std::shared_ptr<platform::AssetBundle> bundle;  ///< once retrieved
    std::vector<Completion> oncompletion;           ///< run once, when the load completes
  };

  /// The catalogue, by bundle key.
  std::map<std::string, BundleData> assetBundles;
  std::map<std::string, std::shared_ptr<BundleWorker>> workers;
  static inline platform::Handle<HVBundleLoader> instance;
  HV_STATICS(HVBundleLoader);

  HVBundleLoader() = default;
  /// A copy starts with nothing loaded.
  HVBundleLoader(const HVBundleLoader& other) : HVComponent(other) {}

  /// The loader; made on first use (object "HVBundleLoader", kept across scene loads).
  static HVBundleLoader& GetInstance();

  /// Merges catalogue entries; with `download`, fetches those not cached yet.
  static void Update(const platform::OrderedMap<BundleData>& data, bool download);
  /// One reference on a catalogued bundle and on each dependency, loading what
  /// is not loading yet; an uncatalogued key is ignored (no worker).
  static void GetBundle(const std::string& key, Completion onCompletion = {});
  /// Drops one reference on the bundle and each dependency; a worker left
  /// without holders goes once its request has finished.
  static void ReleaseBundle(const std::string& key);
  /// Downloaded without error, and so is every dependency.
  static bool IsAvailable(const std::string& key);
  /// The loaded content (the first call loads it; its scenes become loadable);
  /// nullptr while not available.
  static std::shared_ptr<platform::AssetBundle> GetBundleData(const std::string& key);
  /// 0 to 1 for the current request; 0 without one.
  static float LoadingProgress(const std::string& key);
  /// The key is in the catalogue.
  static bool IsManaged(const std::string& key);
  /// A worker exists for the key (loading, loaded or kept).
  static bool IsDownloading(const std::string& key);
  /// Catalogued, and the cache holds its (url, hash).
  static bool IsCached(const std::string& key);
  /// The current request's error text (empty while it runs or after success);
  /// nullopt without a worker or request.
  static std::optional<std::string> BundleError(const std::string& key);
  /// Unloads and forgets everything (tests).
  static void Reset();

 private:
  std::shared_ptr<BundleWorker> FindWorker(const std::string& key) const;
  const std::vector<std::string>* Dependencies(const std::string& key) const;
  bool HasChanged(const std::string& key, const BundleData& old) const;
  /// The key can be reached again from its own dependencies.
  bool OnCycle(const std::string& key) const;
  /// OnCycle, logged once per catalogue entry.
  bool RefuseCycle(const std::string& key);

  void Reference(const std::string& key, Completion onCompletion, std::set<std::string>& visited);
  void Unreference(const std::string& key, std::set<std::string>& visited);
  bool Available(const std::string& key, std::set<std::string>& visited);
  std::shared_ptr<platform::AssetBundle> Content(const std::string& key, std::set<std::string>& visited);
  void Destroy(const std::string& key, const std::shared_ptr<BundleWorker>& worker);

  void BeginWork(const std::string& key, int refCount, Completion onCompletion);
  void DelayedWork(const std::string& key, int refCount);
  platform::Task LoadBundle(std::string key, int refCount, Completion onCompletion);
  platform::Task QueueLoadBundle(std::string key, int refCount);

  std::set<std::string> cyclesLogged_;
};

}  // namespace HVEngine
