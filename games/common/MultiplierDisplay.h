#pragma once
// The free games' multiplier display of the games that show the server's win
// multiplier (1 to 8) by a holder per value, and the spin button's wait on
// it: in the free games, a spin whose multiplier differs from the one last
// shown first has the display show the new value, and starts by itself once
// the show is over. A game's display says how it shows a value (its holders,
// clips or animator); the restart of the show by its name, the scene's
// `enableMultiplier`, and the button's check and wait are here. A value
// outside 1 to 8 shows no holder and holds no spin (logged). Main thread only.
#include <array>
#include <functional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "platform/core/Log.h"

namespace HVGS {

class MultiplierDisplay : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(MultiplierDisplay, "HVGS.MultiplierDisplay", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<MultiplierDisplay>& t);
  static constexpr std::array<int, 8> posibleMultipliers{1, 2, 3, 4, 5, 6, 7, 8};
  /// The show's frame task, stopped and started by this name.
  static constexpr const char* kShowTask = "EnableMultiplierCoroutine";

  /// Above 0: shown at the next fixed step (scene data or an animation sets it).
  int enableMultiplier = 0;

  /// Shows `n` with the game's show, stopping a show under way; a value
  /// outside 1 to 8 shows no holder.
  void EnableMultiplier(int n);
  /// The show still runs, also while it waits for its first frame.
  virtual bool AnimationPlaying() const = 0;
  /// The rest of the show at double speed.
  virtual void EndAnimation() = 0;
  /// The value whose holder shows; 0 for none.
  virtual int Shown() const = 0;

  /// Index of `n` in posibleMultipliers; -1 outside 1 to 8.
  static int IndexOf(int n);

 protected:
  void FixedUpdate() override;
  /// Before a show starts (also before the display's first frame).
  virtual void PrepareShow() {}
  /// The game's show of `n`; it lowers `pending` after its first frame.
  virtual platform::Task ShowMultiplier(int n) = 0;
  /// A show waits for its first frame.
  bool pending = false;
};

/// What the spin button needs of a game's display.
struct MultiplierSource {
  /// The live display; null when none is up.
  std::function<MultiplierDisplay*()> find;
  /// A new display from the game's template; null when it has none (logged).
  std::function<MultiplierDisplay*()> create;
};

/// In the free games (the free-games label's object active) and for a
/// multiplier not shown yet (`oldMultiplier`): the display, created when
/// none is up, shows it, the button waits for the show (state updater
/// `updater`, frame task "EnableButton") and presses spin at its end when
/// `autoStart`. False when there is nothing to wait for.
bool CheckWinMultiplier(HVEngine::Gameplay::DefaultSpinReelset& button, float& oldMultiplier,
                        const MultiplierSource& source, const char* updater, std::function<bool()> playing,
                        bool autoStart);

/// A game's display from the `multiplier` template of its screens holder.
template <class Display, class Screens>
Display* DisplayFromTemplate(const std::string& game) {
  Screens* screens = HVEngine::HVComponent::GetInstance<Screens>(false);
  Display* prefab = screens ? screens->multiplier.Get() : nullptr;
  if (!prefab) {
    platform::LogError(game + ": no multiplier display template on the screens holder");
    return nullptr;
  }
  return HVEngine::HVComponent::GetInstance(prefab);
}

}  // namespace HVGS
