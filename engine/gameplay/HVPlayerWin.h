#pragma once
// The win meter of a game screen: it counts up to the player's current win
// (playerWin) and can be finished at once, by the spin button, a tap on the
// meter or the Space key when nothing covers it. While a gamble screen is
// open it holds still: the gamble shows its own amounts. Main thread only.
#include <cstdint>

#include "engine/core/HVComponent.h"
#include "engine/ui/HVCounter.h"
#include "platform/ui/Label.h"

namespace HVEngine::Gameplay {

class HVPlayerWin : public HVComponent {
  HV_COMPONENT(HVPlayerWin, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerWin>& t) {
    t.Field("winLabel", &HVPlayerWin::winLabel)
        .Field("bigWinFX", &HVPlayerWin::bigWinFX)
        .Field("terminateInSeconds", &HVPlayerWin::terminateInSeconds)
        .Message("OnClick", &HVPlayerWin::CompleteCount);
  }

  /// The meter's label; the child "Value"'s when the scene sets none.
  platform::Handle<platform::Label> winLabel;
  /// The counter on the label's object; without one the label is written directly.
  platform::Handle<UI::HVCounter> winCounter;
  /// Shown while a big-win overlay is; the child "BigWinFX" when the scene sets none.
  platform::Handle<platform::GameObject> bigWinFX;
  /// Above 0: every new target is reached in about this many seconds.
  float terminateInSeconds = 0;

  /// Finishes the count at once; nothing without a counter.
  void CompleteCount();
  /// The counter's values (coins); 0 without a counter. Writing jumps the count.
  double CurrentValue() const;
  void SetCurrentValue(double value);
  double TargetValue() const;
  void ShowBigWinFX();
  void HideBigWinFX();
  /// Follows playerWin; the argument is not read.
  void UpdateValue(double value = 0);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnKey(int keyCode);
  std::uint64_t keyListener = 0;
};

}  // namespace HVEngine::Gameplay
