/*
 * Runs the fixture game's scene with its network switched offline, so tests can play the reels and
 * the button without a server. SetUp builds a fresh engine, in-memory preferences and scene, then
 * keeps pointers to the parts the tests use. Game time moves only when a test ticks the engine
 * through Step, RunFor or Rest. The engine, preferences and shared data are global state, so the
 * pointers hold only until the next reset.
 */
#pragma once
// The fixture game played offline (no server), on frames of one fixed step.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/data/PrefsStore.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "tests/engine/gameplay/FixtureGame.h"

namespace fixturegame {

using namespace HVEngine;
using platform::GameObject;
using platform::Json;

class OfflineGame : public ::testing::Test {
 protected:
  // Must also work in the middle of a test: the spin refusal test calls it again for each case, so
  // it starts with a reset and replaces whatever is there.
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Random::Seed(1234);
    // The shipped dialog templates, as the product has them; the player is a fan already.
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
    HVPlayerPrefs::SetInt("IsFan", 1);
    const std::optional<Json> file = ReadGameFile(HV_GAMES_DIR, "testslot");
    ASSERT_TRUE(file);
    Json scene = GameScene(*file);
    // The network component is found by index and must stay first on its object. Its fields are
    // replaced whole, not merged.
    for (auto& o : scene["objects"])
      if (o["name"] == "Network") o["components"][0]["fields"] = {{"online", false}};
    platform::SceneManager::RegisterScene("TestSlot", scene);
    ASSERT_TRUE(platform::SceneManager::LoadScene("TestSlot"));
    // Ticks of zero length let the loaded objects start before they are looked up, without moving
    // game time.
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    game = GameObject::Find("Gameplay")->GetComponent<TestSlotGameplay>();
    reelset = GameObject::Find("Reelset")->GetComponent<Reelsets::Reelset>();
    button = GameObject::Find("UI/SpinButton")->GetComponent<TestSlotSpinButton>();
    panel = GameObject::Find("UI/Bets")->GetComponent<PlayerBetLines>();
    ASSERT_TRUE(game && reelset && button && panel);
    HVSharedData::playerBalance.SetValue(1000);
    // High enough that the bet limit is never what refuses a spin.
    HVSharedData::playerMaxBet.SetValue(1e9f);
    RunFor(0.1);
  }
  void TearDown() override {
    // The engine goes first, so components are torn down while the preferences still exist.
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }

  /// Frames of one fixed step each.
  static void RunFor(double seconds) {
    // The slack in the loop below absorbs rounding in the summed steps; without it a run of
    // exactly one second could take one frame too many.
    const double end = platform::Time::GameTime() + seconds;
    while (platform::Time::GameTime() < end - 1e-9) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  }
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  bool Spinning() const { return reelset->Spinning(); }
  /// Runs until the spin is processed and the button usable again.
  bool Rest() {
    // Returns at once when already at rest, and gives up after 1000 steps so that a stuck spin
    // fails the test instead of hanging it.
    for (int i = 0; i < 1000; ++i) {
      if (game->HasProcessedSpin() && !Spinning() && !button->Blocked()) return true;
      Step();
    }
    return false;
  }
  static GameObject* ButtonObject() { return GameObject::Find("UI/SpinButton"); }
  /// A tap on the object at `path`; false when it takes none.
  static bool Tap(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && platform::Input::Tap(*go);
  }
  static std::string Text(const char* path) {
    GameObject* go = GameObject::Find(path);
    auto* label = go ? go->GetComponent<platform::Label>() : nullptr;
    // A missing object or label gives a readable mismatch in place of a crash.
    return label ? label->Text() : "(none)";
  }

  TestSlotGameplay* game = nullptr;
  Reelsets::Reelset* reelset = nullptr;
  TestSlotSpinButton* button = nullptr;
  PlayerBetLines* panel = nullptr;
};

}  // namespace fixturegame
