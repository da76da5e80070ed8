// The server's own news in a game scene (the local server with --news): a
// spin's level-up waits for the reels, holds its bonus out of the shown
// balance, hands it over and is acknowledged with a following request; closed,
// it opens the game it unlocks.
#include <algorithm>

#include "engine/core/HVSharedData.h"
#include "engine/dialogs/HVGameUnlocked.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "platform/ui/Label.h"
#include "tests/games/thornvale/ThornvaleFixture.h"

namespace thornvaletest {
namespace {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;
using HVEngine::Dialogs::HVGameUnlocked;
using HVEngine::Dialogs::HVLevelProgress;

class ThornvaleNews : public ThornvaleFixture {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<GameServer>(
        GameServer::Options{false, {"--timestamp-slack", "864000", "--seed", "21", "--news"}});
  }

  static std::string Text(const char* path) {
    HVLevelProgress* d = HVComponent::GetInstance<HVLevelProgress>(false);
    platform::GameObject* o = d ? d->GetGameObject().FindChild(path) : nullptr;
    auto* label = o ? o->GetComponent<platform::Label>() : nullptr;
    return label ? label->Text() : "<none>";
  }
  /// The created times of the player's messages still on the server.
  static std::vector<std::int64_t> ServerMessages() {
    std::vector<std::int64_t> out;
    const auto state = server->ControlGet("state");
    if (!state) return out;
    for (const auto& p : (*state)["players"])
      if (p.value("player_id", std::string()) == HVSharedData::currentPlayerID.Value().value_or(""))
        for (const auto& t : p["message_times"]) out.push_back(t.get<std::int64_t>());
    return out;
  }
};

TEST_F(ThornvaleNews, ASpinsLevelUpShowsAfterTheReelsStopHandsItsBonusOverAndIsAcknowledged) {
  UseShippedDialogs();
  OpenGame();
  const double bet = HVComponent::GetInstance<HVEngine::PlayerBetLines>(false)->TotalBet();
  // A game listed at level 2 unlocks with it.
  ASSERT_TRUE(server->Control("game", {{"game", "nightmarrow"}, {"min_level", 2}}));
  ASSERT_TRUE(server->Control("player", {{"points", 1000 - bet}}));
  Script("thornvale", Json::array({BaseStops({})}));
  // Every frame: a level-up dialog over moving reels is the fault the gate mends.
  bool overSpinningReels = false;
  const std::uint64_t hook = platform::Engine::AddFrameHook(platform::FramePhase::FrameEnd, [&] {
    if (!AtRest() && HVComponent::InstanceExists<HVLevelProgress>()) overSpinningReels = true;
  });
  ASSERT_TRUE(Tap("UI/SpinButton"));
  ASSERT_TRUE(RunUntil([&] { return normal->Spinning(); }, 5, 0.02));
  ASSERT_TRUE(RunUntil([&] { return HVLevelProgress::progressMsg.has_value(); }, 10, 0.02)) << "claimed at once";
  ASSERT_TRUE(RunUntil([&] { return AtRest(); }, 30, 0.02));
  ASSERT_TRUE(RunUntil([&] { return HVComponent::GetInstance<HVLevelProgress>(false) &&
                                    HVComponent::GetInstance<HVLevelProgress>(false)->msgData.has_value(); },
                       5, 0.02));
  platform::Engine::RemoveFrameHook(hook);
  EXPECT_FALSE(overSpinningReels);
  EXPECT_EQ(HVSharedData::currentLevelID, 2);
  EXPECT_EQ(Text("Container/Label-Level"), "2");
  EXPECT_EQ(Text("Container/Label-Amount"), "2,000");
  const std::int64_t created = HVLevelProgress::progressMsg->Created_Time;
  // The server paid the bonus; the shown balance holds it back until the hand-over.
  const double onServer = ServerBalance();
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), onServer - 2000);
  RunFor(2.2, 0.02);
  EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), onServer);
  // Shown, it is acknowledged by a following request and gone from the server.
  ASSERT_TRUE(RunUntil([&] {
    const auto left = ServerMessages();
    return std::find(left.begin(), left.end(), created) == left.end();
  }, 30, 0.05));
  // The player closes it: the level unlocked nightmarrow, whose tile the game-unlocked pop-up shows.
  HVComponent::GetInstance<HVLevelProgress>(false)->Release();
  ASSERT_TRUE(RunUntil([] { return HVComponent::GetInstance<HVGameUnlocked>(false) != nullptr; }, 5, 0.02));
  ASSERT_TRUE(RunUntil([] { return HVComponent::GetInstance<HVGameUnlocked>(false)->Picture() != nullptr; }, 5, 0.02));
  EXPECT_EQ(HVComponent::GetInstance<HVGameUnlocked>(false)->Picture()->Name(), "nightmarrow");
  EXPECT_EQ(ServerBalance(), HVSharedData::playerBalance.Value());
}

}  // namespace
}  // namespace thornvaletest
