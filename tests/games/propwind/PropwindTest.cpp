// Propwind against the local game server: its URL table and row, the
// shipped scene against the server's game file, the fly screen's targets
// revealing the server's values in order, lists of none, three and more
// values than targets, and restarts at the targets and mid-feature.
#include <gtest/gtest.h>

#include "engine/gameplay/HVFeatureDialog.h"
#include "games/propwind/VQFlyFeature.h"
#include "games/propwind/VQGameplay.h"
#include "games/propwind/VQNetwork.h"
#include "platform/ui/Label.h"
#include "tests/games/ShippedGameFixture.h"

namespace propwindtest {
namespace {

using namespace shippedgame;
using HVGS::Propwind::VQFlyFeature;
using HVGS::Propwind::VQNetwork;
using HVGS::Propwind::VQTarget;

// This runs without the fixture, so it resets the engine and builds the game table itself. The URL
// function is asked directly and then through the row, so a right function that is bound to the
// wrong row still fails.
TEST(PropwindURLs, EachRequestTypeHasItsFileInTheGamesFolderAndTheRowBindsIt) {
  platform::Engine::Reset();
  // Data is static and outlives a test. It is dropped here so that the rows come from this Build,
  // and again at the end so that no later test finds them.
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  EXPECT_EQ(VQNetwork::GameURLSS("feature_spin"), "games/propwind_2_ss/feature_spin.php");
  EXPECT_EQ(VQNetwork::GameURLSS("feature_choose"), std::nullopt);
  EXPECT_EQ(Network::GameInfo::GetGameURL("propwind_2_ss", "spin"), "games/propwind_2_ss/spin.php");
  EXPECT_EQ(Network::GameInfo::Data->get("propwind_2_ss")->GameName, "Propwind");
  EXPECT_EQ(VQNetwork::Split("4,6,2"), (std::vector<std::string>{"4", "6", "2"}));
  // An empty string must give no entries rather than one empty entry, because a list without
  // values takes its own path on the fly screen.
  EXPECT_TRUE(VQNetwork::Split("").empty());
  Network::GameInfo::Data.reset();
}

class Propwind : public ShippedGameFixture {
 protected:
  void Open() { OpenGame("propwind_2_ss.bundle", "propwind_2_ss", "Propwind"); }
  /// Wins the feature; `list` (when given) replaces the server's values before the screen opens.
  VQFlyFeature* Trigger(const std::optional<std::vector<std::string>>& list) {
    // The grant is read and the list replaced while the feature dialog is up. That order matters:
    // the fly screen sets freeGames to 0 when it opens, so a later read would lose the server's
    // figure.
    ScriptTrigger();
    EXPECT_TRUE(Tap("UI/SpinButton"));
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureDialog>(); }, 30));
    granted = HVSharedData::freeGames;
    if (list) VQNetwork::freeSpinsEach = *list;
    EXPECT_TRUE(RunGame([] { return HVComponent::InstanceExists<VQFlyFeature>(); }, 30));
    auto* screen = HVComponent::GetInstance<VQFlyFeature>(false);
    // The instance can exist before its object is active, hence the second wait. Without a screen
    // the condition fails before it is dereferenced and null is returned, so callers assert the
    // result.
    EXPECT_TRUE(screen && RunGame([screen] { return screen->GetGameObject().ActiveInHierarchy(); }, 2));
    return screen;
  }
  static platform::GameObject* Target(VQFlyFeature* screen, int n) {
    return screen->GetGameObject().FindChild("Target" + std::to_string(n));
  }
  // The check covers the parents too: a value under a hidden Result does not count as shown, and
  // neither does a value name that has no child object.
  static bool Shows(VQFlyFeature* screen, int n, const std::string& value) {
    platform::GameObject* go = Target(screen, n)->FindChild("Result/" + value);
    return go && go->ActiveInHierarchy();
  }
  static std::string Text(VQFlyFeature* screen, const char* label) {
    return screen->GetGameObject().FindChild(label)->GetComponent<platform::Label>()->Text();
  }
  // The server's free games as read at the trigger, kept for the tests that compare with them
  // after the screen has changed freeGames.
  int granted = 0;
};

TEST_F(Propwind, TheShippedSceneLoadsWithoutAComplaintAndPlaysTheServersSymbols) {
  // The capture starts before Open so that messages logged during loading are counted.
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  ExpectSymbolsMatchTheServer(ReelsetAt(0));
  std::vector<std::string> types;
  for (const char* scene : {"Propwind", "PropwindLoader"})
    ComponentTypes(ShippedScenes("propwind_2_ss.bundle")[scene]["objects"], types);
  for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
  std::vector<std::string> unbound;
  UnboundEvents(ShippedScenes("propwind_2_ss.bundle")["Propwind"]["objects"], unbound);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(unbound.empty()) << unbound.front();
}

