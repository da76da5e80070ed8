#pragma once
// The fixture game against the local game server, driven as a player drives
// it: a loader scene logs in and starts the game session, then the game scene
// loads; the tests tap its buttons and run frames on virtual time.
#include <string>
#include <vector>

#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "engine/reelsets/ReelsetEventHandler.h"
#include "engine/ui/HVPlayerBalance.h"
#include "platform/core/Input.h"
#include "platform/scene/Resources.h"
#include "tests/engine/gameplay/FixtureGame.h"
#include "tests/engine/gameplay/GameFixture.h"

namespace gametest {

using namespace fixturegame;

/// Records the reel events of the reelset it sits on, with the time of the
/// fixed step they came in (game seconds).
class SpinTrace : public HVEngine::Reelsets::ReelsetEventHandler {
  HV_COMPONENT(SpinTrace, HVEngine::Reelsets::ReelsetEventHandler)

 public:
  struct Event {
    std::string what;
    int reel = -1;
    double time = 0;
  };
  std::vector<Event> events;
  void OnSpinStart(Reelset*, int reel) override { Add("start", reel); }
  void OnOutcomeSet(Reelset*) override { Add("outcome", -1); }
  void OnReelLand(Reelset*, int reel) override { Add("land", reel); }
  void OnSpinEnd(Reelset*) override { Add("end", -1); }
  std::vector<double> Times(const std::string& what) const {
    std::vector<double> out;
    for (const auto& e : events)
      if (e.what == what) out.push_back(e.time);
    return out;
  }

 private:
  void Add(std::string what, int reel) { events.push_back({std::move(what), reel, platform::Time::FixedTime()}); }
};

class SpinFixture : public GameFixture {
 protected:
  // At the server's default timestamp slack: virtual time runs seconds ahead
  // of its clock with every spin, posts follow the real one. The draws are
  // seeded so that a long run is the same run every time.
  static void SetUpTestSuite() { server = std::make_unique<GameServer>(GameServer::Options{false, {"--seed", "19"}}); }

  /// Logs in and starts the session in a loader scene, then loads the game scene.
  void SetUp() override {
    GameFixture::SetUp();
    UseShippedDialogs();
  }
  /// `extra`: more objects of the game scene.
  void OpenGame(platform::Json ladder = {1, 2, 5}, const platform::Json& extra = platform::Json::array()) {
    const platform::Json file = GameFile("testslot");
    platform::SceneManager::RegisterScene(
        "TestSlotLoader", {{"objects", {{{"name", "Network"}, {"components", {{{"type", "TestSlotNetwork"}}}}}}}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("TestSlotLoader"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    auto* loaderNet = platform::GameObject::Find("Network")->GetComponent<TestSlotNetwork>();
    ASSERT_TRUE(RunUntil(&LoggedIn));
    ASSERT_TRUE(RunUntil([loaderNet] { return !loaderNet->IsInitializing(); }));
    ASSERT_EQ(StartSession(loaderNet, "testslot"), "");

    platform::Json scene = GameScene(file, ladder);
    for (auto& object : scene["objects"])
      if (object["name"] == "Reelset") object["components"].push_back({{"type", "SpinTrace"}});
    for (const auto& object : extra) scene["objects"].push_back(object);
    EditScene(scene);
    platform::SceneManager::RegisterScene("TestSlot", scene);
    ASSERT_TRUE(platform::SceneManager::LoadScene("TestSlot"));
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
    ASSERT_EQ(HVSharedMethods::ActiveSceneName(), "TestSlot");
    net = platform::GameObject::Find("Network")->GetComponent<TestSlotNetwork>();
    ASSERT_TRUE(RunUntil([this] { return !net->IsInitializing(); }));
    game = platform::GameObject::Find("Gameplay")->GetComponent<TestSlotGameplay>();
    reelset = ReelsetNamed("Reelset");
    trace = reelset->GetGameObject().GetComponent<SpinTrace>();
    button = platform::GameObject::Find("UI/SpinButton")->GetComponent<TestSlotSpinButton>();
    panel = platform::GameObject::Find("UI/Bets")->GetComponent<HVEngine::PlayerBetLines>();
    meter = platform::GameObject::Find("UI/Win")->GetComponent<HVPlayerWin>();
    balance = platform::GameObject::Find("UI/Balance")->GetComponent<HVEngine::UI::HVPlayerBalance>();
    ASSERT_TRUE(game && reelset && trace && button && panel && meter && balance);
    RunFor(0.1);
  }

  /// A fixture's changes to the game scene before it loads; none here.
  virtual void EditScene(platform::Json& scene) {}

  static platform::GameObject* Object(const std::string& path) { return platform::GameObject::Find(path); }
  static bool Tap(const std::string& path) {
    platform::GameObject* go = Object(path);
    return go && platform::Input::Tap(*go);
  }
  /// The spin is processed and nothing moves.
  bool Processed() const {
    return game->HasProcessedSpin() && !reelset->Spinning() && !HVSharedData::reelsPending.Value();
  }
  /// The spin is processed and nothing moves or waits.
  bool AtRest() const {
    return game->HasProcessedSpin() && !reelset->Spinning() && !HVSharedData::reelsPending.Value() &&
           !button->Blocked();
  }
  /// Plays the next spin and runs until it is processed; false when it never
  /// was. The player taps; a running feature spins by itself.
  bool SpinOnce() {
    const int spins = Count("games/testslot/spin.php") + Count("games/testslot/feature_spin.php");
    // After a feature its end waits for the meter and its wins dialog counts: ample time.
    // A tap the button drops (a condition came up in between) is made again, as a player would.
    for (int tap = 0; HVSharedData::freeGames <= 0 && tap < 5; ++tap) {
      if (!RunUntil([&] { return AtRest() && button->AllowSpin(); }, 90) || !Tap("UI/SpinButton")) return false;
      if (RunUntil([&] { return reelset->Spinning(); }, 1)) break;
    }
    // A free spin waits for the win meter to finish counting the feature's win.
    if (!RunUntil([&] { return !game->HasProcessedSpin(); }, 60)) return false;
    // Processed and still: a won feature holds the button from here until its first free spin.
    if (!RunUntil([&] { return Processed(); }, 30)) return false;
    return Count("games/testslot/spin.php") + Count("games/testslot/feature_spin.php") == spins + 1;
  }
  /// The last answer's Balance_Coins as the server sent it.
  static double LastServerBalance() {
    auto state = server->ControlGet("ledger");
    return state ? (*state)["ledger"].value("balance", -1.0) : -1.0;
  }

  TestSlotNetwork* net = nullptr;
  TestSlotGameplay* game = nullptr;
  Reelset* reelset = nullptr;
  SpinTrace* trace = nullptr;
  TestSlotSpinButton* button = nullptr;
  HVEngine::PlayerBetLines* panel = nullptr;
  HVPlayerWin* meter = nullptr;
  HVEngine::UI::HVPlayerBalance* balance = nullptr;
};

}  // namespace gametest
