#pragma once
// Rosewyn's controller, spin button and screens holder. The free games play
// on four reelsets whose wins stay in their own counters; the hearts pick
// opens when they start. At their end the counted reelsets are paid: all four
// at once when four count, else the win-selection screen pays the counted
// ones; the second end call hands back to normal play. A resumed feature
// puts each reelset back with its strips, stops and counter, and holds the
// counters out of the player's win so that nothing is paid twice.
// Main thread only.
#include <string>

#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "games/rosewyn/RWNetwork.h"

namespace HVGS::Rosewyn {

class RWHeartsFeature;
class RWWinSelection;
class RWEventHandler;

class RWScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(RWScreens, "HVGS.Rosewyn.RWScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<RWScreens>& t);
  platform::Handle<RWHeartsFeature> heartsFeature;
  platform::Handle<RWWinSelection> winSelectionScreen;
};

using RWGameplayBase = HVEngine::Gameplay::DefaultGameplay<RWScreens, RWNetwork>;

class RWGameplay : public RWGameplayBase {
  HV_COMPONENT_NAMED(RWGameplay, "HVGS.Rosewyn.RWGameplay", RWGameplayBase)

 public:
  static void Describe(platform::TypeBuilder<RWGameplay>& t);

  // Set in the scene.
  platform::Handle<HVEngine::Gameplay::HVPlayerWin> normalCounter, featureCounter;
  /// Holds the counted-reelset indicators "On_2" ... "Off_4".
  platform::Handle<platform::GameObject> extraReelsetsContainer;

  /// The ending feature's counted payout is made; the next end call is the final one.
  bool winsDiscarded = false;

  bool WinCounterCompleted() override;
  void BeforeInitFeature() override;
  /// Opens the hearts pick.
  void StartFeature() override;
  void ResumeFeature() override;
  void DeactivateFeature() override;

  /// Shows "On_n" and hides "Off_n" for n = 2..4 up to `counted`, the other way about beyond.
  void ShowCountedIndicators(int counted);
  /// The handler of a reelset, or null.
  static RWEventHandler* HandlerOf(Reelset* reelset);
  /// The sum of the reelset counters (index >= 0, active, with a storage); with
  /// `countedOnly` only those whose index the server counted.
  static double CounterSum(bool countedOnly);
  /// True while the win-selection screen exists (a spin-button condition).
  static bool CheckDone();

 private:
  platform::Task DelayedDeactivateFeature();
};

class RWSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<RWGameplay> {
  HV_COMPONENT_NAMED(RWSpinReelset, "HVGS.Rosewyn.RWSpinReelset", HVEngine::Gameplay::BaseSpinReelset<RWGameplay>)

 protected:
  /// A press on the feature dialog only closes it.
  void OnSpin() override;
};

}  // namespace HVGS::Rosewyn
