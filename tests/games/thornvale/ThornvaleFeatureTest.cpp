// A Thornvale feature against the local game server, from the trigger to its
// end: the closed reelsets open in order by the server's countdown while the
// spin button waits, anticipation stages show after the marked free games,
// each reelset's wins stay in its counter and join the player's win once at
// the end; a client restarted mid-feature comes back with its open reelsets,
// strips and counters and counts nothing twice.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>

#include "engine/core/HVDeviceID.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "platform/scene/Resources.h"
#include "tests/engine/gameplay/WinOracle.h"
#include "tests/games/thornvale/ThornvaleFixture.h"

namespace thornvaletest {
namespace {

class ThornvaleFeature : public ThornvaleFixture {
 protected:
  void SetUp() override {
    ThornvaleFixture::SetUp();
    UseShippedDialogs();
  }
  static int FreeSpinPosts() { return Count("games/thornvale/feature_spin.php"); }
  int Unlock(int k) const { return file["feature"]["unlock_after"][static_cast<std::size_t>(k)].get<int>(); }
  int Reelsets() const { return static_cast<int>(file["feature"]["reelsets"].size()); }

  /// Scripts a trigger (three scatters: ten free games) and ten free games of
  /// windows without scatters; fills the counters each reelset must end with
  /// (by the independent oracle, counting only the free games it is open in)
  /// and returns the trigger's win.
  double ScriptFeature() {
    auto* panel = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false);
    const double lineBet = panel ? panel->BetValue() : 0;
    const std::vector<std::string> base = Reels(file["base"]);
    const Json trigger = BaseStops({0, 1, 2});
    const double triggerWin = ExpectedWin(file, base, trigger.get<std::vector<int>>(), lineBet, "base");
    const char* windows[] = {"AKQJT", "QQQAK", "JTNAK", "KKKJT", "TNAKQ"};
    Json items = Json::array({trigger});
    counters.assign(static_cast<std::size_t>(Reelsets()), 0.0);
    for (int done = 0; done < 10; ++done) {
      Json item = Json::object();
      for (int k = 0; k < Reelsets(); ++k) {
        const std::vector<std::string> reels = Reels(file["feature"]["reelsets"][static_cast<std::size_t>(k)]);
        const std::vector<int> stops = Stops(file, reels, windows[(done + k) % 5]);
        item[std::to_string(k)] = stops;
        if (Unlock(k) <= done)
          counters[static_cast<std::size_t>(k)] += ExpectedWin(file, reels, stops, lineBet, "feature");
      }
      items.push_back(item);
    }
    Script("thornvale", items);
    return triggerWin;
  }
  double Storage(int k) const {
    auto* h = Feature(k)->GetGameObject().GetComponent<EventHandler>();
    return h && h->winStorage ? h->winStorage->Value() : -1;
  }

