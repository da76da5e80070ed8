#pragma once
// Jubiloo's reel events. A free spin lands on the server's reels; once it
// has ended, each wild substitution of the answer shows a wild with its
// overlay, and 1.75 s later its whole reel turns into the full-reel wild; only
// then is the win registered (always the server's). Anticipation extends the
// still-spinning reels only after reel 0, 1 or 2 has landed, and lights the
// next reel's anticipation object for a second. Main thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/jubiloo/Gameplay.h"

namespace HVGS::Jubiloo {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Jubiloo.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t);
  /// Symbols the conversion places: the wild on a substituted cell, the full-reel wild at row 0.
  static constexpr int kWild = 15;
  static constexpr int kFullReelWild = 14;
  /// Overlay template of a substituted cell in row r: r + 3.
  static constexpr int kFirstOverlay = 3;
  static constexpr float kConvertDelay = 0.2f;
  static constexpr float kOverlaySeconds = 0.1f;
  static constexpr float kGrowSeconds = 1.75f;
  static constexpr float kAnticipationSeconds = 1;

  // Set in the scene.
  platform::AudioClipPtr convertSound;
  /// Indexed by reel; entries may be empty.
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;

  /// The landed free spin's substitutions are to be shown before its win registers.
  bool convertSymbols = false;
  /// The spin started with free games: it may show substitutions.
  bool hasSubs = false;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;
  void OnRespin(Reelset* reelset, int reelID) override;
  bool CanRespin(Reelset* reelset, int stopReel, int reelID) override;

 private:
  GameNetwork* Network() const;
  platform::Task Convert(platform::Handle<Reelset> reelset);
  platform::Task PlaceWilds(platform::Handle<Reelset> reelset);
  platform::Task FlashAnticipation(platform::Handle<platform::GameObject> object);
};

}  // namespace HVGS::Jubiloo
