// Fiddlewort against the local game server: its URL tables, the shipped
// scene's two machines against the server's game file, the line-pattern
// choice from the tap to the dialog's close, a refused choice, the sticky
// wilds of the free games on the second machine, and a client restarted at
// the choice and mid-feature.
#include <gtest/gtest.h>

#include "engine/reelsets/PayoutManager.h"
#include "games/fiddlewort/EventHandler.h"
#include "games/fiddlewort/FeatureDialog.h"
#include "games/fiddlewort/GameNetwork.h"
#include "games/fiddlewort/Gameplay.h"
#include "platform/core/Log.h"
#include "tests/games/common/LateFeatureFixture.h"

namespace fiddleworttest {
namespace {

using namespace latefeaturetest;
using HVGS::Fiddlewort::EventHandler;
using HVGS::Fiddlewort::FeatureDialog;
using HVGS::Fiddlewort::GameNetwork;
using HVGS::Fiddlewort::GameNetworkVIP;
using HVGS::Fiddlewort::Gameplay;

// Count and Field look requests up by these paths, so the tests measure progress by how many posts
// the server has seen.
constexpr const char* kChoose = "games/fiddlewort/feature_choose.php";
constexpr const char* kFreeSpin = "games/fiddlewort/feature_spin.php";

TEST(FiddlewortURLs, EachRequestTypeHasItsFileInItsRowsFolderAndNothingElseHasOne) {
  ExpectThePlainAndJackpotURLTables<GameNetwork, GameNetworkVIP>("fiddlewort", {"Spin", "", std::nullopt});
}

TEST(FiddlewortLockIn, ASpinPastTheLastSoundPlaysTheLastAndAChoiceNotNamedForAPatternIndexesNothing) {
  platform::Engine::Reset();
  platform::GameObject* go = platform::GameObject::Create("Handler");
  auto* handler = go->AddComponent<EventHandler>();
  // Each slot's clip carries its own index in its name, so the cases below can tell which slot
  // LockInSound picked.
  for (std::size_t i = 0; i < handler->lockInSounds.size(); ++i)
    handler->lockInSounds[i] = platform::MakeAudioClip("lock" + std::to_string(i), 0.5f);
  const struct {
    int locked;
    const char* clip;
  } cases[] = {{0, "lock0"}, {3, "lock3"}, {4, "lock3"}, {11, "lock3"}, {-1, "lock0"}};
  // The count is held within the slots: 4 and 11 both give lock3, the last one, and -1 gives
  // lock0.
  for (const auto& c : cases) EXPECT_EQ(handler->LockInSound(c.locked)->name, c.clip) << c.locked;
  // The pattern a choice's parent names: its last character 1 to 5.
  const struct {
    const char* parent;
    int index;
  } names[] = {{"Choice1", 0},  {"Choice3", 2}, {"Choice5", 4}, {"Choice6", -1},
               {"Choice0", -1}, {"Choice", -1}, {"", -1}};
  // ChoiceIndex reads the parent's name, not the tapped object's own, so each case hangs a Button
  // under a named parent. "Choice3" gives 2, while 0, 6 or a missing digit gives -1.
  for (const auto& n : names) {
    platform::GameObject* parent = platform::GameObject::Create(n.parent);
    platform::GameObject* choice = platform::GameObject::Create("Button");
    choice->GetTransform().SetParent(&parent->GetTransform());
    EXPECT_EQ(FeatureDialog::ChoiceIndex(*choice), n.index) << n.parent;
  }
  platform::Engine::Reset();
}

class Fiddlewort : public LateFeatureFixture<FeatureDialog> {
 protected:
  Fiddlewort() : LateFeatureFixture("fiddlewort.bundle", "fiddlewort", "Fiddlewort") {}
  // Run it first in each test and again after Restart, since fw and game are pointers into the
  // running client.
  void Open() {
    OpenMachines();
    fw = dynamic_cast<GameNetworkVIP*>(net);
    game = dynamic_cast<Gameplay*>(controller);
    ASSERT_TRUE(fw && game);
  }
  static FeatureDialog* Dialog() { return TheDialog(); }
  /// Scripts the trigger, presses spin and waits until the choices take taps.
  void ToTheChoice() {
    // The answer has to be scripted before the tap that requests it.
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    // The dialog can exist before its choices take taps, so both conditions are needed.
    ASSERT_TRUE(RunGame([] { return Dialog() && Dialog()->PickOpen(); }, 60)) << "the dialog's choices";
  }
  /// Taps the choice object of pattern `index`.
  static bool Choose(int index) {
    // Returns false when no dialog is open or the tap does not get through, which lets a test
    // expect a refused tap. The index is zero-based and not range-checked.
    FeatureDialog* d = Dialog();
    return d && Tap(d->buttons[static_cast<std::size_t>(index)].Get());
  }
  /// Pattern groups shown on the game screen: one flag per group (all of its objects active).
  std::vector<bool> PatternsShown() const {
    std::vector<bool> out;
    for (const auto& group : game->luckyFeatureObjects) {
      // An empty group counts as not shown, and a single missing or inactive object clears its
      // group's flag. A half-shown group therefore reads the same as a hidden one.
      bool on = !group.items.empty();
      for (const auto& h : group.items) on = on && h.Get() && h.Get()->ActiveSelf();
      out.push_back(on);
    }
    return out;
  }
  bool FreeAtRest() const { return !free->Spinning() && AtRest(); }
  /// A scripted free spin's answer on the free games' strips, with these sticky wilds.
  Json Free(const Json& subs, int left) const {
    const std::vector<std::string> reels = file["feature"]["reelsets"][0]["reels"].get<std::vector<std::string>>();
    // The five stops bring up five different symbols, none of them W, so a wild seen at an
    // expected cell comes from wild_subs and not from the strips.
    Json part = SpinPart(reels, Stops(file, reels, "AKQJT"), 0);
    part["wild_subs"] = subs;
    // The feature is fixed at three spins, with both counts sent as strings: left 2 gives
    // spins_done "1", left 0 gives "3".
    part["feature"] = {
        {"feature_id", "scripted"}, {"spins_left", std::to_string(left)}, {"spins_done", std::to_string(3 - left)}};
    return Json{{"data", {{"res", part}}}};
  }

