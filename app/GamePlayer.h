#pragma once
// The runner's player of one game: once the run's scene flow has opened the
// game, it holds the spin button for autoplay as a player would, reports each
// spin (bet, stops, win, balance, free games left) and a summary, and checks
// after every spin that nothing is left pending and the shown balance is the
// server's. It turns autoplay off after the last spin. A game scene without a
// gameplay controller or a spin button ends the run at once: nothing there spins.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"

namespace HVEngine::Gameplay {
class GameplayCycle;
class DefaultSpinReelset;
}  // namespace HVEngine::Gameplay

namespace slotclient {

class SceneFlow;

class GamePlayer : public Driver {
 public:
  /// `flow` opens the game (none: another driver opens it and reports its
  /// failure); `seconds` is the game time play may take, for the reason of a failure.
  GamePlayer(std::string key, int spins, const SceneFlow* flow = nullptr, double seconds = 0)
      : key_(std::move(key)), wanted_(spins), flow_(flow), seconds_(seconds) {}

  void Step() override;
  bool EndsRun() const override { return Done(); }
  void Report() override;

  /// Presses the spin button once per paid spin instead of holding it for
  /// autoplay, and waits before each press while `holdOff` answers true (the
  /// player is busy elsewhere: a gamble, a help screen).
  void PressEachSpin(std::function<bool()> holdOff) {
    pressEachSpin_ = true;
    holdOff_ = std::move(holdOff);
  }
  /// Lets `start` switch autoplay on instead of the hold (a game's own autoplay
  /// menu): it answers true when it took over, false to hold as usual; `stop`
  /// then ends it after the last spin instead of a tap on the spin button.
  void AutoplayBy(std::function<bool()> start, std::function<void()> stop) {
    startAutoplay_ = std::move(start);
    stopAutoplay_ = std::move(stop);
  }
  /// No spin is under way or waiting to be counted: Spins() is the last spin's number.
  bool Idle() const { return !inSpin_ && !checkDue_; }
  bool Done() const { return state_ == State::Done; }
  /// The game scene stood and play began.
  bool Started() const { return state_ != State::Loading; }
  /// The summary line; also said when the run ends.
  std::string Summary() const;
  /// The summary's figures: spins played, features won, coins bet and won.
  struct Figures {
    int spins = 0, features = 0;
    double totalBet = 0, totalWin = 0;
  };
  Figures Totals() const { return {spins_, features_, totalBet_, totalWin_}; }
  /// The open game's controller; null before it stands or once it closed.
  HVEngine::Gameplay::GameplayCycle* Game() const;
  /// Ends play with a failure (also one found by another driver); says it.
  void Stop(std::string why);
  /// The first failure's reason, without the game's name; empty while none.
  const std::string& Reason() const { return reason_; }

  // What the spins played moved, in coins: for the balance check.
  double StartBalance() const { return startBalance_; }
  double TotalBet() const { return totalBet_; }
  double TotalWin() const { return totalWin_; }
  /// Coins a feature's bonus screen paid beside its reels' wins (a pick's prize
  /// credited with a free game), by the server; part of TotalWin.
  double BonusWin() const { return bonusWin_; }
  /// Coins of the awards the game announced during play.
  double AwardCoins() const { return awardCoins_; }
  int Spins() const { return spins_; }

 private:
  enum class State { Loading, Holding, Playing, Done };
  /// True once the game stands; false while it loads. Fails when the scene stands without a controller.
  bool FindGame();
  void SpinProcessed();
  void Check();
  /// The game scene closed because a lost call's state is being taken back
  /// from the server: the spin under way (if any) counts as played, and the
  /// player waits for the game to open again.
  bool TakingStateBack();
  /// Once the game is open again: the lost spin as the server holds it.
  void SpinTakenBack();
  /// Says each award the game announces, once, and adds its coins.
  void WatchAwards();

  bool pressEachSpin_ = false;
  std::function<bool()> holdOff_;
  std::function<bool()> startAutoplay_;
  std::function<void()> stopAutoplay_;
  bool byMenu_ = false;  ///< startAutoplay_ took over
  std::string key_, scene_;
  int wanted_;
  const SceneFlow* flow_;
  double seconds_;
  std::string reason_;
  /// Frames the game scene has stood, loader gone, without a controller or spin button.
  int framesWithoutGame_ = 0;
  double startBalance_ = 0;
  State state_ = State::Loading;
  double since_ = 0;  ///< game time the current state or wait began
  int holdRetries_ = 0;
  double still_ = -1;  ///< game time since which the game stands still before the hold
  platform::Handle<HVEngine::Gameplay::GameplayCycle> game_;
  platform::Handle<HVEngine::Gameplay::DefaultSpinReelset> button_;
  bool inSpin_ = false, sawUnprocessed_ = false, checkDue_ = false;
  double spinSince_ = 0;  ///< game time the current spin began
  bool ending_ = false;  ///< the spins are played; the run waits for a feature's end
  bool spinFree_ = false;
  double spinBet_ = 0;
  int spins_ = 0, freeSpins_ = 0, features_ = 0;
  int checksHeld_ = 0;  ///< spins after which the balance check held
  int takenBackSeen_ = 0;  ///< states taken back from the server, as counted when last looked
  bool lostSpin_ = false;  ///< a spin's answer was lost; it shows once the game is open again
  int takenBack_ = 0;      ///< spins whose answers were lost, taken back from the server
  std::optional<int> freeGamesTakenBack_;  ///< free games left by the session that took a lost spin back
  std::string stopsTakenBack_;             ///< where that session says the lost spin's reels stand
  double totalBet_ = 0, totalWin_ = 0, awardCoins_ = 0, bonusWin_ = 0;
  /// The running feature's win and free games played by the server after the
  /// last spin counted (or at the resume of an open one); none outside a feature.
  struct FeatureMark {
    double win = 0;
    int done = 0;
  };
  std::optional<FeatureMark> featureMark_;
  /// The server's figures of the feature after the last answer, when it names both.
  static std::optional<FeatureMark> ServerFeatureMark();
  /// Awards won before play began, or announced since.
  std::set<std::string> awardsKnown_;
  bool awardsListed_ = false;
  /// The reelsets that spun in the current spin.
  std::vector<platform::Handle<HVEngine::Reelsets::Reelset>> spun_;
};

}  // namespace slotclient
