#pragma once
// The runner's reader of a game's help screen: when one opens (a game's
// first visit opens it by itself), it waits until the screen is shown, drags
// its content from top to bottom, says which page titles it passed, and
// closes it with its close button, as a player would. A help screen that
// does not scroll under the drag or does not close fails the run.
#include <string>
#include <vector>

namespace HVEngine::Gameplay {
class HVHelpScreen;
}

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

  /// One frame's drag; false once the content is read to its end.
  bool Scroll(HVEngine::Gameplay::HVHelpScreen& screen);

  State state_ = State::Idle;
  double since_ = 0;
  int pages_ = 0;
  bool dragging_ = false;
  int endFrames_ = 0;
  std::vector<std::string> titles_;
  std::vector<std::string> failures_;
};

}  // namespace slotclient
