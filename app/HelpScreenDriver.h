#pragma once
// The runner's reader of a game's help screen: when one opens (a game's
// first visit opens it by itself), it waits until the screen is shown, says
// how many pages it has and closes it with its close button, as a player
// would. A help screen that does not close fails the run.
#include <string>
#include <vector>

namespace slotclient {

class HelpScreenDriver {
 public:
  void Step();
  /// A help screen is open and not yet closed.
  bool Busy() const { return state_ != State::Idle; }
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  enum class State { Idle, Reading, Closing };
  void Fail(std::string why);

  State state_ = State::Idle;
  double since_ = 0;
  int pages_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
