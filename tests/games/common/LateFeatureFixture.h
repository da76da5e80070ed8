#pragma once
// The checks every game with the delayed feature start on its second
// reelset passes against the local game server: the URL tables of its plain
// and jackpot rows, its shipped scenes, and a feature resumed mid-way on the
// second machine. A game's test names its bundle, rows and scene.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/games/ShippedGameFixture.h"

namespace latefeaturetest {

using namespace shippedgame;

/// Each request type has its file in the folder of its row, plain and jackpot
/// ("<plain>_vip"), and each row binds its table; the types in `none` have none.
template <class Plain, class Vip>
void ExpectThePlainAndJackpotURLTables(const std::string& plain,
                                       const std::vector<std::optional<std::string_view>>& none) {
  const std::string vip = plain + "_vip";
  const std::pair<const char*, const char*> files[] = {
      {"start_session", "game_session.php"}, {"spin", "spin.php"},
      {"feature_spin", "feature_spin.php"},  {"feature_choose", "feature_choose.php"},
      {"paytable", "paytable.php"},          {"awards", "get_awards.php"},
      {"gamble_spin", "spin_gamble.php"},    {"gamble_finish", "spin_gamble_finish.php"},
  };
  platform::Engine::Reset();
  Network::GameInfo::Data.reset();
  HVGS::HVGameInfoBuilder::Build();
  const auto expect = [&](std::optional<std::string_view> type, const std::optional<std::string>& inPlain,
                          const std::optional<std::string>& inVip) {
    SCOPED_TRACE(std::string(type.value_or("(null)")));
    EXPECT_EQ(Plain::GameURLSS(type), inPlain);
    EXPECT_EQ(Vip::GameURLSS(type), inVip);
    EXPECT_EQ(Network::GameInfo::GetGameURL(plain, type), inPlain) << "the row binds the module's table";
    EXPECT_EQ(Network::GameInfo::GetGameURL(vip, type), inVip);
  };
  for (const auto& [type, file] : files) expect(type, "games/" + plain + "/" + file, "games/" + vip + "/" + file);
  for (const auto& type : none) expect(type, std::nullopt, std::nullopt);
  Network::GameInfo::Data.reset();
}

template <class Dialog>
class LateFeatureFixture : public ShippedGameFixture {
 protected:
  LateFeatureFixture(std::string bundleName, std::string rowKey, std::string sceneName)
      : gameBundle(std::move(bundleName)), gameKey(std::move(rowKey)), gameScene(std::move(sceneName)) {}

  /// The game with its base machine and the free games' machine.
  void OpenMachines(const std::function<void(Json&)>& edit = nullptr) {
    OpenGame(gameBundle, gameKey, gameScene, edit);
    base = ReelsetAt(0);
    free = ReelsetAt(1);
    ASSERT_TRUE(base && free);
  }
  static Dialog* TheDialog() { return HVComponent::GetInstance<Dialog>(false); }
  /// The strip ids of a reelset of the game file, as a reelset holds them.
  static std::string Ids(const Json& reelset) {
    std::string ids;
    for (const auto& id : reelset["reels"]) ids += (ids.empty() ? "" : ",") + id.get<std::string>();
    return ids;
  }
  /// The shipped scenes, plain and jackpot with their loaders, name only known
  /// types and every clip event has a receiver.
  void ExpectTheShippedScenesTypesAndEvents() const {
    std::vector<std::string> types, unbound;
    for (const std::string& s : {gameScene, gameScene + "Loader", gameScene + "VIP", gameScene + "VIPLoader"}) {
      ComponentTypes(ShippedScenes(gameBundle)[s]["objects"], types);
      UnboundEvents(ShippedScenes(gameBundle)[s]["objects"], unbound);
    }
    for (const std::string& t : types) EXPECT_TRUE(platform::TypeInfo::Find(t)) << t;
    EXPECT_TRUE(unbound.empty()) << unbound.front();
  }
  /// Opened after a free spin was played: no dialog, and the open feature's
  /// strips on the second machine beside the base machine's own.
  void ExpectTheOpenFeatureOnTheSecondMachine() const {
    EXPECT_EQ(HVSharedData::lastSpinType, "free");
    EXPECT_FALSE(TheDialog()) << "no pick once a free spin was played";
    EXPECT_TRUE(free->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(free->reelIDs, Ids(file["feature"]["reelsets"][0]))
        << "the open feature's strips go to the second machine";
    EXPECT_EQ(base->reelIDs, Ids(file["base"])) << "the base machine keeps its own";
  }

  std::string gameBundle, gameKey, gameScene;
  Reelset* base = nullptr;
  Reelset* free = nullptr;
};

}  // namespace latefeaturetest
