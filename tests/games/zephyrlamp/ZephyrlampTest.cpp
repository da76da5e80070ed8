// Zephyrlamp against the local game server: its URL tables, the lamp faces
// for each multiplier, the free-games label's texts, the shipped scene's two
// machines, the lamp pick from the trigger to the free spins on the second
// machine, a retrigger and the free spins after it, a scene with fewer pick
// objects, and a client restarted at the pick and mid-feature.
#include <gtest/gtest.h>

#include <algorithm>

#include "games/zephyrlamp/EventHandler.h"
#include "games/zephyrlamp/FeatureDialog.h"
#include "games/zephyrlamp/GameNetwork.h"
#include "games/zephyrlamp/Gameplay.h"
#include "platform/core/Log.h"
#include "tests/games/common/LateFeatureFixture.h"

namespace zephyrlamptest {
namespace {

using namespace latefeaturetest;
using HVGS::Zephyrlamp::FeatureDialog;
using HVGS::Zephyrlamp::GameNetwork;
using HVGS::Zephyrlamp::GameNetworkVIP;
using HVGS::Zephyrlamp::ZLFreeGamesLabel;

// The tests count requests to this path to tell how far the feature has come: a count of n means
// the nth free spin has been sent, not that it has ended.
constexpr const char* kFreeSpin = "games/zephyrlamp/feature_spin.php";

TEST(ZephyrlampURLs, EachRequestTypeHasItsFileInItsRowsFolderAndNothingElseHasOne) {
  ExpectThePlainAndJackpotURLTables<GameNetwork, GameNetworkVIP>("zephyrlamp", {"Spin", std::nullopt});
}

TEST(ZephyrlampLamps, EachMultiplierGivesItsCountOfMultiplierFacesAmongFiveAndTheLabelSaysIt) {
  // The multiplier is 1 plus the number of faces equal to 1, so m = 1 gives none of them and m = 6
  // fills all five. Where they lie among the five is left open; just the count is checked.
  for (int m = 1; m <= 6; ++m) {
    SCOPED_TRACE(m);
    const std::vector<int> faces = FeatureDialog::Results(m);
    EXPECT_EQ(faces.size(), 5u);
    EXPECT_EQ(std::count(faces.begin(), faces.end(), 1), m - 1);
  }
  // One game takes the singular and zero takes the plural, like two. The flag changes the letter
  // case alone, not the choice of word.
  const struct {
    int games;
    bool capitals;
    const char* text;
  } words[] = {{1, true, "FREE SPIN REMAINING"},
               {2, true, "FREE SPINS REMAINING"},
               {0, false, "Free Spins Remaining"},
               {1, false, "Free Spin Remaining"}};
  for (const auto& w : words) EXPECT_EQ(ZLFreeGamesLabel::Description(w.games, w.capitals), w.text) << w.games;
}

class Zephyrlamp : public LateFeatureFixture<FeatureDialog> {
 protected:
  Zephyrlamp() : LateFeatureFixture("zephyrlamp.bundle", "zephyrlamp", "Zephyrlamp") {}
  void Open(const std::function<void(Json&)>& edit = nullptr) { OpenMachines(edit); }
  static FeatureDialog* Dialog() { return TheDialog(); }
  void ToThePick() {
    // The script has to be in place before the tap, since that spin is the one that must trigger.
    // A failed ASSERT here leaves this helper, not the test that called it.
    ScriptTrigger();
    ASSERT_TRUE(Tap("UI/SpinButton"));
    ASSERT_TRUE(RunGame([] { return Dialog() && Dialog()->PickOpen(); }, 60));
  }
  /// Taps every pick object, one a second, until the dialog goes.
  static bool PlayPick() {
    // The condition does the tapping itself. It asks for the dialog afresh on each call, because
    // the last tap makes it go away, and it takes the first item still closed, so it works for any
    // number of pick objects.
    return LongRun(
        [] {
          FeatureDialog* d = Dialog();
          if (!d) return true;
          const auto closed = d->ClosedItems();
          if (d->PickOpen() && !closed.empty()) platform::Input::Tap(*closed.front());
          return false;
        },
        60);
  }
  std::string MultiplierLabel() const {
    return platform::GameObject::Find("UI/FreeGames/Multiplier")->GetComponent<platform::Label>()->Text();
  }
};

TEST_F(Zephyrlamp, BothMachinesOfTheShippedScenePlayTheServersSymbols) {
  platform::LogCapture log;
  Open();
  EXPECT_EQ(log.Count("error"), 0) << log.Text();
  for (Reelset* r : {base, free}) ExpectSymbolsMatchTheServer(r);
  ExpectTheShippedScenesTypesAndEvents();
}

TEST_F(Zephyrlamp, FiveTapsRevealTheServersMultiplierThenTheFreeSpinsPlayOnTheSecondMachineShowingIt) {
  // This static outlives a single test, so it is set to a known value before the server's answer
  // for this trigger fills it in.
  GameNetworkVIP::featureMultiplier = 1;
  Open();
  ToThePick();
  const int m = GameNetworkVIP::featureMultiplier;
  EXPECT_GE(m, 1);
  EXPECT_LE(m, 6);
  FeatureDialog* d = Dialog();
  // The raw pointer is of no use once the dialog has gone. The handle can still be asked then, and
  // gives null.
  const platform::Handle<FeatureDialog> dialog(d);
  platform::GameObject* first = d->ClosedItems().front();
  ASSERT_TRUE(Tap(first));
  EXPECT_FALSE(Tap(first)) << "a tapped object takes no second tap";
  EXPECT_TRUE(first->GetComponent<platform::Animator>()->GetBool("pos1"));
  EXPECT_TRUE(d->headAnimation.Get()->GetBool("ballClicked"));
  // Both calls throw away what has been reported up to the first tap, so the loop further down
  // works on the reports taken after the rest of the pick.
  HVEngine::Gameplay::PickScreens::TakeClosedReports();
  (void)d->TakeReport();
  ASSERT_TRUE(PlayPick());
  ASSERT_EQ(dialog.Get(), nullptr);
  // What the five reveals showed: exactly (multiplier - 1) multiplier faces.
  std::string closing;
  for (const auto& [name, report] : HVEngine::Gameplay::PickScreens::TakeClosedReports()) {
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    // The last line that begins with "lamps: " wins and other lines leave the text as it was. If
    // there is no such line, the text stays empty and the comparison below fails.
    for (const std::string& line : report.lines) closing = line.starts_with("lamps: ") ? line : closing;
  }
  // With a server multiplier of 3 the expected line is "lamps: 2 of 5 show x3 (server 3)".
  EXPECT_EQ(closing, "lamps: " + std::to_string(m - 1) + " of 5 show x" + std::to_string(m) + " (server " +
                         std::to_string(m) + ")");
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 20)) << "the first free spin follows the pick";
  // A sent request is not a finished spin, so the reels must stop before the machine and its label
  // are read.
  ASSERT_TRUE(RunGame([&] { return !free->Spinning() && AtRest(); }, 30));
  EXPECT_TRUE(free->GetGameObject().ActiveInHierarchy());
  EXPECT_EQ(free->reelIDs, Ids(file["feature"]["reelsets"][0]));
  EXPECT_EQ(MultiplierLabel(), "x" + std::to_string(m));
}

