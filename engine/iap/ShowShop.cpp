/*
 * Opens the shop on a tap and lets the button pulse while the balance is low, using the animation
 * state that Start caches.
 */
#include "engine/iap/ShowShop.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/network/HVNetworkCore.h"

namespace HVEngine::Actions {

void ShowShop::Start() {
  anim = GetGameObject().GetComponent<platform::Animation>();
  animState = nullptr;
  if (anim && anim->Clip()) animState = anim->State(anim->Clip()->name);
}

void ShowShop::OnClick() {
  // Set before the transition is created, so the flag is already up when the shop screen comes
  // into being.
  IAP::HVShopScreen::userRequest = true;
  Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition, IAP::HVShopScreen>();
}

void ShowShop::FixedUpdate() {
  if (!anim || !animState || !Network::HVNetworkCore::playerAuthed) return;
  if (HVSharedData::playerBalance.Value() < static_cast<double>(animationLimit)) {
    // Plays only when the pulse is not already running, as this is evaluated at each fixed step.
    if (animState->Speed() != 1.0f || !anim->IsPlaying(animState->Name())) {
      animState->SetSpeed(1);
      anim->Play(animState->Name());
    }
  } else if (animState->Speed() != 0.0f) {
    // Speed 0 at time 0 holds the first frame; the speed test above keeps this from repeating.
    animState->SetSpeed(0);
    animState->SetTime(0);
  }
}

}  // namespace HVEngine::Actions
