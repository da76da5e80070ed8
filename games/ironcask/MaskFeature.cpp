/*
 * Holds the animator above the mask still and brings up the multiplier display after both picks.
 * HVAnimationStop disables the animator when enabled, then looks at the screen in every update;
 * once both selections are set, each update switches the display on and calls CheckDone.
 */
#include "games/ironcask/MaskFeature.h"

#include "games/ironcask/Gameplay.h"
#include "platform/media/Animator.h"

namespace ironcask {

void MaskFeature::ResetStatics() { ResetValues(); }

}  // namespace ironcask

// ---- the animation stop -------------------------------------------------------------------------

void HVAnimationStop::OnEnable() {
  HVComponent::OnEnable();
  if (auto* game = GetInstance<ironcask::Gameplay>(false))
    if (FreeMultiplierLabel* label = game->freeMultiplierLabel.Get()) multiplier = &label->GetGameObject();
  if (auto* animator = GetGameObject().GetComponentInParent<platform::Animator>()) animator->SetEnabled(false);
}

void HVAnimationStop::Update() {
  mask = GetGameObject().GetComponentInParent<ironcask::MaskFeature>();
  ironcask::MaskFeature* screen = mask.Get();
  if (!screen || !screen->spinsSelected || !screen->multiSelected) return;
  if (platform::GameObject* display = multiplier.Get()) {
    display->SetActive(true);
    platform::Transform& t = display->GetTransform();
    // The multiplier is itself the child index: 3 shows child 3. A value without a child leaves
    // only the display switched on.
    const int index = ironcask::MaskFeature::multiplier;
    if (index >= 0 && index < t.ChildCount())
      if (platform::Transform* child = t.GetChild(index)) child->GetGameObject().SetActive(true);
  }
  screen->CheckDone();
}
