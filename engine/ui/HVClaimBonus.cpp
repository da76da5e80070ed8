#include "engine/ui/HVClaimBonus.h"

#include <cmath>

#include "engine/core/HVBonusParticles.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSingleton.h"
#include "engine/network/HVNetwork.h"
#include "engine/ui/HVPlayerBonus.h"
#include "engine/ui/UICompoundButton.h"

namespace HVEngine::Actions {

using Effects::HVBonusParticles;

void HVClaimBonus::OnClick() {
  canEnable = false;
  showBling = true;
  if (auto* button = GetGameObject().GetComponent<UI::UICompoundButton>()) button->SetIsInactive(true);
  if (auto* old = HVComponent::GetInstance<HVBonusParticles>(false, true)) SafeDestroy(&old->GetGameObject());
  if (const auto& bonus = playerBonusData.Value()) {
    if (auto* effect = HVComponent::GetInstance<HVBonusParticles>(true, true))
      effect->ParticlesFromCoins(static_cast<std::int32_t>(bonus->balance), static_cast<std::int32_t>(bonus->max));
  }
  HVSingleton::DoCoroutine(Claim(this, claimEffect, delay));
}

platform::Task HVClaimBonus::Claim(platform::Handle<HVClaimBonus> button, platform::AudioClipPtr sound, float delay) {
  if (HVComponent::InstanceExists<HVBonusParticles>()) co_await platform::Seconds(delay);
  if (auto* widget = HVComponent::GetInstance<UI::HVPlayerBonus>(false, true)) widget->claiming = true;
  instantBalance = false;
  // The engine's monotonic clock: a change of the wall clock must not hold the button.
  const double started = platform::Time::RealtimeSinceStartup();
  if (auto* net = Network::HVNetwork::Instance()) {
    // On the network component: a scene switch ends the request with its scene.
    const platform::TaskHandle claim = net->StartTask(net->ClaimPlayerBonus(), "ClaimPlayerBonus");
    co_await platform::Join(claim);
  }
  if (HVMusicSource* audio = HVMusicSource::instance.Get()) audio->PlayOneShot(sound, 1);
  const double elapsed = platform::Time::RealtimeSinceStartup() - started;
  if (elapsed < kMinimumCycle) {
    // Until 3 s after the request, to the tenth of a second.
    const double tenths = std::floor(elapsed * 10);
    co_await platform::RealSeconds((kMinimumCycle * 10 - tenths) / 10);
  }
  HVClaimBonus* b = button.Get();
  if (HVComponentExtensions::isNull(b)) co_return;
  b->showBling = false;
  b->canEnable = true;
}

}  // namespace HVEngine::Actions
