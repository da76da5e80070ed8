#pragma once
// The gameplay controller as the rest of the system sees it. The controller
// (DefaultGameplay) registers under the type name "DefaultGameplay"; the
// network and the spin button find it there and talk to it through this.
#include <vector>

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Gameplay {

class IDefaultGameplay {
 public:
  virtual ~IDefaultGameplay() = default;
  /// The win counter has reached its target; true when there is none.
  virtual bool WinCounterCompleted() { return true; }
  /// The scene's reelsets in the order the gameplay lists them. Valid this frame.
  virtual std::vector<Reelsets::Reelset*> GetReelsets() { return {}; }
};

}  // namespace HVEngine::Gameplay