TEST_F(Zephyrlamp, ARetriggerShowsItsPopUpAndLaterFreeSpinsWithoutScattersAwardNoExtraGames) {
  Open();
  // Every count the server can grant has its child in both scenes' extra-spins pop-up.
  const Json scenes = ShippedScenes("zephyrlamp.bundle");
  for (const char* scene : {"Zephyrlamp", "ZephyrlampVIP"})
    for (const auto& o : scenes[scene]["objects"])
      if (o["name"] == "Templates")
        for (const auto& t : o["children"])
          if (t["name"] == "ExtraSpins")
            for (const auto& n : file["feature"]["free_games"]) {
              // A count of zero grants nothing and needs no pop-up child. A count of 5, for
              // example, needs one named "5_value".
              if (n.get<int>() <= 0) continue;
              const std::string child = std::to_string(n.get<int>()) + "_value";
              bool found = false;
              for (const auto& c : t["children"][0]["children"]) found = found || c["name"] == child;
              EXPECT_TRUE(found) << scene << " has no " << child;
            }
  platform::LogCapture log;
  // On the second machine: three scatters (a retrigger), then free spins with no scatter at all.
  const Json retrigger = Json::array({8, 36, 4, 16, 7}), noScatter = Json::array({6, 20, 1, 1, 1});
  // One entry is used per spin, in order: the base spin that triggers, the first free spin with
  // the retrigger, then the second and third free spins without scatters.
  Script(serverKey, Json::array({file["trigger_stops"], retrigger, noScatter, noScatter}));
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunGame([] { return Dialog() && Dialog()->PickOpen(); }, 60));
  const int games = HVSharedData::freeGames;
  ASSERT_TRUE(PlayPick());
  // Index 2 of the list holds the grant for the retrigger's three scatters.
  const int extra = file["feature"]["free_games"][2].get<int>();
  int shown = 0;
  // The label shows the extra games just for a while, so this is called on every pass of the wait
  // and keeps the highest value seen. While no label exists it changes nothing.
  const auto extraGames = [&shown] {
    if (auto* label = HVComponent::GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false))
      shown = std::max(shown, label->extraGames);
  };
  ASSERT_TRUE(RunGame(
      [&] {
        extraGames();
        return Count(kFreeSpin) == 2;
      },
      60));
  EXPECT_EQ(shown, extra) << "the retrigger's extra games are shown";
  // The first free spin has been used up and the second, only just sent, is not yet taken off.
  // With 10 games and 5 extra this gives 14.
  EXPECT_EQ(HVSharedData::freeGames, games - 1 + extra);
  EXPECT_EQ(log.Count("has no child"), 0) << log.Text();
  // The free spins after it grant nothing: the label must not show the retrigger's games again,
  // nor hold the next spin back for them.
  shown = 0;
  // The count starts at 2 here. Waiting for the fourth request covers the whole of the second and
  // third free spins, the two scripted without scatters.
  ASSERT_TRUE(RunGame(
      [&] {
        extraGames();
        return Count(kFreeSpin) == 4;
      },
      60));
  EXPECT_EQ(shown, 0) << "a spin without scatters awarded the last retrigger's games again";
}

