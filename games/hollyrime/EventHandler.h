#pragma once
// Hollyrime's reel events and gift symbols. In a free spin the server's
// substitutions are in place while the wins are determined, the reels land
// on the unsubstituted symbols, and 0.2 s after the spin ends the
// substitutes appear with a conversion overlay (1 s) before the base end of
// spin runs. Each gift symbol that animates takes the next gift of the spin
// and shows it as coins ("w": times the total bet) or free spins ("s"),
// once per spin however often the win display replays it; the first gift of
// a spin plays its sound and holds the button for 1.5 s. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "engine/reelsets/SymbolController.h"
#include "games/hollyrime/Gameplay.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Hollyrime {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Hollyrime.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t);
  static constexpr float kConvertDelay = 0.2f;
  static constexpr float kOverlaySeconds = 1;
  /// The overlay template of the conversion effect.
  static constexpr int kConvertOverlay = 2;

  /// Counts the spins' starts, so that a gift symbol takes one entry per spin.
  static inline int spinSerial = 0;
  HV_STATICS(EventHandler);

  platform::AudioClipPtr convertSound;
  /// The current spin started in free games.
  bool hasSubs = false;
  /// Substitutions wait to be shown.
  bool convertSymbols = false;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void SpinCompleted(Reelset* reelset) override;

 private:
  GameNetwork* Network() const;
  platform::Task ConvertSymbols(platform::Handle<Reelset> reelset);
  platform::Task PlaceSubs(platform::Handle<Reelset> reelset);
  bool snapshot_ = false;
};

class GiftController : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(GiftController, "HVGS.Hollyrime.GiftController", HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<GiftController>& t);
  static constexpr float kLockSeconds = 1.5f;
  static constexpr const char* kLockUpdater = "CheckLockSpin";

  /// The next gift of this spin may play its sound.
  static inline bool firstSound = false;
  HV_STATICS(GiftController);

  // Set on the template.
  platform::Handle<platform::Label> bonusNumber;
  platform::Handle<platform::Label> bonusText;
  platform::AudioClipPtr winSound, bellSound;

  bool lockSpin = false;
  bool CheckLockSpin() const { return lockSpin; }

  /// A gift entry as shown: the number and its word; none for an entry of no
  /// known kind or whose rest is no number.
  struct Shown {
    std::string number, text;
    bool coins = false;
  };
  static std::optional<Shown> Show(const std::string& entry, double totalBet);

  void AnimateNow() override;

 private:
  platform::Task AllowSpin();
  /// The spin (EventHandler::spinSerial) whose gift this symbol shows; -1 none yet.
  int takenIn_ = -1;
};

}  // namespace HVGS::Hollyrime
