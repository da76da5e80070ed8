#pragma once
// Scenes made in code for the scene switch and the level loader: loader
// scenes holding an HVLevelLoader, targets holding a marker, a record of every
// scene load, and the shared state put back after each test.
#include <string>
#include <vector>

#include "CoreTestFixture.h"
#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedMethods.h"
#include "platform/data/Json.h"

namespace HVEngine::testing {

class SceneFlowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ResetShared();
    listener = platform::SceneManager::AddSceneLoadedListener(
        [this](platform::Scene& s, platform::LoadSceneMode) { loads.push_back(s.name); });
    HVSharedMethods::busyCursor = {[] { ++busy; }, [] { --busy; }};
    busy = 0;
  }
  void TearDown() override {
    platform::SceneManager::RemoveSceneLoadedListener(listener);
    HVSharedMethods::busyCursor = {};
    HVSharedMethods::sceneFlow.waitForRequests = nullptr;
    HVLevelLoader::port = {};
    ResetShared();
    CoreTest::TearDown();
  }

  static void ResetShared() {
    HVSharedData::TargetScene = HVSharedData::LobbyScene;
    HVSharedData::TargetGameShortName.reset();
    HVSharedData::CurrentClientState = "lobby";
    HVSharedData::GetAllReelsets = nullptr;
    HVSharedData::GetAllActiveReelsets = nullptr;
    HVSharedData::pendingBet = HVSharedData::pendingWin = HVSharedData::pendingWinSS = 0;
    HVSharedData::playerBalance.SetValue(0.0);
    HVSharedData::playerWin.SetValue(0.0);
  }

  /// A scene of the build with one object "Marker" and, for a loader scene,
  /// an object "Loader" with an HVLevelLoader and these fields.
  static void AddScene(const std::string& name, platform::Json loaderFields = nullptr) {
    platform::Json objects = platform::Json::array({{{"name", "Marker"}}});
    if (!loaderFields.is_null())
      objects.push_back(
          {{"name", "Loader"},
           {"components", platform::Json::array({{{"type", "HVLevelLoader"}, {"fields", loaderFields}}})}});
    platform::SceneManager::AddToBuild(name, {{"objects", objects}});
  }
  /// The same scene data as a bundle document holding the scene `name`.
  static platform::Json SceneBundle(const std::string& name) {
    platform::Json doc = {{"format", "hv-bundle"}, {"version", 1}};
    doc["scenes"][name] = {{"objects", platform::Json::array({{{"name", "Marker"}}})}};
    return doc;
  }

  static HVLevelLoader* Loader() { return HVComponent::GetInstance<HVLevelLoader>(false, true); }

  /// Frames of 1/60 s until `done` holds; false after `seconds` of game time.
  static bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
    return platform::Engine::RunUntil(done, static_cast<int>(seconds * 60));
  }

  std::vector<std::string> loads;
  std::uint64_t listener = 0;
  static inline int busy = 0;
};

}  // namespace HVEngine::testing
