/*
 * Leaves the start of the free games to the dynamite pick. The controller's two feature hooks
 * clear the modal block and the label and call no base version, so nothing here starts a spin. A
 * spin press then decides: with no feature dialog to release it is an ordinary spin, otherwise it
 * leads to the pick, made from the template on the screens holder.
 */
#include "games/cobbledeep/KJGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "games/cobbledeep/CQMiniFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Cobbledeep {

void KJScreens::Describe(platform::TypeBuilder<KJScreens>& t) {
  t.Field("dynamiteFeature", &KJScreens::dynamiteFeature);
}

void KJGameplay::BeforeInitFeature() {
  SetBlockModal(false);
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) button->Activate(false);
  SetLabelContent(false);
}

void KJGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
}

void KJGameplay::DelayAutoplay() {
  // RestorePadding later puts back the fixed 0.5, not the value found here.
  autoplayPaddingFeature = kDelayedPadding;
  StartTask(RestorePadding(), "RestorePadding");
}

platform::Task KJGameplay::RestorePadding() {
  co_await platform::Seconds(kDelayedPadding);
  autoplayPaddingFeature = kDefaultPadding;
}

void KJSpinReelset::OnSpin() {
  if (!ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return BaseSpinReelset::OnSpin();
  // The dialog's timer may have opened the pick already: the press only closed the dialog.
  if (InstanceExists<CQMiniFeature>()) return;
  KJScreens* screens = GetInstance<KJScreens>(false);
  CQMiniFeature* pick = screens ? screens->dynamiteFeature.Get() : nullptr;
  if (!pick) {
    platform::LogError("Cobbledeep: no dynamite pick template on the screens holder");
    return;
  }
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, CQMiniFeature>(pick);
}

}  // namespace HVGS::Cobbledeep
