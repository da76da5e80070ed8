// Start-up from the build manifest: priming the shipped bundles across app
// versions, scene bundles, and manifests that stop the start-up.
#include "lobby/Preloader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVPlayerPrefs.h"
#include "platform/core/Application.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/BundleCache.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "tests/platform/scene/BundleServer.h"

namespace HVGS::Lobby {
namespace {

using HVEngine::HVBundleLoader;
using HVEngine::HVPlayerPrefs;
using platform::Json;

// Without an argument the scenes object is empty. That is enough for the asset bundles here, whose
// objects no test looks into; scene bundles pass a map from scene name to its objects.
std::string Bundle(const Json& scenes = Json::object()) {
  return platform::DumpJson({{"format", "hv-bundle"}, {"version", 1}, {"scenes", scenes}});
}

// Lobby sets LoadData and Game leaves it out. The cache counts of the first test rest on that
// difference: Lobby's file is copied, Game's is not.
const char* kManifest = R"({
  "bundledAssets": [{"AssetsID": "client.dialogs", "AssetsBundle": "dialogs.bundle"},
                    {"AssetsID": "client.common", "AssetsBundle": "common.bundle"}],
  "bundledScenes": [{"SceneName": "Lobby", "BundleName": "lobby.bundle", "LoadData": true},
                    {"SceneName": "Game", "BundleName": "game.bundle"}]
})";

// Works on real files in two temporary folders, one for the app package and one for the bundle
// cache. The scene listener fills loads, and a start-up counts as finished once that list is no
// longer empty.
class PreloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader, engine, scene manager and resources are process-wide, so whatever an earlier
    // test left has to go first.
    Reset();
    // The store in memory begins with no keys, so a test can tell from a key's presence that the
    // preloader wrote it.
    HVPlayerPrefs::instance =
        std::make_unique<HVEngine::HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    std::filesystem::create_directories(shipped / "Bundles");
    platform::Application::SetStreamingAssetsPath(shipped.Path());
    platform::BundleCache::SetFolder(cache.Path());
    Ship("dialogs.bundle", Bundle());
    Ship("common.bundle", Bundle());
    Ship("lobby.bundle", Bundle({{"Lobby", {{"objects", Json::array({{{"name", "LobbyRoot"}}})}}}}));
    Ship("game.bundle", Bundle({{"Game", {{"objects", Json::array()}}}}));
    // This listener serves the test that creates its preloader by hand. Start resets the scene
    // manager and registers its own.
    platform::SceneManager::AddSceneLoadedListener(
        [this](platform::Scene& s, platform::LoadSceneMode) { loads.push_back(s.name); });
  }
  void TearDown() override {
    // The engine's objects go before the preferences, so none of them is left to use an instance
    // that is gone.
    Reset();
    HVPlayerPrefs::instance.reset();
    platform::BundleCache::Reset();
    platform::Application::SetStreamingAssetsPath("");
    platform::Application::SetVersion("1.0");
  }
  // Leaves the cache folder and the preferences alone; SetUp and TearDown handle those themselves.
  static void Reset() {
    HVBundleLoader::Reset();
    platform::Engine::Reset();
    platform::SceneManager::Reset();
    platform::Resources::Reset();
  }
  void Ship(const std::string& file, const std::string& bytes) {
    bundletest::WriteFile(shipped / ("Bundles/" + file), bytes);
  }

  /// One app start: a fresh engine and bundle loader over the same cache and preferences.
  bool Start(const std::string& version, const std::string& manifest = kManifest, bool wait = true) {
    // Both waits below end at the first recorded load, so a name left from the previous start
    // would end them at once.
    loads.clear();
    // Workers and catalogue entries held in memory are dropped here. What a second start knows of
    // the first comes from the cache and the preferences.
    HVBundleLoader::Reset();
    platform::Engine::Reset();
    platform::SceneManager::Reset();
    // Has to follow the scene manager's reset, and comes before the preloader exists so that its
    // first load is recorded.
    platform::SceneManager::AddSceneLoadedListener(
        [this](platform::Scene& s, platform::LoadSceneMode) { loads.push_back(s.name); });
    platform::Resources::RegisterText("BuildData", manifest);
    platform::Application::SetVersion(version);
    auto* p = platform::GameObject::Create("Preloader")->AddComponent<Preloader>();
    // Set after AddComponent has returned, so the preloader can read it only in code that runs
    // later, not while it is being added.
    p->buildDataJSON = "BuildData";
    // A stopped start-up shows within a few frames; a primed one may wait on file copies.
    if (!wait) return platform::Engine::RunUntil([this] { return !loads.empty(); }, 120);
    // False means that no scene was loaded before the wait ended. For a broken manifest that is
    // the expected result.
    return bundletest::TickUntil([this] { return !loads.empty(); });
  }
  /// The cached versions of each shipped file, in order dialogs, common, lobby, game.
  static std::vector<std::size_t> Cached() {
    // Counts stored versions per file name: 0 means never copied, 1 a single copy, and 2 would
    // mean an old copy still beside the new one.
    std::vector<std::size_t> n;
    for (const char* f : {"dialogs.bundle", "common.bundle", "lobby.bundle", "game.bundle"})
      n.push_back(platform::BundleCache::CachedVersions(f).size());
    return n;
  }

  // Members are destroyed after TearDown, so both folders still exist while the cache is being
  // reset.
  bundletest::TempDir shipped, cache;
  std::vector<std::string> loads;
};

