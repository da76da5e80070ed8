#pragma once
// The daily wheel: a once-a-day bonus in the lobby. The player opens a row
// of face-down multiplier cards, then spins a 3D wheel; the server decides
// the coins, and the slice the wheel lands on is relabelled with the
// server's base amount. Streak days and bought spins give more spins in the
// same visit. The dialog shows the streak, the spins left, the base win, the
// sum of the opened multipliers and, after the last spin, the total. Closing
// a dialog that had no bought spins, after a spin, offers to buy another.
// Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/SSSpinResponse.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/Label.h"

namespace HVGS::Lobby {

class DailyWheel : public HVEngine::HVComponent {
  HV_COMPONENT(DailyWheel, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<DailyWheel>& t);

  // ---- sound slots of `sounds` -----------------------------------------------------
  static constexpr int SND_MUSIC = 0;
  static constexpr int SND_WHEEL = 1;
  static constexpr int SND_WHEEL_STOP = 2;
  static constexpr int SND_MULTIPLIER = 3;
  static constexpr int SND_BUTTON = 4;
  static constexpr int SND_SPIN = 5;
  static constexpr int SND_CHEER = 6;

  static constexpr const char* kTutorialKey = "DailyWheelTutorial";
  /// Seconds after the start of "3dwheel" at which the two wheel sounds play.
  static constexpr float kWheelSoundAt = 1, kWheelStopSoundAt = 6.7f;

  /// The last wheel answer: the "info" answer that opened the dialog, then each spin's.
  static inline std::optional<HVEngine::Network::DailyWheelResponseData> dailyWheelResponse;
  HV_STATICS(DailyWheel);

  // ---- editor-set ------------------------------------------------------------------------
  std::vector<platform::AudioClipPtr> sounds;
  std::vector<platform::Handle<platform::GameObject>> daysObjects, multiplierObjects, wheelObjects,
      delayedActivateObjects;
  platform::Handle<platform::GameObject> spinsLeft;  ///< children "amount" and "spin" carry labels
  platform::Handle<platform::GameObject> closeButton;
  platform::Handle<platform::Label> daysInARow, winLabel, winLabelMoved, multiplierLabel, totalWinLabel;
  platform::Handle<HVEngine::UI::UICompoundButton> spinButton, collectButton;
  platform::Handle<platform::GameObject> wheelDarkScreen;
  platform::Handle<platform::GameObject> collectFX;  ///< template placed when the dialog closes
  int wheelLandSlice = 10;                           ///< the slice the spin animation ends on

  // ---- state ----------------------------------------------------------------------------------
  std::vector<bool> multiplierClicked;  ///< per card that exists and has a value
  bool tutorial_open = false;
  /// 0 no offer; 1 opened without bought spins; 2 such a dialog has spun.
  int show_try_again = 0;
  std::int64_t display_total_win = 0, win_counter = 0, display_win = 0, display_multiplier = 0;

  /// Short amount: 950, 1.5K, 25K, 2M (at most two decimals).
  static std::string FormatK(std::int64_t value);

  void InitScreen();
  void ResetScreen(bool active_spin);
  void UpdateWinLabel();
  void OnMultiplierClick(int index, int multiplier);
  void OnSpinClick();
  void OnSuccess(const HVEngine::Network::DailyWheelResponseData& wheelData);
  void OnFailure();
  void AnimateOpenTutorial();
  void OnCloseTutorialClick();
  /// Offers another spin when due, then closes.
  void Release() override;

  /// Every card there is has been opened (true with no cards).
  bool AllCardsOpen() const;
  /// The tutorial panel "SpinAndWinTut", when there is one.
  platform::GameObject* Tutorial() const;

 protected:
  void Start() override;

 private:
  platform::Task DelayedActivateObjects();
  platform::Task CheckShowTutorial();
  platform::Task AnimateCloseTutorial();
  platform::Task AnimateSpin();
  void PlayClip(const char* clip);
  float ClipLength(const char* clip) const;
  platform::AudioClipPtr Sound(int slot) const;
  void ShowSpinsLeft(std::int64_t spins);
  bool released_ = false;
};

class DailyWheelButton : public HVEngine::HVComponent {
  HV_COMPONENT(DailyWheelButton, HVEngine::HVComponent)

 public:
  enum class ButtonType { Multiplier = 0, Spin = 1, Close = 2, OpenTutorial = 3, CloseTutorial = 4 };
  static void Describe(platform::TypeBuilder<DailyWheelButton>& t);

  ButtonType type = ButtonType::Multiplier;
  int index = 0;                                  ///< a card's place, set by the dialog
  int multiplier = 0;                             ///< a card's value, set by the dialog
  platform::Handle<DailyWheel> dailyWheelScript;  ///< found among the parents at each tap

  void OnClick();

 private:
  /// Turns the card over and counts it once its reveal has played; on the
  /// persistent host, so hiding the card does not stop it.
  static platform::Task AnimateClick(platform::Handle<DailyWheelButton> button, platform::Handle<DailyWheel> wheel,
                                     int index, int multiplier);
};

}  // namespace HVGS::Lobby

template <>
struct platform::EnumNames<HVGS::Lobby::DailyWheelButton::ButtonType> {
  static constexpr std::array kNames{"Multiplier", "Spin", "Close", "OpenTutorial", "CloseTutorial"};
};
