// Plain scene moves: the scene loader and the logo splash.
#include "lobby/SceneLoader.h"

#include "engine/network/LobbyNetwork.h"
#include "lobby/ReturnToLobby.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Core.h"
#include "platform/scene/SceneManager.h"

namespace HVGS {
namespace {

using platform::Json;

// Next is the one scene SetUp puts in the build, so any other name is unloadable unless a test
// adds it. The listener records each finished load in order.
class SceneMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    platform::SceneManager::Reset();
    platform::SceneManager::AddToBuild("Next", {{"objects", Json::array()}});
    platform::SceneManager::AddSceneLoadedListener(
        [this](platform::Scene& s, platform::LoadSceneMode) { loads.push_back(s.name); });
  }
  void TearDown() override {
    platform::SceneManager::Reset();
    platform::Engine::Reset();
  }
  // Advances the engine by fixed steps of a sixtieth of a second, so waits do not depend on real
  // time: Frames(10) is a sixth of a second.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) platform::Engine::Tick(1.0 / 60);
  }
  std::vector<std::string> loads;
};

TEST_F(SceneMoves, TheSceneLoaderLoadsAtStartOrOnATapWhileEnabled) {
  auto* onTap = platform::GameObject::Create("Tap")->AddComponent<SceneLoader>();
  onTap->sceneName = "Next";
  // With onStart left unset, the component must not load by itself.
  Frames(2);
  EXPECT_TRUE(loads.empty());
  onTap->SetEnabled(false);
  // Called directly and not through the input system, so OnClick itself has to check that the
  // component is enabled.
  onTap->OnClick();
  Frames(2);
  EXPECT_TRUE(loads.empty());
  onTap->SetEnabled(true);
  onTap->OnClick();
  Frames(1);
  EXPECT_EQ(loads, std::vector<std::string>{"Next"});

  auto* atStart = platform::GameObject::Create("Start")->AddComponent<SceneLoader>();
  atStart->sceneName = "Next";
  // Set before the next frame, in which the component starts. The count then goes from 1 to 2, as
  // the first loader adds nothing.
  atStart->onStart = true;
  Frames(2);
  EXPECT_EQ(loads.size(), 2u);
}

TEST_F(SceneMoves, TheLogoLoadsTheFirstLoadableSceneAndSwitchesOnATap) {
  auto* logoObject = platform::GameObject::Create("Logo");
  auto* logo = logoObject->AddComponent<HVLogo>();
  logo->firstSceneNames = {"NotInTheApp", "Next"};
  logo->usingTransition = true;  // waits for its entry transition
  // The click component is given no pointer to the logo; it is only placed beneath it in the
  // hierarchy.
  auto* click = platform::GameObject::Create("Click", logoObject)->AddComponent<HVLogoClick>();

  Frames(3);
  // This early tap is not remembered either: after the transition the scene still waits for a new
  // one.
  click->OnClick();  // before the load has begun: nothing
  Frames(10);
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(logo->async, nullptr);

  logo->TransitionCompleted();
  Frames(10);
  EXPECT_TRUE(loads.empty());  // loaded, activation held
  // The operation exists while loads is empty, because the listener hears of a scene only once it
  // is activated. The name missing from the build was passed over for Next.
  ASSERT_NE(logo->async, nullptr);
  click->OnClick();
  Frames(2);
  EXPECT_EQ(loads, std::vector<std::string>{"Next"});
}

// With no loadable name there is never an operation, so LoadNextScene must cope with async being
// null.
TEST_F(SceneMoves, ALogoWithNothingToLoadStays) {
  auto* logo = platform::GameObject::Create("Logo")->AddComponent<HVLogo>();
  logo->firstSceneNames = {"NotInTheApp"};
  Frames(5);
  logo->LoadNextScene();
  Frames(5);
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(logo->async, nullptr);
}

// With the network offline, the button skips settling the open gamble and loads LobbyLoader
// directly.
TEST_F(SceneMoves, OfflineTheLobbyButtonGoesStraightBackAndOnlyOnce) {
  platform::SceneManager::AddToBuild("LobbyLoader", {{"objects", Json::array()}});
  auto* net = platform::GameObject::Create("Network")->AddComponent<HVEngine::Network::LobbyNetwork>();
  net->online = false;
  auto* object = platform::GameObject::Create("LobbyButton");
  object->AddComponent<platform::Collider>();
  auto* button = object->AddComponent<platform::Button>();
  auto* back = object->AddComponent<ReturnToLobby>();
  // A mark is set on purpose: finding it unchanged at the end shows that the offline path left it
  // alone.
  HVEngine::HVSharedData::finishPreviousSpinGamble = "open";
  // Gives the new components a frame to start before the click.
  Frames(1);

  platform::LogCapture log;
  back->OnClick();
  back->OnClick();  // the same frame: ignored
  EXPECT_FALSE(back->Enabled());
  EXPECT_FALSE(button->IsEnabled());
  EXPECT_FALSE(platform::Input::Tap(*object));
  Frames(3);
  // A single entry shows that the second click began no second load.
  EXPECT_EQ(loads, std::vector<std::string>{"LobbyLoader"});
  EXPECT_EQ(HVEngine::HVSharedData::finishPreviousSpinGamble, "open");  // nothing was settled
  EXPECT_FALSE(log.Contains("no active session")) << log.Text();
}

}  // namespace
}  // namespace HVGS
