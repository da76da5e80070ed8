// Dunewright2: the multiplier display's flight and rest per value and its
// wait, and against the local game server the shipped scene, the orb pick
// (eight orbs circling one a second, five picks flying to their slots, the
// breaks in pick order showing the server's list, tilted to alternate
// sides, the unpicked orbs stopping at the end of their circuit), the free
// spins each preceded by the multiplier the server announced (1 first, as
// the pick resets it), a short list, and a client restarted at the pick and
// mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/dunewright2/DW2Gameplay.h"
#include "games/dunewright2/DW2Multiplier.h"
#include "games/dunewright2/DW2Network.h"
#include "games/dunewright2/DW2PyramidFeature.h"
#include "platform/core/Log.h"
#include "platform/media/PathTween.h"
#include "platform/media/TweenEvent.h"
#include "platform/ui/Sprite.h"
#include "tests/games/ShippedGameFixture.h"

namespace dunewright2test {
namespace {

using namespace shippedgame;
using HVGS::Dunewright2::DW2Multiplier;
using HVGS::Dunewright2::DW2Network;
using HVGS::Dunewright2::DW2PyramidFeature;
using HVGS::Dunewright2::DW2SpinReelset;
using HVGS::Dunewright2::DWFeatureClick;

constexpr const char* kFreeSpin = "games/dunewright_2_ss/feature_spin.php";

void Advance(double seconds) {
  for (double t = 0; t < seconds - 1e-9; t += platform::Time::kFixedDeltaTime)
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
}

platform::GameObject* Child(platform::GameObject* parent, const std::string& name) {
  platform::GameObject* go = platform::GameObject::Create(name);
  go->GetTransform().SetParent(&parent->GetTransform());
  return go;
}

/// A display whose flight takes 1 s, with eight flying and eight resting values and the sign.
DW2Multiplier* MakeDisplay() {
  platform::GameObject* root = platform::GameObject::Create("Multiplier");
  auto* display = root->AddComponent<DW2Multiplier>();
  platform::GameObject* flying = Child(root, "Flying");
  flying->AddComponent<platform::Animation>()->SetClip(platform::MakeAnimationClip("Fly", 1.0f));
  platform::GameObject* resting = Child(root, "InPosition");
  resting->AddComponent<platform::Animation>()->SetClip(platform::MakeAnimationClip("Land", 0.5f));
  for (int n = 1; n <= 8; ++n) {
    display->multiplierHolders.emplace_back(Child(flying, "X" + std::to_string(n)));
    display->multiplierHoldersInPosition.emplace_back(Child(resting, "X" + std::to_string(n)));
  }
  display->multiplierHolder = flying;
  display->multiplierHolderInPosition = resting;
  display->finalX = Child(resting, "Times");
  platform::Engine::Tick(0.02);
  return display;
}

int Active(const std::vector<platform::Handle<platform::GameObject>>& objects) {
  int active = 0;
  for (const auto& h : objects) active += h.Get()->ActiveSelf() ? 1 : 0;
  return active;
}

TEST(Dunewright2Multiplier, EachValueFliesInAndRestsBesideTheSignAndOneOutsideHoldsNothing) {
  platform::Engine::Reset();
  DW2Multiplier* display = MakeDisplay();
  EXPECT_TRUE(display->multiplierHolder.Get()->ActiveSelf()) << "the flying holder is up at first";
  EXPECT_EQ(Active(display->multiplierHolders) + Active(display->multiplierHoldersInPosition), 0);
  const struct {
    int n;
    bool hurried;  ///< EndAnimation 0.2 s into the flight
  } cases[] = {{1, false}, {4, true}, {8, false}, {3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    display->EnableMultiplier(c.n);
    EXPECT_TRUE(display->AnimationPlaying()) << "a show waits for its frame";
    Advance(0.2);
    EXPECT_TRUE(display->AnimationPlaying());
    EXPECT_TRUE(display->multiplierHolders[static_cast<std::size_t>(c.n - 1)].Get()->ActiveSelf());
    EXPECT_FALSE(display->finalX.Get()->ActiveSelf());
    EXPECT_EQ(display->Shown(), c.n);
    if (c.hurried) display->EndAnimation();
    // 1 s of flight, or 0.2 s and the other 0.8 s at double speed.
    Advance(c.hurried ? 0.3 : 0.7);
    EXPECT_TRUE(display->AnimationPlaying());
    Advance(0.2);
    EXPECT_FALSE(display->AnimationPlaying());
    EXPECT_FALSE(display->multiplierHolder.Get()->ActiveSelf());
    EXPECT_EQ(Active(display->multiplierHoldersInPosition), 1);
    EXPECT_TRUE(display->multiplierHoldersInPosition[static_cast<std::size_t>(c.n - 1)].Get()->ActiveSelf());
    EXPECT_TRUE(display->finalX.Get()->ActiveSelf());
    EXPECT_EQ(display->Shown(), c.n);
  }
  // A value outside 1 to 8 leaves no holder up, so no spin waits for ever on it.
  for (int n : {0, 9, -2}) {
    SCOPED_TRACE(n);
    platform::LogCapture log;
    display->EnableMultiplier(n);
    Advance(0.04);
    EXPECT_FALSE(display->AnimationPlaying());
    EXPECT_FALSE(display->multiplierHolder.Get()->ActiveSelf());
    EXPECT_EQ(Active(display->multiplierHolders) + Active(display->multiplierHoldersInPosition), 0);
    EXPECT_FALSE(display->finalX.Get()->ActiveSelf());
    EXPECT_EQ(display->Shown(), 0);
    EXPECT_TRUE(log.Contains("no multiplier holder for x" + std::to_string(n)));
  }
  // Scene data that sets enableMultiplier shows it at the next fixed step.
  display->enableMultiplier = 6;
  Advance(0.06);
  EXPECT_EQ(display->enableMultiplier, 0);
  EXPECT_EQ(display->Shown(), 6);
  platform::Engine::Reset();
}

class Dunewright2 : public ShippedGameFixture {
 protected:
  void Open() {
    OpenGame("dunewright_2_ss.bundle", "dunewright_2_ss", "Dunewright2");
    reelset = ReelsetAt(0);
    ASSERT_TRUE(reelset);
  }
  static DW2PyramidFeature* Pick() { return HVComponent::GetInstance<DW2PyramidFeature>(false); }
  static DW2Multiplier* Display() { return HVComponent::GetInstance<DW2Multiplier>(false); }
  static DW2SpinReelset* Button() { return HVComponent::GetInstance<DW2SpinReelset>(false); }
  /// From the trigger to the orbs circling.
  void ToTheOrbs() {
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
    ASSERT_TRUE(RunGame([] { return Pick() && Pick()->PickOpen(); }, 30)) << "the feature's start opens the orbs";
  }
  /// Taps the orbs at `order` (screen order), each once.
  static void TapOrbs(std::initializer_list<int> order) {
    const std::vector<DWFeatureClick*> orbs = Pick()->Orbs();
    for (int k : order) Tap(&orbs.at(static_cast<std::size_t>(k))->GetGameObject());
  }
  static std::string SpriteOf(const platform::Handle<platform::GameObject>& h) {
    return h.Get()->GetComponent<platform::Sprite>()->spriteName;
  }

  Reelset* reelset = nullptr;
};

TEST_F(Dunewright2, TheShippedScenePlaysTheServersSymbolsAndEveryComponentIsKnown) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(reelset);
  std::vector<std::string> types, unbound;
  for (const char* scene : {"Dunewright2", "Dunewright2Loader"}) {
    ComponentTypes(ShippedScenes("dunewright_2_ss.bundle")[scene]["objects"], types);
    UnboundEvents(ShippedScenes("dunewright_2_ss.bundle")[scene]["objects"], unbound);
  }
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  EXPECT_TRUE(unbound.empty()) << unbound.front();
  auto* game = dynamic_cast<HVGS::Dunewright2::DW2Gameplay*>(controller);
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->freeGamesLabel.Get());
  EXPECT_FALSE(game->freeGamesLabel.Get()->GetGameObject().ActiveInHierarchy())
      << "the multiplier check tells free games by it";
}

TEST_F(Dunewright2, FivePicksRevealTheListInPickOrderAndTheFreeSpinsFollowTheAnnouncedMultiplier) {
  Open();
  EXPECT_FALSE(Button()->CheckWinMultiplier(false)) << "in normal play the press goes to the base";
  ToTheOrbs();
  const std::vector<std::string> each = DW2Network::freeSpinsEach;
  ASSERT_EQ(each.size(), 5u);
  int sum = 0;
  for (const std::string& v : each) sum += std::stoi(v);
  const int granted = HVSharedData::freeGames;
  EXPECT_EQ(sum, granted) << "the server's rule: the orbs add up to the grant";
  const std::vector<DWFeatureClick*> orbs = Pick()->Orbs();
  ASSERT_EQ(orbs.size(), 8u);
  for (std::size_t i = 0; i < orbs.size(); ++i) {
    auto* tweens = orbs[i]->tweenHolder.Get()->GetComponent<platform::TweenEvent>();
    ASSERT_TRUE(tweens);
    EXPECT_TRUE(tweens->IsPlaying(DWFeatureClick::kCircle)) << i;
    EXPECT_FLOAT_EQ(tweens->events[0].delay, static_cast<float>(i)) << "one a second";
  }
  EXPECT_FALSE(Tap("UI/SpinButton") && Count(kFreeSpin) > 0) << "a press while the orbs circle does nothing";
  // Every orb has ended a circuit (8 s, after its delay) and still circles: none was stopped yet.
  Advance(16);
  for (const DWFeatureClick* orb : orbs)
    EXPECT_TRUE(orb->tweenHolder.Get()->GetComponent<platform::TweenEvent>()->IsPlaying(DWFeatureClick::kCircle));

  const int order[] = {5, 2, 7, 0, 3};
  TapOrbs({5, 2});
  TapOrbs({5});  // a second tap on a picked orb
  EXPECT_EQ(Pick()->nrClicks, 2);
  TapOrbs({7, 0, 3});
  EXPECT_EQ(Pick()->nrClicks, 5);
  TapOrbs({1});  // a sixth tap
  EXPECT_EQ(Pick()->nrClicks, 5);
  EXPECT_FALSE(orbs[1]->wasClicked);
  EXPECT_TRUE(Pick()->ClosedItems().empty());
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Pick()->selectedBalls[k].Get(), orbs[static_cast<std::size_t>(order[k])]);
    // Flown to the k-th end slot.
    const auto* flight =
        orbs[static_cast<std::size_t>(order[k])]->tweenHolder.Get()->GetComponent<platform::PathTween>();
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->Nodes().back().x, Pick()->ballEndPositions[k].x);
  }
  // The breaks: 2 to 6 s after the fifth pick, one a second in pick order, each shell tilted up to
  // 60 degrees, neighbours to opposite sides.
  Advance(1.9);
  float lastTilt = 0;
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const DWFeatureClick* orb = orbs[static_cast<std::size_t>(order[k])];
    EXPECT_TRUE(orb->ballUnbroken.Get()->ActiveSelf());
    Advance(k == 0 ? 0.2 : 1.0);
    EXPECT_FALSE(orb->ballUnbroken.Get()->ActiveSelf());
    if (k < 4) {
      EXPECT_TRUE(orbs[static_cast<std::size_t>(order[k + 1])]->ballUnbroken.Get()->ActiveSelf());
    }
    ASSERT_TRUE(orb->ballExploded.Get());
    EXPECT_TRUE(orb->ballExploded.Get()->ActiveSelf());
    const float tilt = orb->ballExploded.Get()->GetTransform().LocalEulerAngles().z;
    EXPECT_LE(std::abs(tilt), 60.0f);
    if (k > 0 && tilt != 0 && lastTilt != 0) {
      EXPECT_NE(tilt < 0, lastTilt < 0) << "neighbours tilt to opposite sides";
    }
    lastTilt = tilt;
    EXPECT_EQ(Pick()->Revealed(static_cast<int>(k)), each[k]) << "the k-th pick shows the k-th entry";
    EXPECT_EQ(SpriteOf(orb->numberObject), "dw2_number_" + each[k]);
    EXPECT_TRUE(orb->numberObject.Get()->ActiveSelf());
    EXPECT_EQ(SpriteOf(orb->spinsObject), each[k] == "1" ? "spin_word" : "spins_word");
    EXPECT_FALSE(orb->pyramidObject.Get()->ActiveSelf());
    EXPECT_TRUE(orb->bangEffect.Get()->ActiveSelf());
  }
  // A shell goes 4 s after its break.
  Advance(0.2);
  EXPECT_FALSE(orbs[static_cast<std::size_t>(order[0])]->ballExploded.Get());
  // The unpicked orbs halt at the end of their circuit, within one circuit of the fifth pick.
  Advance(2.5);
  for (int k : {1, 4, 6})
    EXPECT_FALSE(orbs[static_cast<std::size_t>(k)]->tweenHolder.Get()->GetComponent<platform::TweenEvent>()->IsPlaying(
        DWFeatureClick::kCircle))
        << k;
  EXPECT_EQ(Count(kFreeSpin), 0);
  // The first free spin waits for the display to fly in 1: the pick has reset the multiplier.
  ASSERT_TRUE(RunGame([] { return Display() != nullptr; }, 20));
  EXPECT_FALSE(Pick());
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, 1);
  EXPECT_EQ(Count(kFreeSpin), 0);
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 10)) << "it starts by itself";
  EXPECT_EQ(Display()->Shown(), 1);
  // Each later free spin: the multiplier the last answer announced flies in before it goes out.
  for (int spin = 2; spin <= 4; ++spin) {
    SCOPED_TRACE(spin);
    ASSERT_TRUE(RunGame([&] { return AtRest() && HVSharedData::freeGames == granted - spin + 1; }, 60));
    const int announced = static_cast<int>(HVSharedData::winMultiplier);
    ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == spin; }, 30));
    EXPECT_EQ(Display()->Shown(), announced);
    EXPECT_FALSE(Button()->CheckWinMultiplier(false)) << "the multiplier shown already lets the press spin at once";
  }
}