  GameNetworkVIP* fw = nullptr;
  Gameplay* game = nullptr;
};

TEST_F(Fiddlewort, BothMachinesOfTheShippedScenePlayTheServersSymbolsLinesAndTables) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  for (Reelset* r : {base, free}) {
    SCOPED_TRACE(r->GetGameObject().Name());
    ExpectSymbolsMatchTheServer(r);
    auto* payouts = r->GetGameObject().GetComponent<HVEngine::Reelsets::PayoutManager>();
    auto* table = r->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>();
    // Checked before GetPayout below uses activePayout as its index.
    ASSERT_LT(static_cast<std::size_t>(payouts->activePayout), payouts->payouts.size())
        << "the server's table, also on the machine not shown yet";
    // Five of a kind is asked for by count, 5, but sits at index 4 in the file's zero-based list.
    EXPECT_EQ(payouts->GetPayout(payouts->activePayout, table->GetSymbolID("FIDDLE"), 5),
              file["paytables"]["base"]["FIDDLE"][4].get<double>());
  }
  EXPECT_TRUE(base->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(free->GetGameObject().ActiveInHierarchy());
  ExpectTheShippedScenesTypesAndEvents();
  ASSERT_EQ(game->luckyFeatureObjects.size(), 5u);
}

TEST_F(Fiddlewort, AChoiceIsPostedOnceShowsItsSpinsAndTheDialogClosesOnlyAfterTheAnswerAndTheBackwardsClip) {
  Open();
  ToTheChoice();
  FeatureDialog* d = Dialog();
  EXPECT_EQ(HVSharedData::freeGames, 14) << "the trigger's count";
  // The handle turns null once the dialog is destroyed, so it can be tested after the close, when
  // the raw pointer d must no longer be used.
  const platform::Handle<FeatureDialog> dialog(d);
  ASSERT_TRUE(Choose(2));  // the parent named "...3"
  EXPECT_EQ(HVSharedData::freeGames, 14) << "bottom_row's own count, shown until the free spins' answers";
  EXPECT_FALSE(Choose(3)) << "one tap counts: the colliders are off";
  EXPECT_EQ(GameNetworkVIP::featureChoice, 2);
  ASSERT_TRUE(RunGame([] { return Count(kChoose) == 1; }, 5));
  // The zero-based choice 2 goes out as the pattern's name, not as a number.
  EXPECT_EQ(Field(kChoose, "feature_type"), "bottom_row");
  // The fallback makes a missing id fail the comparison instead of reading an empty optional.
  EXPECT_EQ(Field(kChoose, "feature_id"), HVEngine::Gameplay::BaseGameNetwork::featureID.value_or("?"));
  // The answer arrives first and sets choiceSent; the dialog must outlive it until its clip is
  // done, and no free spin may go out in between.
  ASSERT_TRUE(RunGame([d] { return d->choiceSent; }, 5));
  EXPECT_TRUE(dialog.Get()) << "the clip still plays backwards";
  EXPECT_EQ(Count(kFreeSpin), 0);
  ASSERT_TRUE(RunGame([&] { return !dialog.Get(); }, 5));
  EXPECT_EQ(PatternsShown(), (std::vector<bool>{false, false, true, false, false}));
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 10)) << "the first free spin follows the close";
  EXPECT_TRUE(free->GetGameObject().ActiveInHierarchy());
  ASSERT_TRUE(RunGame([&] { return FreeAtRest(); }, 30));
  EXPECT_EQ(free->reelIDs, Ids(file["feature"]["reelsets"][0]));
  EXPECT_EQ(HVSharedData::freeGames, 13) << "the server's count from its first answer";
  EXPECT_EQ(Count(kChoose), 1);
}