TEST_F(Propwind, ThreeValuesRevealInTheServersOrderWhicheverTargetsAreHitAndTheThirdHitStartsTheDismiss) {
  Open();
  VQFlyFeature* screen = Trigger(std::vector<std::string>{"3", "1", "2"});
  ASSERT_TRUE(screen);
  EXPECT_EQ(HVSharedData::freeGames, 0) << "the planes took off";
  ASSERT_TRUE(RunGame([&] { return Target(screen, 3)->ActiveSelf(); }, 4)) << "dropped by the flights";
  // Values follow the order of the hits, not the target numbers: 3 goes to target 3, 1 to target 1
  // and 2 to target 2. Handed out by number, target 1 would show 3 instead.
  for (int n : {3, 1, 2}) ASSERT_TRUE(Tap(Target(screen, n))) << n;
  EXPECT_EQ(Text(screen, "Choices"), "0");
  EXPECT_EQ(VQTarget::selectionID, 3);
  ASSERT_TRUE(RunGame([&] { return Target(screen, 4)->ActiveSelf(); }, 4));
  // The result of this tap is left unchecked. What counts is that PreClick stays active, so the
  // target was not opened although it had dropped.
  Tap(Target(screen, 4));
  EXPECT_TRUE(Target(screen, 4)->FindChild("PreClick")->ActiveSelf()) << "a fourth hit does nothing";
  RunFor(1.6);
  EXPECT_TRUE(Shows(screen, 3, "Spins3")) << "the first value on the first hit";
  EXPECT_TRUE(Shows(screen, 1, "Spins1"));
  EXPECT_TRUE(Shows(screen, 2, "Spins2")) << "1.5 s after its hit";
  EXPECT_FALSE(Shows(screen, 3, "Spins1"));
  // The zeroed counter has been built up from the revealed values: 3 + 1 + 2 = 6.
  EXPECT_EQ(HVSharedData::freeGames, 6);
  EXPECT_EQ(Text(screen, "Spins"), "6");
  EXPECT_TRUE(HVComponent::InstanceExists<VQFlyFeature>());
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<VQFlyFeature>(); }, 3)) << "4 s after the hit";
  ASSERT_TRUE(RunGame([&] { return Count("games/propwind_2_ss/feature_spin.php") == 1; }, 3)) << "then the first free spin";
}

TEST_F(Propwind, AnEmptyListClosesTheScreenAtOnceAndKeepsTheServersFreeGames) {
  Open();
  platform::LogCapture log;
  VQFlyFeature* screen = Trigger(std::vector<std::string>{});
  ASSERT_TRUE(screen);
  // With nothing to reveal the pick never opens, so no tap is needed to get the screen to close.
  EXPECT_FALSE(screen->PickOpen());
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<VQFlyFeature>(); }, 5));
  // The total stays at the grant. Summing the empty list would have left 0 and taken the free
  // games away.
  EXPECT_EQ(HVSharedData::freeGames, granted);
  EXPECT_TRUE(log.Contains("no values to reveal"));
  EXPECT_TRUE(log.Contains("keeps the server's"));
}

TEST_F(Propwind, ValuesLeftWhenBothFlightsHaveEndedAreRevealedInOrder) {
  Open();
  // Seven values for five targets: the hits reveal the five ones, and 2 and 3 are left over. All
  // of them count, so the total is 5 + 2 + 3 = 10.
  const std::vector<std::string> list{"1", "1", "1", "1", "1", "2", "3"};
  VQFlyFeature* screen = Trigger(list);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(RunGame([&] { return Target(screen, 5)->ActiveSelf(); }, 5));
  for (int n = 1; n <= 5; ++n) ASSERT_TRUE(Tap(Target(screen, n)));
  EXPECT_EQ(VQTarget::selectionID, 5);
  // No further tap is made; selectionID moves from 5 to 7 as the leftover values are revealed.
  ASSERT_TRUE(RunGame([] { return VQTarget::selectionID == 7; }, 3)) << "once the flights are over";
  RunFor(1.6);
  EXPECT_EQ(HVSharedData::freeGames, 10);
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<VQFlyFeature>(); }, 5));
}

TEST_F(Propwind, ARestartAtTheTargetsOpensThemAgainAndOneMidFeatureGoesOnWithTheFreeSpins) {
  Open();
  ASSERT_TRUE(Trigger(std::nullopt));
  const std::vector<std::string> list = VQNetwork::freeSpinsEach;
  Restart();
  // The list is static and would survive the restart in this process. Once cleared, it can match
  // the saved copy only if opening the game reads it again.
  VQNetwork::freeSpinsEach.clear();
  Open();
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<VQFlyFeature>(); }, 60)) << "the targets again";
  EXPECT_EQ(VQNetwork::freeSpinsEach, list);
  auto* screen = HVComponent::GetInstance<VQFlyFeature>(false);
  ASSERT_TRUE(RunGame([&] { return screen->PickOpen(); }, 5));
  while (screen->PickOpen()) {
    ASSERT_TRUE(Tap(screen->ClosedItems().front()));
    // The wait ends when another target can be hit or when the last value is out. Its result is
    // not asserted because the loop condition decides what follows.
    RunGame([&] { return screen->PickOpen() || VQTarget::selectionID == static_cast<int>(list.size()); }, 5);
  }
  ASSERT_TRUE(RunGame([] { return !HVComponent::InstanceExists<VQFlyFeature>(); }, 10));
  RunFor(1);
  ASSERT_TRUE(RunGame([&] { return Count("games/propwind_2_ss/feature_spin.php") == 1 && AtRest(); }, 30));
  const int left = HVSharedData::freeGames;
  Restart();
  Open();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  EXPECT_FALSE(HVComponent::InstanceExists<VQFlyFeature>());
  // The limit grows with the free spins still to play, with one more share of 40 for the end of
  // the feature.
  ASSERT_TRUE(RunGame([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 40.0 * (left + 1)));
  // The count includes the spin made before the restart, so equality with the grant means that no
  // free spin was lost or played twice.
  EXPECT_EQ(Count("games/propwind_2_ss/feature_spin.php"), granted);
}

}  // namespace
}  // namespace propwindtest
