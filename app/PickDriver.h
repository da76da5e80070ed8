#pragma once
// The runner's player of pick screens, for every game: whatever pick screen
// is open (through the gameplay's pick port), it presses its start button
// when it waits for one, then taps the N-th closed item (wrapping; 0 never
// taps) each time the screen is open again after a reveal, and prints what
// the screen shows ("pick: ..."). It fails the run when a screen reports
// that what it shows differs from the server's values, or when one stays
// open 120 s of game time.
#include <map>
#include <string>
#include <vector>

namespace HVEngine::Gameplay {
class IPickScreen;
}

namespace slotclient {

class PickDriver {
 public:
  /// Game seconds a pick screen may stay open.
  static constexpr double kOpenLimit = 120;

  explicit PickDriver(int pick) : pick_(pick) {}

  /// One frame's look at the pick screens; call after every tick.
  void Step();
  const std::vector<std::string>& Failures() const { return failures_; }
  int Picks() const { return picks_; }

 private:
  void Print(const std::string& line);
  void Fail(std::string why);
  int pick_;
  int picks_ = 0;  ///< screens seen
  /// Game time each live screen was first seen.
  std::map<const HVEngine::Gameplay::IPickScreen*, double> opened_;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
