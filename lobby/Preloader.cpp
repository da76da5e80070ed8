/*
 * Brings the shipped bundles into the loader and then opens the lobby. Start reads and checks the
 * manifest and decides by the stored app version whether cached copies must go. PrimeBundleCache
 * does the rest as a task: it builds catalogue entries through BuildData, requests the asset
 * bundles and waits for them, then handles the scenes marked for loading the same way. The lobby
 * loads only once the requested bundles are available.
 */
#include "lobby/Preloader.h"

#include <filesystem>
#include <set>

#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"

namespace HVGS::Lobby {

using HVEngine::HVBundleLoader;

namespace {

/// The first key of `items` that an earlier item already has; empty when none repeats.
template <class T, class Key>
std::string RepeatedKey(const std::vector<T>& items, Key key) {
  // For a, b, a, b the answer is a: insert reports false at the first key already seen.
  std::set<std::string> seen;
  for (const T& item : items)
    if (!seen.insert(key(item)).second) return key(item);
  return {};
}

}  // namespace

bool Preloader::ReadManifest(std::string_view text, Lobby::BuildData& out, std::string& error) {
  // Parsed into a local so that out keeps its old content when parsing or a key check fails.
  Lobby::BuildData read;
  if (!platform::ParseJson(text, read, &error)) return false;
  if (std::string k = RepeatedKey(read.bundledAssets, [](const auto& a) { return a.AssetsID; }); !k.empty()) {
    error = "the asset bundle \"" + k + "\" is listed twice";
    return false;
  }
  if (std::string k = RepeatedKey(read.bundledScenes, [](const auto& s) { return s.SceneName; }); !k.empty()) {
    error = "the scene bundle \"" + k + "\" is listed twice";
    return false;
  }
  out = std::move(read);
  return true;
}

void Preloader::Start() {
  if (buildDataJSON.empty()) return;
  const std::optional<std::string> text = platform::Resources::LoadText(buildDataJSON);
  if (!text) {
    platform::LogError("Build manifest \"" + buildDataJSON + "\" not found; the start-up stops here");
    return;
  }
  std::string error;
  if (!ReadManifest(*text, buildData, error)) {
    platform::LogError("Build manifest \"" + buildDataJSON + "\": " + error + "; the start-up stops here");
    return;
  }
  const bool reset = HVEngine::HVPlayerPrefs::GetString(kCachedBundles) != platform::Application::Version();
  StartTask(PrimeBundleCache(reset), "PrimeBundleCache");
}

HVEngine::BundleData Preloader::BuildData(const std::string& bundlename, bool reset) {
  // Has to come before the cached versions are read below, or the old copy's hash would be put
  // into the entry.
  if (reset) platform::BundleCache::ClearCachedVersions(bundlename);
  // Bundle requests take absolute local paths.
  const std::filesystem::path file = std::filesystem::absolute(
      std::filesystem::path(platform::Application::StreamingAssetsPath()) / "Bundles" / bundlename);
  HVEngine::BundleData d(file.string(), 1, 0, 0);
  const std::vector<platform::Hash128> cached = platform::BundleCache::CachedVersions(bundlename);
  if (!cached.empty()) d.SetHash(cached.back());
  return d;
}

platform::Task Preloader::PrimeBundleCache(bool reset) {
  while (!platform::BundleCache::Ready()) co_await platform::NextFrame();

  platform::OrderedMap<HVEngine::BundleData> map;
  // The entry is keyed by AssetsID, while the cache and the path use the file name in
  // AssetsBundle.
  for (const auto& a : buildData.bundledAssets) map[a.AssetsID] = BuildData(a.AssetsBundle, reset);
  HVBundleLoader::Update(map, true);
  for (const auto& a : buildData.bundledAssets) HVBundleLoader::GetBundle(a.AssetsID);
  // The requests are all out before the waiting begins, so they need not wait for one another,
  // while GetBundleData still runs in manifest order.
  for (const auto& a : buildData.bundledAssets) {
    const std::string key = a.AssetsID;
    while (!HVBundleLoader::IsAvailable(key)) co_await platform::NextFrame();
    HVBundleLoader::GetBundleData(key);
  }

  if (!buildData.bundledScenes.empty()) {
    map.clear();
    for (const auto& s : buildData.bundledScenes) map[s.SceneName] = BuildData(s.BundleName, reset);
    HVBundleLoader::Update(map, false);
    // Scenes without LoadData stay catalogued only and do not hold up the lobby.
    for (const auto& s : buildData.bundledScenes)
      if (s.LoadData) HVBundleLoader::GetBundle(s.SceneName);
    for (const auto& s : buildData.bundledScenes) {
      if (!s.LoadData) continue;
      const std::string key = s.SceneName;
      while (!HVBundleLoader::IsAvailable(key)) co_await platform::NextFrame();
      HVBundleLoader::GetBundleData(key);
    }
  }

  // Written last: after an app update, a start-up cut short leaves the old version stored, and the
  // next run clears the copies again.
  HVEngine::HVPlayerPrefs::SetString(kCachedBundles, platform::Application::Version());
  HVEngine::HVPlayerPrefs::Save();
  HVEngine::HVLevelLoader::lastBundleLoaded = LobbyScene;
  platform::SceneManager::LoadSceneAsync(LobbyScene);
}

}  // namespace HVGS::Lobby