TEST_F(Dunewright2, AShortListLeavesTheLastOrbsBlankAndAOneTakesTheSingleWord) {
  Open();
  ToTheOrbs();
  platform::LogCapture log;
  DW2Network::freeSpinsEach = {"1", "3", "1"};
  TapOrbs({0, 1, 2, 3, 4});
  Advance(6.1);
  const std::vector<DWFeatureClick*> orbs = Pick()->Orbs();
  const struct {
    std::optional<std::string> shown;
    const char* word;
  } want[] = {{"1", "spin_word"},
              {"3", "spins_word"},
              {"1", "spin_word"},
              {std::nullopt, "spins_word"},
              {std::nullopt, "spins_word"}};
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Pick()->Revealed(static_cast<int>(k)), want[k].shown);
    EXPECT_EQ(orbs[k]->numberObject.Get()->ActiveSelf(), want[k].shown.has_value());
    EXPECT_EQ(SpriteOf(orbs[k]->spinsObject), want[k].word);
    EXPECT_FALSE(orbs[k]->ballUnbroken.Get()->ActiveSelf()) << "it breaks all the same";
  }
  EXPECT_TRUE(log.Contains("the orbs past them show none"));
  const HVEngine::Gameplay::PickReport report = Pick()->TakeReport();
  ASSERT_FALSE(report.failures.empty()) << "what the orbs show differs from the server's grant";
}

TEST_F(Dunewright2, ARestartAtThePickOpensItAgainAndOneMidFeatureShowsTheOpenFeaturesMultiplier) {
  Open();
  ToTheOrbs();
  const std::vector<std::string> each = DW2Network::freeSpinsEach;
  Restart();
  DW2Network::freeSpinsEach.clear();
  Open();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVEngine::Gameplay::HVFeatureDialog>(); }, 30));
  EXPECT_EQ(DW2Network::freeSpinsEach, each) << "the open feature's list";
  ASSERT_TRUE(RunGame([] { return Pick() && Pick()->PickOpen(); }, 30));
  TapOrbs({4, 3, 2, 1, 0});
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2 && AtRest(); }, 80));
  const float next = HVSharedData::winMultiplier;

  Restart();
  HVSharedData::winMultiplier = 1;
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_FLOAT_EQ(HVSharedData::winMultiplier, next) << "the open feature's text";
  EXPECT_FALSE(Pick()) << "no pick once a free spin was played";
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 3; }, 60)) << "the free spins go on";
  ASSERT_TRUE(Display());
  EXPECT_EQ(Display()->Shown(), static_cast<int>(next));
}

}  // namespace
}  // namespace dunewright2test
