#include "engine/core/HVSpinButtonIdleAnim.h"

#include "platform/media/Animator.h"

void HVSpinButtonIdleAnim::Update() {
  auto* animator = GetGameObject().GetComponent<platform::Animator>();
  if (!animator) return;
  // A missing or destroyed object counts as switched off.
  const platform::GameObject* watched = myObject.Get();
  animator->SetEnabled(watched && watched->ActiveSelf());
}
