#pragma once
// The pop-up gate: the one wait every pop-up passes that must not interrupt
// play or another dialog (level-up, jackpot won, the bonus gift). It ends
// once no reel spins, one more step has gone by, no modal dialog exists and
// no award pop-up is queued, and it admits one pop-up a frame: a pop-up
// created as its gate opens is modal itself (or blocks modality), which
// keeps the gate shut for the next one. A spin started while the gate waited
// for a dialog to close sends it back to the reels. The opener chooses the
// task's host: the network component, the persistent host, or the pop-up.
// Main thread only.
#include <cstdint>
#include <functional>

#include "platform/core/Statics.h"
#include "platform/core/Task.h"

namespace HVEngine::Dialogs {

class HVPopupGate {
 public:
  HVPopupGate() = delete;

  /// The step after the reels have stopped.
  enum class Step { EndOfFrame, NextFrame };

  /// Ends when the pop-up may show: reels stopped, `step`, then a check
  /// each frame (or every `recheckSeconds` when above 0) until IsOpen().
  static platform::Task Pass(Step step = Step::EndOfFrame, double recheckSeconds = 0);
  /// No modal dialog, no award queued and no pop-up admitted in this frame yet.
  static bool IsOpen();
  /// A reelset of the game spins (none in the lobby).
  static bool ReelsSpinning();

  /// Award pop-ups still queued; the gameplay fills it when it is linked (0
  /// without it). Wiring: Engine::Reset keeps it.
  static inline std::function<int()> queuedAwards;
  /// An offer exists that is not kept alive: the race pop-ups and the
  /// wheel's own opening wait for it to go. The offers fill it when they are
  /// linked (false without them). Wiring: Engine::Reset keeps it.
  static inline std::function<bool()> offerWaiting;
  /// Ends once no reelset spins; empty: HVSharedMethods::WaitForReelsets.
  /// Tests replace both reel slots with the reels they fake.
  static inline std::function<platform::Task()> waitForReelsets;
  /// Empty: the game's reelsets, through the scene-flow port.
  static inline std::function<bool()> reelsSpinning;

  /// Pop-ups admitted in this run.
  static inline int admitted = 0;
  /// Frame of the last admission; the gate stays shut for the rest of it.
  static inline std::int64_t admittedFrame = -1;

  HV_STATICS(HVPopupGate);
};

}  // namespace HVEngine::Dialogs
