#pragma once
// The runner's gambler: after a paid spin whose win is left open to the
// gamble, it taps the game's gamble button and plays the screen that opens,
// whatever the game: the colour-or-suit gamble's choices in turn (red,
// black, hearts, diamonds, clubs, spades, then red again), beat the dealer's
// cards in turn (0 to 3), and keeps the win after two won turns. It says one
// line per gamble and checks, after each, that the win after every turn was
// the server's, that nothing is left pending and that the balance moved by
// exactly the kept win (and, with the local server, that its ledger's entry
// is that win). The first `wanted` open wins are gambled.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/data/Json.h"

namespace slotclient {

class GambleDriver {
 public:
  /// `spins` reads the number of the last processed spin, none while a spin
  /// is under way; `ledger`, when set, reads the local server's ledger of the player.
  GambleDriver(int wanted, std::function<std::optional<int>()> spins,
               std::function<std::optional<platform::Json>()> ledger)
      : wanted_(wanted), spins_(std::move(spins)), ledger_(std::move(ledger)) {}

  void Step();
  /// A gamble is open or about to open: the player does not spin meanwhile.
  bool Busy() const { return state_ != State::Idle; }
  /// A win is open to the gamble and one is still to be played: the player gambles before spinning.
  bool Wants() const;
  /// Every gamble asked for was played.
  bool Done() const { return gambles_ >= wanted_ || !failures_.empty(); }
  int Played() const { return gambles_; }
  /// Coins of the wins put to the gamble, and of those kept from it.
  double Staked() const { return staked_; }
  double Kept() const { return kept_; }
  const std::vector<std::string>& Failures() const { return failures_; }
  std::string Summary() const;

 private:
  enum class State { Idle, Opening, Choosing, Resolving, Closing };
  void Fail(std::string why);
  void Open();
  void Choose();
  void Resolve();
  void Close();
  bool Waited(double seconds, const char* what);

  int wanted_;
  std::function<std::optional<int>()> spins_;
  std::function<std::optional<platform::Json>()> ledger_;
  State state_ = State::Idle;
  double since_ = 0;
  int gambles_ = 0, turns_ = 0, won_ = 0, lost_ = 0, redraws_ = 0;
  double staked_ = 0, kept_ = 0;
  // The gamble being played.
  bool btd_ = false;
  int spin_ = 0, wonHere_ = 0;
  double stake_ = 0, balanceBefore_ = 0, winBefore_ = 0, keptWin_ = 0;
  std::string line_, turnText_, dealer_;
  bool keeping_ = false;
  int nextChoice_ = 0, nextCard_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
