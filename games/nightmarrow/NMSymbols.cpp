/*
 * Times one-shot effect copies for removal, plays the spin button's and the wild's sounds, and
 * cuts running win counts short on a tap. The button and the wild both clone an effect, measure
 * the clone with EffectSeconds and hand that time to a delayed Destroy. Taps and symbol events
 * arrive as messages bound in Describe. The wild's sound shares wildFlag on NMGameplay, while the
 * button asks the same object whether the reelsets have stopped.
 */
#include "games/nightmarrow/NMSymbols.h"

#include <algorithm>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "games/nightmarrow/NMGameplay.h"
#include "platform/media/Animation.h"
#include "platform/media/ParticleSystem.h"

namespace HVGS::Nightmarrow {

using HVEngine::HVMusicSource;

float EffectSeconds(platform::GameObject& effect, float fallback) {
  float longest = 0;
  // Kept apart from the length, so an effect that reports zero seconds returns 0 and not the
  // fallback. A 1.2 s clip beside an emission of 0.5 s with a 1 s lifetime gives 1.5.
  bool known = false;
  for (platform::Animation* a : effect.GetComponentsInChildren<platform::Animation>(true))
    for (int i = 0; i < a->GetClipCount(); ++i)
      if (const platform::AnimationState* s = a->StateAt(i)) {
        longest = std::max(longest, s->Length());
        known = true;
      }
  for (platform::ParticleSystem* p : effect.GetComponentsInChildren<platform::ParticleSystem>(true))
    if (!p->loop) {
      longest = std::max(longest, p->duration + p->startLifetime);
      known = true;
    }
  return known ? longest : fallback;
}

namespace {
void PlayOnce(const platform::AudioClipPtr& clip, float volume) {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlayOneShot(clip, volume);
}
}  // namespace

// ---- the spin button ----------------------------------------------------------------------

void NMSpinButton::Describe(platform::TypeBuilder<NMSpinButton>& t) {
  t.Field("explosionPrefab", &NMSpinButton::explosionPrefab)
      .Field("explosionTransform", &NMSpinButton::explosionTransform)
      .Field("explosionDelay", &NMSpinButton::explosionDelay)
      .Field("startSound", &NMSpinButton::startSound)
      .Field("idleSound", &NMSpinButton::idleSound)
      .Message("OnClick", &NMSpinButton::OnClick);
}

void NMSpinButton::Start() {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && startSound)
    music->PlaySound(startSound, true, false, nullptr, 1);
}

void NMSpinButton::OnEnable() {
  HVComponent::OnEnable();
  idleTime = kFirstReminder;
}

void NMSpinButton::OnClick() {
  auto* gameplay = GetInstance<NMGameplay>(false);
  // A missing gameplay object does not block the tap, and an ignored tap leaves the reminder clock
  // as it was.
  if (HVEngine::HVSharedData::autoPlay || (gameplay && !gameplay->AllReelsetsStopped())) return;
  idleTime = kFirstReminder;
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) animation->Play();
  StartTask(Explode(explosionDelay), "Explode");
}

platform::Task NMSpinButton::Explode(float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  platform::GameObject* copy = InstantiatePrefab(explosionPrefab.Get(), explosionTransform.Get());
  // The life is counted from the copy's creation, so explosionDelay takes nothing from it.
  if (copy) platform::Engine::Destroy(copy, EffectSeconds(*copy, kEffectFallbackSeconds));
}

void NMSpinButton::Update() {
  if (HVEngine::HVSharedData::autoPlay) {
    // Autoplay holds the clock at its full 30 seconds, so the first reminder comes 30 seconds
    // after autoplay ends.
    idleTime = kFirstReminder;
    return;
  }
  idleTime -= static_cast<float>(platform::Time::DeltaTime());
  if (idleTime > 0) return;
  PlayOnce(idleSound, 1);
  // Left alone, the button reminds at about 30, 90 and 150 seconds.
  idleTime = kNextReminder;
}

// ---- the wild ------------------------------------------------------------------------------

void NMWildExp::Describe(platform::TypeBuilder<NMWildExp>& t) {
  t.Field("sound", &NMWildExp::sound)
      .Field("explosion", &NMWildExp::explosion)
      .Message("PlaySound", &NMWildExp::PlaySound)
      .Message("Explode", &NMWildExp::Explode);
}

void NMWildExp::PlaySound() {
  auto* gameplay = HVEngine::HVComponent::GetInstance<NMGameplay>(false);
  if (gameplay && gameplay->wildFlag) return;
  PlayOnce(sound, 0.5f);
  // Raised even when no clip was set. Without a gameplay object there is no flag to check, so each
  // call plays.
  if (gameplay) gameplay->wildFlag = true;
}

void NMWildExp::Explode() {
  platform::GameObject* pattern = explosion.Get();
  if (!pattern) return;
  platform::GameObject* copy = HVEngine::HVComponent::InstantiatePrefab(pattern, pattern->Parent());
  if (copy) platform::Engine::Destroy(copy, EffectSeconds(*copy, kEffectFallbackSeconds));
}

// ---- finishing a count ------------------------------------------------------------------------

void NMTerminateCount::Start() {
  counter = GetGameObject().GetComponentInChildren<HVEngine::UI::HVCounter>(true);
  fCounter = GetInstance<HVEngine::Gameplay::HVFeatureWins>(false);
}

void NMTerminateCount::OnClick() {
  // The two counts end independently: a missing counter does not keep the tap from the feature's
  // total.
  if (HVEngine::UI::HVCounter* c = counter.Get()) c->Terminate();
  // The feature's total opens long after the first frame: looked for again when there was none.
  if (!fCounter.Get()) fCounter = GetInstance<HVEngine::Gameplay::HVFeatureWins>(false);
  if (HVEngine::Gameplay::HVFeatureWins* f = fCounter.Get()) f->Terminate();
}

}  // namespace HVGS::Nightmarrow
