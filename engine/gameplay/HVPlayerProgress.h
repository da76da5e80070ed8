#pragma once
// The level bar of a game screen: how far the player is towards the next
// level, eased each fixed step (running forward through the full mark into
// the next level, never back), on the child "Progress Bar"'s plain slider or
// clip slider, and a text line over it with a rotating
// level comment from the string tables or a text another part puts there.
// Level comments appear once the preference "UpdateMessages" existed at a
// first frame, or once any text was shown. One game derives it.
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/ui/UIClipSlider.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace HVEngine::Gameplay {

class HVPlayerProgress : public HVComponent {
  HV_COMPONENT(HVPlayerProgress, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerProgress>& t) {
    t.Field("useAllCaps", &HVPlayerProgress::useAllCaps)
        .Message("SetProgressText", &HVPlayerProgress::SetProgressTextMessage)
        .Message("UpdateLevelText", &HVPlayerProgress::UpdateLevelText)
        .Message("UpdateLevelTextLater", &HVPlayerProgress::UpdateLevelTextLater);
  }

  /// Comment keys run from "levelcomment-1" to this.
  static constexpr int kComments = 38;

  bool useAllCaps = false;
  platform::Handle<platform::Label> progressText, progressTextMirror;
  /// Level comments are drawn only while this is not 0.
  static inline int updateMessage = 0;
  HV_STATICS(HVPlayerProgress);

  virtual void SetProgressText(std::string value);
  std::string GetProgressText() const;
  /// Draws and shows a new level comment; the argument is not read.
  void UpdateLevelText(std::string value = {});
  /// Recomputes where the bar heads; the argument is not read.
  void UpdateProgressValue(std::int64_t value = 0);
  /// Without a spin button a comment after `delay` s; with one, at the next spin.
  void UpdateLevelTextLater(float delay);
  void UpdateUI();
  float TargetValue() const { return targetValue; }
  /// The bar's value (a clip slider's shown value); 0 without a bar.
  float BarValue() const;
  /// The bar is a clip slider.
  bool HasClipBar() const { return static_cast<bool>(clipProgressBar); }

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  platform::Handle<platform::Slider> progressBar;
  platform::Handle<UI::UIClipSlider> clipProgressBar;
  float targetValue = 0;

 private:
  void SetProgressTextMessage(std::string value) { SetProgressText(std::move(value)); }
  /// A comment that may be shown now; none when the tables hold none that fits.
  std::optional<std::string> DrawComment() const;
  platform::Task UpdateText(float delay);
  /// Sets whichever bar there is.
  void SetBar(float value);
};

}  // namespace HVEngine::Gameplay
