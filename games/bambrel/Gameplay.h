#pragma once
// Bambrel's controller, spin button, reel events, screens holder and gamble
// skin. The free games play on four reelsets whose wins stay in their own
// counters. The bonus wheel opens on the press that closes the feature
// dialog; every later free-spin press stops wilds still flying. At the end
// the counted reelsets are paid: all four at once when four count, else the
// end gongs reveal which; the second end call hands back to normal play. A
// resumed feature puts each reelset back with its strips, stops and counter,
// its flying wilds off. Main thread only.
#include <memory>

#include "engine/core/HVSharedValue.h"
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/ui/HVCounter.h"
#include "games/bambrel/GameNetwork.h"

namespace HVGS::Bambrel {

class BMLFeatureGongs;
class BMLWheelFeature;
class EventHandler;

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Bambrel.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t);
  platform::Handle<BMLFeatureGongs> featureEndGongs;
  platform::Handle<BMLWheelFeature> wheelFeature;
};

using GameplayBase = HVEngine::Gameplay::DefaultGameplay<Screens, GameNetwork>;

class Gameplay : public GameplayBase {
  HV_COMPONENT_NAMED(Gameplay, "HVGS.Bambrel.Gameplay", GameplayBase)

 public:
  /// The ending feature's counted payout is made; the next end call is the final one.
  bool winsDiscarded = false;

  void ResumeFeature() override;
  /// Labels, modal and button free, then a press, which opens the wheel.
  void StartFeature() override;
  void DeactivateFeature() override;

  /// True while the end gongs exist (a spin-button condition).
  static bool CheckDone();
  /// The handler of a reelset, or null.
  static EventHandler* HandlerOf(Reelset* reelset);
  /// The sum of the free-games reelsets' counters (active, with a storage);
  /// with `countedOnly` only those the server counted.
  static double CounterSum(bool countedOnly);
  /// What the server paid the same reelsets.
  static double ServerSum(bool countedOnly);

 private:
  platform::Task DelayedDeactivateFeature();
};

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

/// Each free-games reelset keeps its own win total, counted up by its own
/// counter from 0 each time the reelset shows again.
class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Bambrel.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t) { t.Field("winCounter", &EventHandler::winCounter); }

  EventHandler() = default;
  /// A copy makes its own total when it is enabled.
  EventHandler(const EventHandler& other) : EventHandlerBase(other), winCounter(other.winCounter) { winStorage = nullptr; }

  platform::Handle<HVEngine::UI::HVCounter> winCounter;
  void OnSpinStart(Reelset* reelset, int reelID) override;

 protected:
  void OnEnable() override;

 private:
  std::unique_ptr<HVEngine::HVSharedDouble> storage_;
};

class SpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  HV_COMPONENT_NAMED(SpinReelset, "HVGS.Bambrel.SpinReelset", HVEngine::Gameplay::BaseSpinReelset<Gameplay>)

 protected:
  /// The feature dialog holds the button inactive, so the request that closes it (the dialog's own,
  /// the feature start's) is taken here: it opens the wheel; no press goes through while the wheel is up.
  bool BeforeSpin() override;
  /// A press on the feature dialog opens the wheel; a free-spin press stops flying wilds.
  void OnSpin() override;

 private:
  /// Releases the feature dialog and fades the wheel in; false when no dialog was open.
  bool OpenWheel();
};

/// The gamble's suit is shown by a child of "Result" named after it; no delay.
class Gamble : public HVEngine::Gameplay::Gambles::HVGamble {
  HV_COMPONENT_NAMED(Gamble, "HVGS.Bambrel.Gamble", HVEngine::Gameplay::Gambles::HVGamble)

 public:
  void ShowResult(std::string name) override;
  void ResetResult() override;
  float ResultDelay() override { return 0; }
};

}  // namespace HVGS::Bambrel
