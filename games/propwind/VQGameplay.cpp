#include "games/propwind/VQGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/propwind/VQFlyFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Propwind {

using HVEngine::Gameplay::DefaultSpinReelset;

void VQScreens::Describe(platform::TypeBuilder<VQScreens>& t) { t.Field("flyFeature", &VQScreens::flyFeature); }

void VQGameplay::OpenFlyScreen() {
  if (InstanceExists<VQFlyFeature>()) return;
  VQScreens* screens = GetInstance<VQScreens>(false);
  VQFlyFeature* screen = screens ? screens->flyFeature.Get() : nullptr;
  if (!screen) {
    platform::LogError("Propwind: no fly screen template on the screens holder");
    return;
  }
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, VQFlyFeature>(screen);
}

void VQGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
  // The press would close the dialog and open the screen, but the open dialog holds the button: done here.
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) OpenFlyScreen();
}

void VQGameplay::FirstFreeSpin() { StartTask(SpinOnceFree(), "FirstFreeSpin"); }

platform::Task VQGameplay::SpinOnceFree() {
  // A press refused now (a dialog, a transition still going) would be lost, and the feature with it.
  while (true) {
    DefaultSpinReelset* button = GetInstance<DefaultSpinReelset>(false);
    if (!button) co_return;
    button->ProcessStateUpdaters(false);
    if (!ModalExists() && PendingCalls() == 0 && button->AllowSpin()) {
      button->Spin();
      co_return;
    }
    co_await platform::NextFrame();
  }
}

void VQSpinReelset::OnSpin() {
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return VQGameplay::OpenFlyScreen();
  BaseSpinReelset::OnSpin();
}

}  // namespace HVGS::Propwind
