#pragma once
// The gamble button of a game screen. It is usable after a processed spin
// that won, while no reel waits, no gamble screen is open, no feature runs
// and the server has not finished the gamble; a tap opens the game's gamble
// screen (classic card gamble or beat the dealer) through a fade and blocks
// the spin button until the screen is gone. The session resume sends it
// "OnClick" to reopen a gamble the server holds open. A game's own button
// derives it and overrides OnClick, calling the base first.
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/data/Json.h"
#include "platform/media/AudioClip.h"

namespace platform {
class Animation;
}

namespace HVEngine::Gameplay {
class IDefaultGameplay;
}

namespace HVEngine::Gameplay::Gambles {

class HVPlayGamble : public HVComponent {
  HV_COMPONENT(HVPlayGamble, HVComponent)

 public:
  enum class HVGambleType : int { HV_ClassicGamble = 0, HV_BeatTheDealer = 1 };
  static void Describe(platform::TypeBuilder<HVPlayGamble>& t);

  platform::AudioClipPtr soundEffect;
  /// The button is shown only while it is usable.
  bool showOnWinOnly = false;
  /// A tap does nothing when the screens holder has no gamble screen template.
  bool requireGambleScreen = true;
  HVGambleType gambleType = HVGambleType::HV_ClassicGamble;
  /// The last shown state (true: unusable).
  bool buttonState = false;

  /// Seconds a gamble screen may take to appear before the tap is given up
  /// (its template never loads) and the spin button is free again.
  static constexpr double kOpenTimeoutSeconds = 15;

  /// The spin button's blocker while a gamble runs.
  static bool CheckGambling();

  // ---- virtual slots, in slot order ----------------------------------------------
  /// Shows whether a gamble may start now (the argument is not used).
  virtual void UpdateState(double value);
  virtual void OnClick();
  /// Opens the screen for gambleType; false when none opens (no template of
  /// that kind, a type outside the two).
  virtual bool CreateGambleInstance();

  /// The reveal animation's state events: 1 shown, anything else hidden.
  void StoreState(int newState) { buttonState = newState == 1; }
  /// Every condition of the button holds.
  bool Usable() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  IDefaultGameplay* Gameplay();
  /// Lowers what the tap raised when no screen came.
  platform::Task WatchOpening(platform::Handle<HVComponent> transition);
  void GiveUpOpening();

  platform::Handle<platform::Animation> revealAnim;
  platform::Handle<HVComponent> gameplay;
};

}  // namespace HVEngine::Gameplay::Gambles

namespace platform {
/// Scene data gives the type as its number or its name ("HV_BeatTheDealer").
template <>
struct JsonCodec<HVEngine::Gameplay::Gambles::HVPlayGamble::HVGambleType> {
  static bool Read(const Json& j, HVEngine::Gameplay::Gambles::HVPlayGamble::HVGambleType& out, JsonError& err);
  static void Write(Json& j, const HVEngine::Gameplay::Gambles::HVPlayGamble::HVGambleType& v) {
    j = static_cast<int>(v);
  }
};
}  // namespace platform
