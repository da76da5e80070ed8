#pragma once
// The runner's player of a game's own autoplay menu, for every game that
// has one (through the gameplay's autoplay-menu port): instead of holding
// the spin button it opens the menu and takes the row whose run is the
// run's spins, else the row that runs until stopped, which it turns off by
// row 0 after the last spin. It prints what the menu did ("autoplay menu:
// 25 spins, off by itself after 25") and fails the run when a counted run
// does not stop by itself after its spins.
#include <string>
#include <vector>

namespace slotclient {

class AutoplayMenuDriver {
 public:
  explicit AutoplayMenuDriver(int spins) : spins_(spins) {}

  /// Chooses the run on the live menu; false when the game has none (the player holds the button).
  bool Start();
  /// After the last spin: reports the run, and ends one that runs until stopped.
  void Stop();
  /// One frame's look; `spins` are the spins the game player has counted so far.
  void Step(int spins);
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  void Print(const std::string& line);
  int spins_;
  int row_ = -1;   ///< the row taken; -1 none
  int run_ = 0;    ///< its spins; -1 until stopped
  int offAt_ = -1; ///< the spin at whose press autoplay went off by itself
  bool wasOn_ = false;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
