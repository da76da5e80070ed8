#pragma once
// The port through which a game's own autoplay menu (rows of fixed run
// lengths instead of holding the spin button) lets a player other than the
// touch screen drive it: the runner and tests. A menu registers itself
// while it lives; its button and rows are tapped through the real input
// path. The game's own names stay in its module. Main thread only.
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Statics.h"

namespace HVEngine::Gameplay {

class IAutoplayMenu {
 public:
  virtual ~IAutoplayMenu() = default;
  /// The button that opens and closes the menu.
  virtual platform::GameObject* MenuButton() const = 0;
  virtual bool MenuOpen() const = 0;
  /// The spins of each row, in row order: 0 turns autoplay off, -1 runs until stopped.
  virtual std::vector<int> Runs() const = 0;
  /// The object a tap on row `index` goes to; null outside the rows. Valid this frame.
  virtual platform::GameObject* Row(int index) const = 0;
  /// Spins the chosen run has left; -1 for one until stopped, 0 with none chosen.
  virtual int SpinsLeft() const = 0;
};

class AutoplayMenus {
 public:
  static void Register(IAutoplayMenu* menu) { current_ = menu; }
  static void Unregister(IAutoplayMenu* menu) {
    if (current_ == menu) current_ = nullptr;
  }
  /// The live menu, or null.
  static IAutoplayMenu* Current() { return current_; }

 private:
  static inline IAutoplayMenu* current_ = nullptr;
  HV_STATICS(AutoplayMenus);
};

}  // namespace HVEngine::Gameplay