TEST_F(Fiddlewort, ARefusedChoiceBringsTheChoicesBackAndTheNextTapIsTaken) {
  Open();
  ToTheChoice();
  const std::optional<std::string> id = HVEngine::Gameplay::BaseGameNetwork::featureID;
  // A wrong feature id makes the server refuse the choice. The real one is kept in id and put back
  // before the second tap.
  HVEngine::Gameplay::BaseGameNetwork::featureID = "not-this-one";
  platform::LogCapture log;
  ASSERT_TRUE(Choose(3));
  // Pattern 3's own count shows at the tap, before the server has answered, so the refusal has to
  // undo it.
  EXPECT_EQ(HVSharedData::freeGames, 16);
  ASSERT_TRUE(RunGame([] { return Dialog()->PickOpen(); }, 20)) << "the choices come back";
  EXPECT_TRUE(log.Contains("did not take the pattern choice")) << log.Text();
  EXPECT_EQ(HVSharedData::freeGames, 14) << "the count before the tap";
  EXPECT_FALSE(Dialog()->choiceSent);
  HVEngine::Gameplay::BaseGameNetwork::featureID = id;
  ASSERT_TRUE(Choose(1));
  ASSERT_TRUE(RunGame([] { return !Dialog(); }, 10));
  EXPECT_EQ(Field(kChoose, "feature_type"), "middle_row");
  EXPECT_EQ(PatternsShown(), (std::vector<bool>{false, true, false, false, false}));
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 10));
}

