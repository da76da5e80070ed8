#pragma once
// The checks every game on the shared two-item mask pick passes against the
// local game server: its URL table and row, its shipped scene, the masks
// from the trigger, a resume without the grant or the multiplier, a restart
// at the masks and mid-feature, the longer autoplay pause after the first
// free spin, and its card gamble. A game's test names its bundle, row and
// scene, where its masks lie and which sibling shows their values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/gameplay/HVFeatureDialog.h"
#include "platform/core/Log.h"
#include "platform/core/Engine.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tween.h"
#include "tests/games/ShippedGameFixture.h"

namespace maskpicktest {

using namespace shippedgame;

/// Where a game's mask pick lies.
struct MaskGame {
  std::string bundle, key, scene;
  /// The path of the masks' parents below the screen ("Masks/" or "").
  std::string masks;
  /// The masks' sibling that shows the values.
  std::string holder;
};

/// The URL table of a row keyed `key` (scene `scene`): files in its folder,
/// none for the choice it does not make; the row binds the table.
template <class Net>
void ExpectURLTableAndRow(const std::string& key, const std::string& scene) {
  using HVEngine::Network::GameInfo;
  platform::Engine::Reset();
  GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  EXPECT_EQ(Net::GameURLSS("feature_spin"), "games/" + key + "/feature_spin.php");
  EXPECT_EQ(Net::GameURLSS("feature_choose"), std::nullopt);
  EXPECT_EQ(GameInfo::GetGameURL(key, "spin"), "games/" + key + "/spin.php");
  EXPECT_EQ(GameInfo::Data->get(key)->GameName, scene);
  GameInfo::Data.reset();
}

template <class Net, class Screen>
class MaskPickFixture : public ShippedGameFixture {
 protected:
  explicit MaskPickFixture(MaskGame game) : mg(std::move(game)) {}

