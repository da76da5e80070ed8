#pragma once
// The port through which a game's pick screen (gongs, chests, bottles, a
// wheel...) lets a player other than the touch screen drive it: the runner's
// pick driver and tests. A screen registers itself while it lives and says
// whether it is open for taps, which items are still closed (each tapped
// through the real input path, on its collider), whether a start button must
// be pressed first, and what a player would have seen since the last look:
// its reveals and, at the close, what it shows beside the server's values,
// with a failure when the two differ. The game's own names and texts stay
// in the game's module. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Statics.h"

namespace HVEngine::Gameplay {

/// What a pick screen has to tell since the last look.
struct PickReport {
  std::vector<std::string> lines;     ///< for the player, in order ("gong 1: mirror, 2 reelsets")
  std::vector<std::string> failures;  ///< what the screen shows differs from the server's values
};

class IPickScreen {
 public:
  virtual ~IPickScreen() = default;
  /// The screen's name for a player ("gong pick").
  virtual std::string PickName() const = 0;
  /// Open and waiting for a tap: not while a reveal plays, nor once it closes.
  virtual bool PickOpen() const = 0;
  /// Items a tap would open, in screen order; valid this frame.
  virtual std::vector<platform::GameObject*> ClosedItems() const = 0;
  /// A button to press before any item (a wheel's start), while it waits for it; null otherwise.
  virtual platform::GameObject* StartButton() const { return nullptr; }
  /// Lines and failures since the last call; each is handed out once.
  virtual PickReport TakeReport() = 0;
};

/// The pick screens alive in the scene, in the order they registered.
class PickScreens {
 public:
  static void Register(IPickScreen* screen);
  /// Keeps what the screen had still to tell (its close, often in the frame it goes).
  static void Unregister(IPickScreen* screen);
  /// What screens gone since the last call had still to tell, each named.
  static std::vector<std::pair<std::string, PickReport>> TakeClosedReports() { return std::exchange(closed_, {}); }
  static const std::vector<IPickScreen*>& Live() { return live_; }
  /// The first live screen, or null.
  static IPickScreen* Current() { return live_.empty() ? nullptr : live_.front(); }

 private:
  static inline std::vector<IPickScreen*> live_;
  static inline std::vector<std::pair<std::string, PickReport>> closed_;
  HV_STATICS(PickScreens);
};

}  // namespace HVEngine::Gameplay