  std::vector<double> counters;
};

TEST_F(ThornvaleFeature, ReelsetsOpenByTheCountdownAndTheirWinsJoinThePlayersWinOnceAtTheEnd) {
  OpenGame();
  const double triggerWin = ScriptFeature();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  std::map<int, int> openedAfter;    // reelset -> free games posted when it opened
  std::map<int, double> openedAt;    // reelset -> game time it opened
  std::map<int, double> nextPostAt;  // reelset -> game time of the free game after its opening
  std::map<int, bool> stageShown;    // anticipation stage -> seen
  int posts = 0;
  ASSERT_TRUE(LongRun(
      [&] {
        for (int k = 1; k < Reelsets(); ++k)
          if (!openedAfter.contains(k) && Feature(k)->GetGameObject().ActiveInHierarchy() && game->featurePrepared) {
            openedAfter[k] = FreeSpinPosts();
            openedAt[k] = platform::Time::GameTime();
          }
        if (FreeSpinPosts() != posts) {
          posts = FreeSpinPosts();
          for (const auto& [k, n] : openedAfter)
            if (!nextPostAt.contains(k) && posts == n + 1) nextPostAt[k] = platform::Time::GameTime();
        }
        if (platform::GameObject* effect = game->anticipationObject.Get())
          if (effect->ActiveSelf())
            for (const char* stage : {"Stage3", "Stage6"})
              if (effect->FindChild(stage)->ActiveSelf()) stageShown[stage[5] == '3' ? 3 : 6] = true;
        return HVComponent::InstanceExists<HVFeatureWins>();
      },
      400));
  EXPECT_EQ(FreeSpinPosts(), 10);
  for (int k = 1; k < Reelsets(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(openedAfter.contains(k));
    EXPECT_EQ(openedAfter[k], Unlock(k)) << "opens after the free game its countdown marks";
    if (nextPostAt.contains(k)) {
      EXPECT_GE(nextPostAt[k] - openedAt[k], Gameplay::kOpenSeconds - 0.05);
    }
  }
  EXPECT_TRUE(stageShown[3]) << "after free game 2";
  EXPECT_TRUE(stageShown[6]) << "after free game 5";
  double sum = 0;
  for (double c : counters) sum += c;
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_TRUE(wins);
  ASSERT_TRUE(RunUntil([&] { return wins->CountStarted(); }, 3));
  EXPECT_DOUBLE_EQ(wins->Target(), triggerWin + sum);
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), triggerWin + sum);
  ASSERT_TRUE(RunUntil([&] { return !HVComponent::InstanceExists<HVFeatureWins>(); }, 15));
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 10));
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), ServerBalance());
  EXPECT_TRUE(normal->GetGameObject().ActiveInHierarchy()) << "back on the base game's reelset";
}

TEST_F(ThornvaleFeature, ARestartMidFeatureRestoresOpenReelsetsAndCountersAndCountsNothingTwice) {
  OpenGame();
  const double triggerWin = ScriptFeature();
  ASSERT_TRUE(Tap("UI/SpinButton"));
  const int played = Unlock(1) + 1;  // reelset 1 open, the others not yet
  ASSERT_TRUE(LongRun(
      [&] {
        return FreeSpinPosts() == played && game->HasProcessedSpin() && !Feature(0)->Spinning() &&
               game->activateIndex == -1;
      },
      200));
  std::vector<double> soFar;
  for (int k = 0; k < Reelsets(); ++k)
    soFar.push_back(Feature(k)->GetGameObject().ActiveInHierarchy() ? Storage(k) : 0);

  Restart();
  OpenGame();
  EXPECT_EQ(HVSharedData::lastSpinType, "free");
  for (int k = 0; k < Reelsets(); ++k) {
    SCOPED_TRACE(k);
    const bool open = Unlock(k) < played;
    EXPECT_EQ(Feature(k)->GetGameObject().ActiveInHierarchy(), open);
    EXPECT_EQ(TurnChild(k, "Cover") ? TurnChild(k, "Cover")->ActiveSelf() : !open, !open);
    if (!open) continue;
    EXPECT_DOUBLE_EQ(Storage(k), soFar[static_cast<std::size_t>(k)]);
    std::string ids;
    for (const auto& id : Reels(file["feature"]["reelsets"][static_cast<std::size_t>(k)]))
      ids += (ids.empty() ? "" : ",") + id;
    EXPECT_EQ(Feature(k)->reelIDs, ids);
  }
  EXPECT_DOUBLE_EQ(HVSharedData::playerWin.Value(), triggerWin) << "the counters are held apart";
  ASSERT_TRUE(LongRun([&] { return HVComponent::InstanceExists<HVFeatureWins>(); }, 400));
  EXPECT_EQ(FreeSpinPosts(), 10);
  double sum = 0;
  for (double c : counters) sum += c;
  auto* wins = HVComponent::GetInstance<HVFeatureWins>(false);
  ASSERT_TRUE(RunUntil([&] { return wins->CountStarted(); }, 3));
  EXPECT_DOUBLE_EQ(wins->Target(), triggerWin + sum) << "every win once";
}

}  // namespace
}  // namespace thornvaletest