// Three starts share one cache: 1.0 primes it, 1.0 again reuses it, and 1.1 replaces the shipped
// copies. The server's bundle is stored beforehand and must outlast all three.
TEST_F(PreloaderTest, FirstRunSameVersionAndUpdatePurgeOnlyShippedBundleFiles) {
  // A bundle only the server lists, cached under a file name the app does not ship.
  const std::string serverUrl = "https://cdn.example/server_only.bundle";
  ASSERT_TRUE(platform::BundleCache::Store(serverUrl, platform::Hash128::Of("7_0"), Bundle()));

  ASSERT_TRUE(Start("1.0"));
  EXPECT_EQ(loads, std::vector<std::string>{"Lobby"});
  // The key holds the version whose files were primed. It reads 1.0 here and 1.1 after the update.
  EXPECT_EQ(HVPlayerPrefs::GetString(Preloader::kCachedBundles), "1.0");
  EXPECT_EQ(HVEngine::HVLevelLoader::lastBundleLoaded, "Lobby");
  // Asset bundles and the scene marked for loading are copied and held; the other scene only catalogued.
  EXPECT_EQ(Cached(), (std::vector<std::size_t>{1, 1, 1, 0}));
  EXPECT_TRUE(HVBundleLoader::IsAvailable("client.dialogs"));
  EXPECT_TRUE(HVBundleLoader::IsManaged("Game"));
  EXPECT_FALSE(HVBundleLoader::IsDownloading("Game"));
  // One hold on the lobby's bundle is expected after the start; at() throws if the scene has no
  // worker.
  EXPECT_EQ(HVBundleLoader::GetInstance().workers.at("Lobby")->refCount, 1);

  // Same version: the cached copies lend their hashes and nothing is copied again,
  // even with the shipped files gone.
  std::filesystem::remove_all(shipped / "Bundles");
  ASSERT_TRUE(Start("1.0"));
  EXPECT_EQ(Cached(), (std::vector<std::size_t>{1, 1, 1, 0}));
  EXPECT_TRUE(HVBundleLoader::IsCached("client.common"));

  // An update drops the shipped files' copies and primes them again from the new package.
  std::filesystem::create_directories(shipped / "Bundles");
  // Dialogs and common get the same content as before. Only the lobby differs, with NewLobby in
  // place of LobbyRoot, so finding that object proves the scene came from the new package.
  Ship("dialogs.bundle", Bundle());
  Ship("common.bundle", Bundle());
  Ship("lobby.bundle", Bundle({{"Lobby", {{"objects", Json::array({{{"name", "NewLobby"}}})}}}}));
  ASSERT_TRUE(Start("1.1"));
  // Still one version each: the old copies were removed, not joined by new ones.
  EXPECT_EQ(Cached(), (std::vector<std::size_t>{1, 1, 1, 0}));
  EXPECT_EQ(HVPlayerPrefs::GetString(Preloader::kCachedBundles), "1.1");
  EXPECT_NE(platform::GameObject::Find("NewLobby"), nullptr);
  EXPECT_TRUE(platform::BundleCache::IsCached(serverUrl, platform::Hash128::Of("7_0")));
}

// The manifest names no scenes, so Lobby has to come from the app's own build list.
TEST_F(PreloaderTest, WithoutSceneBundlesTheLobbyLoadsRightAfterTheAssets) {
  platform::SceneManager::AddToBuild("Lobby", {{"objects", Json::array()}});
  // Start cannot be used here, as its scene manager reset would drop the Lobby scene just added to
  // the build.
  const auto start = [this](const std::string& manifest) {
    platform::Resources::RegisterText("BuildData", manifest);
    auto* p = platform::GameObject::Create("Preloader")->AddComponent<Preloader>();
    p->buildDataJSON = "BuildData";
    return bundletest::TickUntil([this] { return !loads.empty(); });
  };
  ASSERT_TRUE(start(R"({"bundledAssets": [{"AssetsID": "client.common", "AssetsBundle": "common.bundle"}]})"));
  EXPECT_EQ(loads, std::vector<std::string>{"Lobby"});
  EXPECT_FALSE(HVBundleLoader::IsManaged("Lobby"));
}

// The cases are text that is no JSON, a string where a list belongs, and an asset ID and a scene
// name each given twice with different files.
TEST_F(PreloaderTest, AnUnreadableOrRepeatingManifestStopsTheStartUpWithAnError) {
  const struct {
    const char* manifest;
    // A part of the expected message. The first two cases check only the prefix that names the
    // manifest, not the details of the parse error.
    const char* logged;
  } cases[] = {
      {"{not json", "Build manifest \"BuildData\":"},
      {R"({"bundledAssets": "dialogs.bundle"})", "Build manifest \"BuildData\":"},
      {R"({"bundledAssets": [{"AssetsID": "a", "AssetsBundle": "dialogs.bundle"},
                             {"AssetsID": "a", "AssetsBundle": "common.bundle"}]})",
       "the asset bundle \"a\" is listed twice"},
      {R"({"bundledScenes": [{"SceneName": "Lobby", "BundleName": "lobby.bundle"},
                             {"SceneName": "Lobby", "BundleName": "game.bundle"}]})",
       "the scene bundle \"Lobby\" is listed twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest);
    // Made anew for each case, so a message logged by an earlier one cannot satisfy the checks.
    platform::LogCapture log;
    EXPECT_FALSE(Start("1.0", c.manifest, false));
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    EXPECT_TRUE(log.Contains("the start-up stops here")) << log.Text();
    // The preferences last through the whole loop, so a version written by any case so far would
    // show here.
    EXPECT_FALSE(HVPlayerPrefs::HasKey(Preloader::kCachedBundles));
    // In the third case the first entry is valid by itself, yet it must not stay registered once
    // the second repeats its ID.
    EXPECT_TRUE(HVBundleLoader::GetInstance().assetBundles.empty());
  }
}

}  // namespace
}  // namespace HVGS::Lobby
