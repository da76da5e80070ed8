#pragma once
// Shellroll's reel events and gold coins. After a free spin lands, every
// visible cell of symbol 13 gets a gold coin showing its credit from the
// server ("octoprizes", counted reel by reel, top row first) and the cell
// becomes symbol 14; the button stays inactive while the coins show (2 s),
// and the coin that brings the count to 0 hands the spin on to the base end
// of spin, once, whatever else holds the button then. The coins stay on the
// reels until the next spin starts. A landing without pending credits (a
// normal spin) ends at once. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/shellroll/YDGameplay.h"

namespace HVGS::Shellroll {

class YDOctoPrize;

using YDEventHandlerBase = HVEngine::Gameplay::BaseEventHandler<YDGameplay, YDScreens, YDNetwork>;

class YDEventHandler : public YDEventHandlerBase {
  HV_COMPONENT_NAMED(YDEventHandler, "HVGS.Shellroll.YDEventHandler", YDEventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<YDEventHandler>& t);
  /// The symbol that turns into a coin, and the look it takes.
  static constexpr int kCoinSymbol = 13;
  static constexpr int kCoinLook = 14;
  static constexpr const char* kCoinsUpdater = "CheckPendingCoins";

  // Set in the scene.
  platform::Handle<YDOctoPrize> goldCoin;

  /// Symbol 13 is among the landing cells.
  bool hasCoins = false;
  /// Coins whose 2 s display has not ended.
  int pendingCoins = 0;

  bool CheckPendingCoins() const { return pendingCoins > 0; }
  /// The coin placed; null (logged) without a coin template.
  YDOctoPrize* AddGoldCoin(Reelset* reelset, int reel, int row, std::optional<int> credits);
  void ProcessCoins(Reelset* reelset);
  /// A coin's display ended: the last one hands the spin to the base end of spin.
  void CoinDone(Reelset* reelset);

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;

 private:
  void FinishCoins(Reelset* reelset);
};

class YDOctoPrize : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(YDOctoPrize, "HVGS.Shellroll.YDOctoPrize", HVEngine::HVComponent)

 public:
  static constexpr float kShowSeconds = 2;
  /// The reelset the coin sits on.
  platform::Handle<HVEngine::Reelsets::Reelset> r;

  /// Puts the coin over the cell, shows `credits` (nothing without) and starts its 2 s.
  void Place(HVEngine::Reelsets::Reelset* reelset, int reel, int row, std::optional<int> credits);
  /// The label's text; empty without the "Octocoin/Label" child.
  std::string Shown() const;

 private:
  platform::Task SelfDestruct();
};

}  // namespace HVGS::Shellroll
