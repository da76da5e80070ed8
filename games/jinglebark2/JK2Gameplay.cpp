/*
 * Decides what a press of the spin button does. OnSpin offers it first to an open feature dialog,
 * then drops it if the wheel is up, then offers it to falling monkeys, and reaches the base spin
 * only when none of these took it. StartFeature enters from code and calls OpenWheel directly,
 * spinning only if no dialog was there to release.
 */
#include "games/jinglebark2/JK2Gameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "games/jinglebark2/JK2EventHandler.h"
#include "games/jinglebark2/JK2WheelFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Jinglebark2 {

using HVEngine::Gameplay::HVFeatureDialog;

void JK2Screens::Describe(platform::TypeBuilder<JK2Screens>& t) { t.Field("wheelFeature", &JK2Screens::wheelFeature); }

void JK2Gameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  if (auto* button = GetInstance<JK2SpinReelset>(false)) {
    button->Activate(false);
    // The press's first step, taken directly: the open dialog may still hold the button.
    if (!button->OpenWheel()) button->Spin();
  }
}

bool JK2SpinReelset::OpenWheel() {
  if (!ReleaseInstance<HVFeatureDialog>()) return false;
  JK2Screens* screens = GetInstance<JK2Screens>(false);
  JK2WheelFeature* prefab = screens ? screens->wheelFeature.Get() : nullptr;
  if (!prefab) {
    platform::LogError("Jinglebark2: no wheel template on the screens holder");
    // Still true: the dialog is already released, so the press is used up and the caller must not
    // spin as well.
    return true;
  }
  if (!InstanceExists<JK2WheelFeature>())
    HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, JK2WheelFeature>(
        prefab);
  return true;
}

void JK2SpinReelset::OnSpin() {
  if (OpenWheel()) return;
  // Nothing spins under the wheel.
  if (InstanceExists<JK2WheelFeature>()) return;
  if (JK2EventHandler* handler = GetInstance<JK2EventHandler>(false); handler && handler->AccelerateMonkeys()) return;
  BaseSpinReelset::OnSpin();
}

}  // namespace HVGS::Jinglebark2