TEST_F(Fiddlewort, StickyWildsLockOnTheirCellsAndEachFreeSpinShowsTheAnswersWilds) {
  Open();
  // Three free spins: one wild, then a second, then a third whose symbol the game does not know.
  const Json a = {{"0", 1}, {"1", 0}, {"2", "W"}}, b = {{"0", 3}, {"1", 2}, {"2", "W"}},
             bad = {{"0", 4}, {"1", 1}, {"2", "ZZ"}};
  // Scripted before the choice, because the first free spin follows the dialog's close without
  // another tap. Each answer repeats the earlier wilds and adds one.
  ScriptAnswers(kFreeSpin, Json::array({Free({{"x", a}}, 2), Free({{"x", a}, {"y", b}}, 1),
                                        Free({{"x", a}, {"y", b}, {"z", bad}}, 0)}));
  ToTheChoice();
  ASSERT_TRUE(Choose(0));
  auto* handler = free->GetGameObject().GetComponent<EventHandler>();
  ASSERT_TRUE(handler && handler->hasSubs);
  const int wild = free->GetGameObject().GetComponent<HVEngine::Reelsets::SymbolManager>()->GetSymbolID("W");
  platform::LogCapture log;
  // While spin n turns, locked and sticky still describe answer n-1; wilds are the cells after it
  // lands. Spin 2 turns with 1 held at reel 1, row 0, then lands with reel 3, row 2 added. Spin 3
  // adds only the unknown symbol, so its cells stay the same.
  const struct {
    int locked, sticky;
    std::vector<std::pair<int, int>> wilds;
  } spins[] = {{0, 0, {{1, 0}}}, {1, 1, {{1, 0}, {3, 2}}}, {2, 2, {{1, 0}, {3, 2}}}};
  for (int spin = 1; spin <= 3; ++spin) {
    SCOPED_TRACE(spin);
    const auto& want = spins[spin - 1];
    // Waiting for the post and for turning reels catches the handler before this spin's wilds are
    // on show.
    ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == spin && free->Spinning(); }, 60));
    EXPECT_EQ(handler->lockedInCount, want.locked) << "every entry of the last answer";
    EXPECT_EQ(static_cast<int>(handler->stickyWilds.size()), want.sticky) << "held while the reels turn";
    for (const auto& sub : handler->stickyWilds) EXPECT_GE(free->GetOverlayCount(sub.reel), 1);
    ASSERT_TRUE(RunGame([&] { return !free->Spinning(); }, 60));
    EXPECT_EQ(free->reelIDs, Ids(file["feature"]["reelsets"][0]));
    for (const auto& [reel, row] : want.wilds) EXPECT_EQ(free->GetSymbolID(reel, row), wild) << reel << "," << row;
    EXPECT_NE(free->GetSymbolID(4, 1), wild) << "an unknown symbol is skipped";
  }
  EXPECT_TRUE(log.Contains("unknown symbol \"ZZ\"")) << log.Text();
  EXPECT_EQ(HVSharedData::freeGames, 0);
  ASSERT_TRUE(fw->wildSubs);
  // The network keeps all three entries of the last answer, including the one that was skipped on
  // the reels.
  EXPECT_EQ(fw->wildSubs->size(), 3u);
}

TEST_F(Fiddlewort, ARestartAtTheChoiceChoosesAgainAndOneMidFeatureResumesOnTheSecondMachine) {
  Open();
  ToTheChoice();
  Restart();
  Open();
  ASSERT_TRUE(RunGame([] { return Dialog() && Dialog()->PickOpen(); }, 60)) << "the choice again";
  ASSERT_TRUE(Choose(4));
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 3 && FreeAtRest(); }, 120));
  ASSERT_TRUE(fw->wildSubs);
  // Kept by value, since fw points to a new network object after the restart.
  const std::size_t wilds = fw->wildSubs->size();

  Restart();
  // The choice is static, so it could outlive the restart. Zeroing it means the 4 expected below
  // can only come from the resume.
  GameNetworkVIP::featureChoice = 0;  // a stale choice the resume must replace
  Open();
  ExpectTheOpenFeatureOnTheSecondMachine();
  EXPECT_EQ(GameNetworkVIP::featureChoice, 4);
  EXPECT_EQ(PatternsShown(), (std::vector<bool>{false, false, false, false, true}));
  ASSERT_TRUE(fw->wildSubs);
  EXPECT_EQ(fw->wildSubs->size(), wilds) << "the open feature's wilds";
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 4; }, 60)) << "the free spins go on";
  ASSERT_TRUE(RunGame([] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 400));
  // The server's count spans both clients: three spins before the restart and thirteen after it.
  EXPECT_EQ(Count(kFreeSpin), 16);
}

}  // namespace
}  // namespace fiddleworttest
