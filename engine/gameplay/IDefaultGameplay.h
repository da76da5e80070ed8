#pragma once
// The gameplay controller as the rest of the system sees it. The controller
// (DefaultGameplay) registers under the type name "DefaultGameplay"; the
// network, the spin button, the event handlers and the gamble find it there
// and talk to it through this.
#include <functional>
#include <vector>

#include "platform/core/FunctionRef.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class IDefaultGameplay {
 public:
  virtual ~IDefaultGameplay() = default;
  /// The free-games check after a processed spin; `initFeature` lets a won feature begin.
  virtual void UpdateFreeGames(bool initFeature) = 0;
  /// Reel 0 of a reelset started.
  virtual void SpinStarted() = 0;
  /// A reelset came to rest.
  virtual void SpinEnded() = 0;
  /// A resumed feature keeps the scene's strips and stops.
  virtual bool IgnoreNetworkReels() = 0;
  /// Processes the spin 0.1 s from now once every reelset is registered and at rest.
  virtual void TryProcessSpin() = 0;
  /// True from a processed spin until every reelset of the next has stopped.
  virtual bool HasProcessedSpin() = 0;
  /// The win counter has reached its target; true when there is none.
  virtual bool WinCounterCompleted() = 0;
  virtual void ResetPaylineAnimations() = 0;
  /// Free games are left, or their label is shown.
  virtual bool FeatureRunning() = 0;
  /// The scene's reelsets in the order the gameplay lists them. Valid this frame.
  virtual std::vector<Reelsets::Reelset*> GetReelsets() = 0;
  virtual std::vector<platform::AudioClipPtr> GetWinMusic() = 0;
  /// False without gameplay music.
  virtual bool PlayGameplayMusic() = 0;
  virtual void PauseGameplayMusic() = 0;
  virtual void StopGameplayMusic() = 0;
  /// `action` on each listed reelset that is live, active and not flagged
  /// inactive, until it answers false; unlike GetReelsets it copies nothing,
  /// so per-step checks can run on it.
  virtual void VisitReelsets(platform::FunctionRef<bool(Reelsets::Reelset*)> action) = 0;
};

}  // namespace HVEngine::Gameplay
