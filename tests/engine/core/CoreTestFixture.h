#pragma once
// A fresh engine, scene manager, resources, bundles and registry per test.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "platform/core/Core.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "tests/platform/scene/BundleServer.h"

namespace HVEngine::testing {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }

  static void ResetAll() { platform::Engine::Reset(); }

  /// One frame of 1/60 s.
  static void Frame() { platform::Engine::Tick(1.0 / 60); }
};

/// Bundle files in a temporary folder, with the bundle cache beside them, for
/// catalogue entries whose url is a local path.
class BundleFiles {
 public:
  enum class State {
    Cached,   ///< already in the cache: a request completes at once
    OnDisk,   ///< a file to download (through the HTTP client, next frame)
    Missing,  ///< not there yet: downloads fail and retry until Write
  };

  BundleFiles() { platform::BundleCache::SetFolder(dir_ / "cache"); }
  ~BundleFiles() { platform::BundleCache::Reset(); }
  BundleFiles(const BundleFiles&) = delete;
  BundleFiles& operator=(const BundleFiles&) = delete;

  /// The entry for `key`, its file named after it.
  BundleData Entry(const std::string& key, int version = 1, std::string dependencies = {}) const {
    BundleData d(Path(key), version, 0, 0);
    d.dependencies = std::move(dependencies);
    return d;
  }
  /// Writes `document` for `key` as `state` says and catalogues it (downloads off).
  void Add(const std::string& key, const platform::Json& document, State state = State::Cached,
           std::string dependencies = {}, int version = 1) {
    documents_[key] = platform::DumpJson(document);
    const BundleData d = Entry(key, version, std::move(dependencies));
    if (state != State::Missing) Write(key);
    if (state == State::Cached) platform::BundleCache::Store(d.url, d.Hash(), documents_[key]);
    platform::OrderedMap<BundleData> catalogue;
    catalogue[key] = d;
    HVBundleLoader::Update(catalogue, false);
  }
  /// Puts the file of an added bundle on disk.
  void Write(const std::string& key) { bundletest::WriteFile(Path(key), documents_[key]); }
  std::string Path(const std::string& key) const { return dir_ / (key + ".bundle"); }

 private:
  bundletest::TempDir dir_;
  std::map<std::string, std::string> documents_;
};

/// A bundle document: one template holding one component of `type`, and `scenes`.
inline platform::Json BundleWith(const std::string& templateName, const std::string& type,
                                 platform::Json scenes = platform::Json::object()) {
  platform::Json doc = {{"format", "hv-bundle"}, {"version", 1}};
  doc["templates"][templateName] = {{"name", "FromBundle"}, {"components", platform::Json::array({{{"type", type}}})}};
  doc["scenes"] = std::move(scenes);
  return doc;
}

}  // namespace HVEngine::testing