  void OpenMasks() {
    OpenGame(mg.bundle, mg.key, mg.scene);
    network = dynamic_cast<Net*>(net);
    ASSERT_TRUE(network);
  }
  std::string FreeSpin() const { return "games/" + mg.key + "/feature_spin.php"; }
  Screen* WaitForMasks() {
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<Screen>(); }, 60));
    auto* screen = HVComponent::GetInstance<Screen>(false);
    EXPECT_TRUE(screen && RunGame([screen] { return screen->GetGameObject().ActiveInHierarchy(); }, 2));
    return screen;
  }
  /// The next paid spin wins the feature: the mask screen once it shows, or null.
  Screen* TriggerTheMasks() {
    ScriptTrigger();
    EXPECT_TRUE(Tap("UI/SpinButton"));
    return WaitForMasks();
  }
  platform::GameObject* Mask(Screen* screen, const std::string& name) const {
    return screen->GetGameObject().FindChild(mg.masks + name + "/Mask");
  }
  bool Shown(Screen* screen, const std::string& name, const std::string& child) const {
    platform::GameObject* go = screen->GetGameObject().FindChild(mg.masks + name + "/" + mg.holder + "/" + child);
    return go && go->ActiveInHierarchy();
  }

  /// The shipped scene loads without a complaint, plays the server's symbols and names only known types.
  void ExpectTheShippedScene() {
    platform::LogCapture log;
    OpenMasks();
    EXPECT_EQ(log.Count("error"), 0) << log.Text();
    ExpectSymbolsMatchTheServer(ReelsetAt(0));
    std::vector<std::string> types;
    for (const std::string& scene : {mg.scene, mg.scene + "Loader"})
      ComponentTypes(ShippedScenes(mg.bundle)[scene]["objects"], types);
    for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  }

  /// A resume without "freespins" reveals the `left` games the server has
  /// left; without "multiplier" it keeps the last one, `kept`.
  void ExpectAResumeWithoutTheGrantOrTheMultiplier(int kept, int left) {
    OpenMasks();
    Screen::multiplier = kept;
    HVEngine::Network::SSFeatureData open;
    open["feature_id"] = "f";
    open["spins_left"] = std::to_string(left);
    open["spins_done"] = "0";
    network->unfinishedFeature = open;
    platform::LogCapture log;
    network->CustomResumeFeature();
    EXPECT_EQ(Screen::spins, left);
    EXPECT_EQ(Screen::multiplier, kept);
    EXPECT_TRUE(log.Contains("keeps x" + std::to_string(kept)));
  }

  /// Restarted at the masks, the same values show again; restarted mid-feature
  /// there are no masks, the multiplier is back and the free games end with
  /// the server's count. `spinsMask` and `multiMask` are picked on the way.
  void ExpectARestartAtTheMasksAndOneMidFeature(const std::string& spinsMask, const std::string& multiMask) {
    OpenMasks();
    ASSERT_TRUE(TriggerTheMasks());
    const int spins = Screen::spins, multiplier = Screen::multiplier;
    Restart();
    Screen::spins = -1;
    OpenMasks();
    Screen* screen = WaitForMasks();
    ASSERT_TRUE(screen) << "the masks again";
    EXPECT_EQ(Screen::spins, spins);
    ASSERT_TRUE(Tap(Mask(screen, spinsMask)));
    ASSERT_TRUE(Tap(Mask(screen, multiMask)));
    ASSERT_TRUE(RunGame([&] { return Count(FreeSpin()) == 2 && AtRest(); }, 60));
    Restart();
    Screen::multiplier = -1;
    OpenMasks();
    EXPECT_EQ(HVSharedData::lastSpinType, "free");
    EXPECT_EQ(Screen::multiplier, multiplier);
    EXPECT_FALSE(HVComponent::InstanceExists<Screen>()) << "no masks mid-feature";
    ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * spins));
    EXPECT_EQ(Count(FreeSpin()), spins);
  }

  /// The first two free spins after the masks pay nothing: the automatic
  /// spin after the first waits the longer pause (2.5 s against the usual
  /// 0.5 s), the one after the second the usual one again.
  void ExpectTheLongerPauseAfterTheFirstFreeSpin() {
    OpenMasks();
    const Json& freeGames = file["feature"]["reelsets"][0];
    const std::vector<std::string> reels = Reels(freeGames);
    std::vector<int> quiet;
    for (const char* faces : {"AKQJT", "KQJTA", "QJTAK", "JTAKQ", "TAKQJ"}) {
      const std::vector<int> stops = Stops(file, reels, faces);
      if (ExpectedWin(file, reels, stops, 1, freeGames["paytable"].get<std::string>()) == 0) {
        quiet = stops;
        break;
      }
    }
    ASSERT_FALSE(quiet.empty()) << "no stops without a win";
    Script(serverKey, Json::array({file["trigger_stops"], quiet, quiet}));
    ASSERT_TRUE(Tap("UI/SpinButton"));
    Screen* screen = WaitForMasks();
    ASSERT_TRUE(screen);
    for (int kind = 0; kind < 2; ++kind) {
      const std::vector<platform::GameObject*> closed = screen->ClosedItems();
      ASSERT_FALSE(closed.empty());
      ASSERT_TRUE(Tap(closed.front()));
    }
    // From the end of a free spin to the next one's request: the pause and the autoplay's fixed waits.
    const auto untilNext = [&](int done) {
      EXPECT_TRUE(RunGame([&] { return Count(FreeSpin()) == done && AtRest(); }, 30));
      const double rest = platform::Time::GameTime();
      EXPECT_TRUE(RunGame([&] { return Count(FreeSpin()) == done + 1; }, 10)) << "autoplay goes on";
      return platform::Time::GameTime() - rest;
    };
    const double first = untilNext(1);
    EXPECT_FLOAT_EQ(controller->autoplayPaddingFeature, 0.5f) << "for 2.5 s only";
    const double second = untilNext(2);
    EXPECT_NEAR(first - second, 2.5 - 0.5, 0.1)
        << first << " s after the first free spin, " << second << " s after the second";
  }

  /// Each gamble turn takes a fresh copy of the card template, whose result
  /// fades in with the drawn card.
  template <class Gamble>
  void ExpectTheGambleCard() {
    OpenMasks();
    platform::GameObject* templ = nullptr;
    for (platform::GameObject* root : platform::Engine::AllRoots())
      if (root->Name() == "Templates") templ = root->FindChild("Gamble");
    ASSERT_TRUE(templ);
    platform::GameObject* go = platform::GameObject::Instantiate(*templ);
    auto* gamble = go->GetComponent<Gamble>();
    ASSERT_TRUE(gamble);
    EXPECT_FLOAT_EQ(gamble->ResultDelay(), 1);
    gamble->ResetResult();
    platform::GameObject* first = gamble->theCard.Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTransform().Parent(), &go->GetTransform());
    gamble->ResetResult();
    platform::GameObject* second = gamble->theCard.Get();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second) << "a fresh copy per turn";
    gamble->ShowResult("hearts_7");
    EXPECT_TRUE(second->GetComponent<platform::TweenEvent>()->Enabled());
    EXPECT_TRUE(second->FindChild("Background")->GetComponent<platform::TweenAlpha>()->Enabled());
    EXPECT_TRUE(second->FindChild("Result")->GetComponent<platform::TweenAlpha>()->Enabled());
    EXPECT_EQ(second->FindChild("Result")->GetComponent<platform::Sprite>()->spriteName, "hearts_7");
    HVComponent::SafeDestroy(go);
  }

  MaskGame mg;
  Net* network = nullptr;
};

}  // namespace maskpicktest
