#pragma once
// The reel-event handling of a reelset: it plays the spin and land sounds,
// lengthens the spin of the remaining reels when a free-games trigger is one
// scatter away, determines the outcome's wins (from the server's matches
// online, locally offline), registers them in the shared win, accounts for
// extra free games, starts the win animations, checks awards, plays win
// music and asks for the big-win overlay, and tells the controller when the
// outcome is registered so that the spin can be processed.
//
// EventHandlerCycle holds the flow; DefaultEventHandler<GameplayType> closes
// it over the game's controller, and BaseEventHandler<GameplayType, Screens,
// GameNetwork> is the shell every game derives its handler from.
// Main thread only.
#include <string>

#include "engine/core/HVSharedValue.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/gameplay/SoundHandler.h"
#include "engine/network/SSSpinResponse.h"

namespace HVEngine::Gameplay {

class EventHandlerCycle : public SoundHandler {
  HV_COMPONENT(EventHandlerCycle, SoundHandler)

 public:
  static void Describe(platform::TypeBuilder<EventHandlerCycle>& t);

  /// Stop object of the win music; shared by every handler, exists while it plays.
  static inline platform::Handle<platform::GameObject> winMusicContainer;
  HV_STATICS(EventHandlerCycle);

  /// A game's own win total for this reelset (coins); none: only the shared win.
  HVSharedDouble* winStorage = nullptr;
  /// Wins stay out of the shared win (the game accounts them itself).
  bool ignoreWins = false;
  /// Symbols added to each still-spinning reel per anticipation step.
  int extraSpin = 10;
  /// Anticipation in free spins; 0 switches it off there.
  int extraSpinFeature = 10;
  /// Coins of the reelset's last completed spin.
  double currentWin = 0;
  /// Extra free games in the scatter matches of the current outcome.
  int extra_spins = 0;
  bool featureWinMusic = true;
  /// True: the track follows the win's multiple of the bet; false: at random.
  bool randomWinMusic = false;
  platform::AudioClipPtr spinStartSound;

  // ---- reel events ---------------------------------------------------------------------
  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void OnSpinEnd(Reelset* reelset) override;
  void OnReelLand(Reelset* reelset, int reelID) override;
  bool ProcessPaylineSymbol(Reelsets::ReelsetPaylines* reelset, int symbolID, int count) override;

  // ---- the flow, in slot order ---------------------------------------------------------
  virtual void AwardFreeGames(Reelset* reelset, int scatters);
  /// Scatter pays and extra free games of the server's scatter matches.
  virtual void ProcessScatters(Reelset* reelset, const Network::SSMatchDataList& scatters);
  /// `wins` coins into the shared win (and winStorage); `updatePending` lowers pendingWin.
  virtual void RegisterWin(Reelset* reelset, double wins, bool updatePending);
  virtual void DetermineWins(Reelset* reelset, bool late);
  virtual void HandleWinMusic(Reelset* reelset);
  /// A big win: at least bigWinLimit times the bet (or five of a kind), in a
  /// normal spin with no award queued and no free-games trigger on screen.
  virtual bool CanTriggerWinEffect(Reelset* reelset);
  virtual void SpinCompleted(Reelset* reelset);
  virtual void OnRespin(Reelset* reelset, int reelID);
  virtual bool CanRespin(Reelset* reelset, int stopReel, int reelID) { return true; }
  /// Anticipation: lengthens the reels still spinning when one more scatter would trigger.
  virtual void HandleScatters(Reelset* reelset, int reelID, int scattersFound, int reelsSpinning);
  virtual void CheckAwards(Reelset* reelset);
  virtual double GetCurrentWin() { return currentWin; }

  /// canSpin back on and the controller asked to process.
  void SpinRegistered(Reelset* reelset);
  void AnimatePaylines(Reelset* reelset);

 protected:
  /// The game's controller, found or made.
  virtual IDefaultGameplay* Gameplay();

 private:
  platform::Task RemoveExtraGames(float seconds);
};

template <class GameplayType>
class DefaultEventHandler : public EventHandlerCycle {
  HV_GENERIC_COMPONENT(DefaultEventHandler, 1, EventHandlerCycle)

 protected:
  IDefaultGameplay* Gameplay() override {
    if (GameplayType* g = GetInstance<GameplayType>(true)) return g;
    return EventHandlerCycle::Gameplay();
  }
};

template <class GameplayType, class Screens, class GameNetwork>
class BaseEventHandler : public DefaultEventHandler<GameplayType> {
  HV_GENERIC_COMPONENT(BaseEventHandler, 3, DefaultEventHandler<GameplayType>)
};

}  // namespace HVEngine::Gameplay
