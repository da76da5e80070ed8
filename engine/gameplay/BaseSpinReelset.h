#pragma once
// The spin cycle of the spin button, for every game: it decides whether a
// press may spin (overlays, low balance, loading, awards), slam-stops reels
// whose outcome is in, starts every reelset with a 100,000-symbol spin, asks
// the server for each reelset's outcome, re-times the spin so that it lasts
// at least 2.0 s from the request with the reels landing 8 symbols apart,
// shifts each strip so that the reel lands on the server's stop and tells
// the reelset's event handlers that the outcome is set.
//
// A spin whose outcome cannot be had (no session, a failed post, stops that
// do not fit, a strip that could not be fetched) ends cleanly: its reels
// stop where they are, no outcome is set on them and no win is registered,
// the pending bet is dropped and the balance shown again; the network takes
// the player back to the lobby.
//
// SpinReelsetCycle holds the cycle; BaseSpinReelset<GameplayType> closes it
// over a game's controller type, and every game derives its button from it.
// Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/IDefaultGameplay.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class SpinReelsetCycle : public DefaultSpinReelset {
  HV_COMPONENT(SpinReelsetCycle, DefaultSpinReelset)

 public:
  using Reelset = Reelsets::Reelset;

  /// The last stop press cut a reelset short.
  bool wasStopped = false;
  /// False while the last stop press found a reelset still spinning.
  bool allStopped = true;
  /// Unscaled seconds of the last server request for a spin.
  double spinStartedTime = 0;

  /// The game's controller; found at the first frame, null without one.
  IDefaultGameplay* GameplayInstance() const;
  /// False from the moment the reelset's reels start until its outcome is on them.
  bool CanStop(const Reelset* reelset) const;

  /// Starts one reel of a new spin: 100,000 symbols, started afresh.
  virtual void SpinTheReelset(Reelset* reelset, int reelID);
  /// Shifts the strips onto the stops once every reel has moved, then sets the outcome.
  virtual platform::Task ShiftReels(Reelset* reelset, std::vector<int> startup, float delay);
  /// The outcome is known: re-time the spin, then ShiftReels.
  void ShiftReelsHelper(Reelset* reelset, std::vector<int> startup);
  /// Every reelset at rest after the last press, and the last spin processed.
  bool AllStopped();

  bool AllowSpin() override;

 protected:
  bool BeforeSpin() override;
  void TryStop() override;
  void OnSpin() override;
  void Start() override;

  /// Ends a reelset's spin without an outcome: see the header comment.
  void EndSpinCleanly(Reelset* reelset, const std::string& why);

 private:
  void SetCanStop(const Reelset* reelset, bool value);
  platform::Task RequestOutcome(Reelset* reelset, std::vector<int> startup);
  platform::Task LateSpin();
  /// Null when every strip the reelset is to apply is stored, else why not.
  static std::optional<std::string> MissingStrips(const Reelset& reelset);

  /// A spin start's record of each reel's start symbol, from the ones kept.
  std::vector<int> TakeStartup(int reels);

  std::vector<std::pair<platform::Handle<Reelset>, bool>> canStop;
  /// Records of spin starts given back by the landing: their storage serves the next spins.
  std::vector<std::vector<int>> spareStartups_;
  platform::Handle<HVComponent> gameplay_;
};

template <class GameplayType>
class BaseSpinReelset : public SpinReelsetCycle {
  HV_GENERIC_COMPONENT(BaseSpinReelset, 1, SpinReelsetCycle)
};

}  // namespace HVEngine::Gameplay
