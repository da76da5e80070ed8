#include "games/savannor/Gameplay.h"

#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/savannor/MaskFeature.h"
#include "platform/core/Log.h"

namespace HVGS::SavannorSS {

void Screens::Describe(platform::TypeBuilder<Screens>& t) { t.Field("maskFeature", &Screens::maskFeature); }

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) { t.Message("DelayAutoplay", &Gameplay::DelayAutoplay); }

void Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
    button->Activate(false);
    // The open dialog holds the button: what the press would do is done here.
    if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>())
      MaskFeature::Show();
    else
      button->Spin();
  }
}

void Gameplay::DelayAutoplay() {
  autoplayPaddingFeature = kDelayedPadding;
  StartTask(SVSSDelayAutoPlay(), "SVSSDelayAutoPlay");
}

platform::Task Gameplay::SVSSDelayAutoPlay() {
  co_await platform::Seconds(kDelayedPadding);
  autoplayPaddingFeature = kDefaultPadding;
}

void SpinReelset::OnSpin() {
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return MaskFeature::Show();
  BaseSpinReelset::OnSpin();
}

}  // namespace HVGS::SavannorSS