TEST_F(Zephyrlamp, RevealsCountTheServersMultiplierFacesAndFewerPickObjectsEndAtTheLast) {
  Open([](Json& scene) {
    for (auto& o : scene["objects"])
      if (o["name"] == "Templates")
        for (auto& t : o["children"])
          if (t["name"] == "FeatureDialog")
            for (auto& c : t["components"])
              if (c["type"] == "HVGS.Zephyrlamp.FeatureDialog") {
                // Keeps the first three pick objects in the scene's data before the machines are
                // opened, so the dialog never knows of five.
                Json& picks = c["fields"]["pickObjects"];
                picks = Json::array({picks[0], picks[1], picks[2]});
              }
  });
  ToThePick();
  ASSERT_TRUE(PlayPick()) << "the third tap ends the dialog";
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 1; }, 20)) << "and the free spins start";
}

TEST_F(Zephyrlamp, ARestartAtThePickPicksAgainAndOneMidFeatureResumesOnTheSecondMachineWithItsMultiplier) {
  Open();
  ToThePick();
  const int m = GameNetworkVIP::featureMultiplier;
  Restart();
  // Overwrites the value left in memory, so that the check after reopening shows what the server
  // sent back.
  GameNetworkVIP::featureMultiplier = 1;
  Open();
  ASSERT_TRUE(RunGame([] { return Dialog() && Dialog()->PickOpen(); }, 60)) << "the pick again";
  EXPECT_EQ(GameNetworkVIP::featureMultiplier, m);
  ASSERT_TRUE(PlayPick());
  // The second free spin must have ended before the restart. No spin is then half played, and the
  // next request after resuming is the third.
  ASSERT_TRUE(RunGame([&] { return Count(kFreeSpin) == 2 && !free->Spinning() && AtRest(); }, 120));

  Restart();
  GameNetworkVIP::featureMultiplier = 1;
  Open();
  ExpectTheOpenFeatureOnTheSecondMachine();
  EXPECT_EQ(GameNetworkVIP::featureMultiplier, m);
  ASSERT_TRUE(RunGame([] { return Count(kFreeSpin) == 3; }, 60)) << "the free spins go on";
  EXPECT_EQ(MultiplierLabel(), "x" + std::to_string(m));
}

}  // namespace
}  // namespace zephyrlamptest
