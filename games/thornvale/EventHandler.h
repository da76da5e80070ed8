#pragma once
// Thornvale's reel events. On the base game's reelset ("NormalReelset") it
// plays rising scatter sounds, and when the first two reels show scatters on
// a spin that won free games it opens the free-games pop-up and lets the
// last three reels spin longer; the third reel's landing closes the pop-up,
// with the feature when it shows a scatter too. On a feature reelset it
// keeps the reelset's own win counter. Main thread only.
#include <memory>

#include "engine/core/HVSharedValue.h"
#include "engine/gameplay/BaseEventHandler.h"
#include "engine/ui/HVCounter.h"
#include "games/thornvale/FreeGamesPopup.h"
#include "games/thornvale/GameNetwork.h"

namespace HVGS::Thornvale {

class Gameplay;

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Thornvale.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t) { t.Field("winCounter", &EventHandler::winCounter); }
  /// The base game's reelset object.
  static constexpr std::string_view kNormalReelset = "NormalReelset";
  /// Symbols the last three reels spin longer while the pop-up counts.
  static constexpr float kPopupExtraSpin = 100;

  EventHandler() = default;
  /// A copy makes its own total when it is enabled.
  EventHandler(const EventHandler& other) : EventHandlerBase(other), winCounter(other.winCounter) {
    winStorage = nullptr;
  }

  /// The reelset's own win counter; on the feature reelsets only.
  platform::Handle<HVEngine::UI::HVCounter> winCounter;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void OnReelLand(Reelset* reelset, int reelID) override;
  void HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning) override;

  /// A scatter shows in row 0, 1 or 2 of that reel.
  static bool ScatterLanded(Reelset* reelset, int reelID);
  /// Listener of winStorage: the counter counts to `value`.
  void UpdateWinCounter(double value);

 protected:
  void OnEnable() override;
  void PlayScatterSound(Reelset* reelset, int reelID) override;

 private:
  static bool IsNormalReelset(const Reelset* reelset);
  /// The reelset's own total while the handler lives.
  std::unique_ptr<HVEngine::HVSharedDouble> storage_;
  platform::Handle<HVEngine::HVComponent> gameplay_;
};

}  // namespace HVGS::Thornvale
