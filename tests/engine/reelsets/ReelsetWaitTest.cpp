// The scene flow's walks over reelsets and its wait for the reels to stop.
#include <string>
#include <vector>

#include "ReelsetFixture.h"
#include "engine/core/HVSharedMethods.h"

namespace HVEngine::Reelsets {
namespace {

class ReelsetWait : public testing::ReelsetTestBase {
 protected:
  int Visits(const std::vector<Reelset*>& list, bool keepGoing = true) {
    int n = 0;
    HVSharedMethods::ForEachReelset(list, [&n, keepGoing](Reelset*) {
      ++n;
      return keepGoing;
    });
    return n;
  }
  void SpinAll(float amount) {
    for (int r = 0; r < static_cast<int>(reelset->reels.size()); ++r) reelset->Spin(r, amount, true, false);
  }
};

TEST_F(ReelsetWait, WalksSkipWhatCannotPlayAndStopWhenAsked) {
  ASSERT_TRUE(Build());
  EXPECT_EQ(Visits({nullptr, reelset, nullptr}), 1);
  EXPECT_EQ(Visits({reelset, reelset}, false), 1);  // false ends the walk
  reelset->SetIsInactive(true);
  EXPECT_EQ(Visits({reelset}), 0);
  reelset->SetIsInactive(false);
  machine->SetActive(false);
  EXPECT_EQ(Visits({reelset}), 0);
  machine->SetActive(true);
  HVComponent::SafeDestroy(machine);
  EXPECT_EQ(Visits({reelset}), 0);  // gone in the same frame
}

TEST_F(ReelsetWait, WaitsUntilTheReelsLandAndNoLongerThanItsLimit) {
  ASSERT_TRUE(Build());
  Reelset* r = reelset;
  HVSharedData::GetAllReelsets = [r] { return std::vector<Reelset*>{r}; };
  auto* host = platform::GameObject::Create("Host")->AddComponent<HVComponent>();

  SpinAll(6);
  const platform::TaskHandle wait = host->StartTask(HVSharedMethods::WaitForReelsets());
  EXPECT_TRUE(platform::Engine::IsTaskRunning(wait));
  while (reelset->Spinning()) {
    EXPECT_TRUE(platform::Engine::IsTaskRunning(wait));
    Step();
  }
  platform::Engine::Tick(0);
  EXPECT_FALSE(platform::Engine::IsTaskRunning(wait));

  // A reelset that does not stop keeps nobody waiting past the limit.
  HVSharedMethods::reelsetWaitLimit = 2;
  SpinAll(100000);
  platform::LogCapture log;
  const platform::TaskHandle endless = host->StartTask(HVSharedMethods::WaitForReelsets());
  platform::Engine::RunFor(1.9);
  EXPECT_TRUE(platform::Engine::IsTaskRunning(endless));
  platform::Engine::RunFor(0.2);
  EXPECT_FALSE(platform::Engine::IsTaskRunning(endless));
  EXPECT_TRUE(reelset->Spinning());
  EXPECT_TRUE(log.Contains("The reels still spin after 2 s")) << log.Text();

  // Destroyed while waited for: the wait ends, nothing dangles.
  const platform::TaskHandle destroyed = host->StartTask(HVSharedMethods::WaitForReelsets());
  HVComponent::SafeDestroy(machine);
  platform::Engine::Tick(0);
  platform::Engine::Tick(0);
  EXPECT_FALSE(platform::Engine::IsTaskRunning(destroyed));
}

TEST_F(ReelsetWait, AStripThatCannotBeMergedReturnsToTheLobby) {
  ASSERT_TRUE(Build());
  // The fixture clears the binding; the scene flow's own is what the app runs with.
  Reelset::returnToLobby = [] { HVSharedMethods::LoadLobby(); };
  HVPlayerPrefs::SetString("reel1", "Q,Q");
  HVSharedData::playerBalance.SetValue(500.0);
  reelset->MergeWithReelIDs("1");
  EXPECT_EQ(HVSharedData::playerBalance.Value(), 0.0010000000474974513);
  EXPECT_EQ(HVSharedData::CurrentClientState, "lobby");
}

}  // namespace
}  // namespace HVEngine::Reelsets
