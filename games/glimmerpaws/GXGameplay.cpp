/*
 * Two flows run here. A new multiplier enters through AnimateMultipliers, which restarts one named
 * task; that task reads the network's value, changes both labels and plays the orb clips in order.
 * The feature's start opens the spins-won panel through OpenSpinsWon and leaves the first free
 * spin as a pending modal action, while the panel's own timer restores the labels and objects and
 * then releases it. Scene objects are reached through handles that may be empty, so a missing one
 * is skipped.
 */
#include "games/glimmerpaws/GXGameplay.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/PlayReport.h"
#include "games/glimmerpaws/GXSpinReelset.h"

namespace HVGS::Glimmerpaws {

using HVEngine::Gameplay::DefaultSpinReelset;

void GXScreens::Describe(platform::TypeBuilder<GXScreens>& t) { t.Field("spinsWonDialog", &GXScreens::spinsWonDialog); }

// ---- the spins-won panel -----------------------------------------------------------------------

void GXSpinsWon::Describe(platform::TypeBuilder<GXSpinsWon>& t) {
  t.Attribute(HVEngine::HVDialogAttribute{true});
  t.Attribute(HVEngine::HVModalComponentAttribute{true});
  t.Field("freeSpins", &GXSpinsWon::freeSpins);
}

void GXSpinsWon::Start() {
  HVComponent::Start();
  if (platform::Label* label = freeSpins.Get()) label->SetText(std::to_string(freeGames));
  HVEngine::Gameplay::PlayReport::Line("spins won: " + std::to_string(freeGames) + " free games");
  // The wait runs as a task of the panel, so Start returns at once while the panel stays up.
  StartTask(CloseLater(), "CloseLater");
}

platform::Task GXSpinsWon::CloseLater() {
  co_await platform::Seconds(kShowSeconds);
  if (auto* game = GetInstance<GXGameplay>(false)) {
    // This undoes the SetLabelContent(false) made in StartFeature, and comes before the panel
    // releases itself.
    game->SetLabelContent(true);
    game->SetObjectsState(true);
  }
  Release();
}

// ---- the controller and its orbs --------------------------------------------------------------

void GXGameplay::Describe(platform::TypeBuilder<GXGameplay>& t) {
  t.Field("leftMultiplierValue", &GXGameplay::leftMultiplierValue)
      .Field("rightMultiplierValue", &GXGameplay::rightMultiplierValue)
      .Field("leftMultiAnim", &GXGameplay::leftMultiAnim)
      .Field("rightMultiAnim", &GXGameplay::rightMultiAnim)
      .Field("leftParticles", &GXGameplay::leftParticles)
      .Field("rightParticles", &GXGameplay::rightParticles)
      .Field("multiplierSound", &GXGameplay::multiplierSound);
}

void GXGameplay::AnimateMultipliers() {
  // The old run is stopped first; otherwise two tasks would write the same labels and clips, and
  // the older one could finish last.
  StopTask("UpdateMultipliers");
  StartTask(UpdateMultipliers(), "UpdateMultipliers");
}

void GXGameplay::SetLabels(const std::string& text) {
  if (platform::Label* l = leftMultiplierValue.Get()) l->SetText(text);
  if (platform::Label* r = rightMultiplierValue.Get()) r->SetText(text);
}

void GXGameplay::PlayBoth(const char* clip, float speed) {
  for (const auto& h : {leftMultiAnim, rightMultiAnim})
    if (platform::Animation* a = h.Get()) {
      // The speed belongs to the clip's state, so it is set before Play. Rewinding makes a clip
      // that was partway through begin again.
      if (platform::AnimationState* s = a->State(clip)) s->SetSpeed(speed);
      a->Rewind(clip);
      a->Play(clip);
    }
}

platform::Task GXGameplay::UpdateMultipliers() {
  const auto* button = GetInstance<GXSpinReelset>(false);
  const bool stopped = button && button->wasStopped;
  // Outside the free games the orbs stay as they are, unless a press stopped the reels.
  if (!stopped && freeGames <= 0) co_return;
  const auto* net = dynamic_cast<const GXNetwork*>(HVEngine::Network::HVNetwork::Instance());
  // Without a GXNetwork the shared winMultiplier is used, cut to a whole number: 2.5 gives 2.
  const int multiplier = net ? net->multiplier : static_cast<int>(winMultiplier);
  platform::Animation* left = leftMultiAnim.Get();
  platform::Animation* right = rightMultiAnim.Get();
  const bool playing = (left && left->IsPlaying()) || (right && right->IsPlaying());
  // After a stopping press the new value appears at once: no OrbOut, no OrbIn, no sound and no
  // wait.
  if (stopped) {
    if (playing) {
      if (left) left->Stop();
      if (right) right->Stop();
    }
    SetLabels("X" + std::to_string(multiplier));
    PlayBoth("OrbIdle", 1);
    HVEngine::Gameplay::PlayReport::Line("orbs: X" + std::to_string(multiplier));
    co_return;
  }
  // A playing clip means an old value is on show and has to go out first. With nothing playing the
  // orbs come straight in.
  if (playing) {
    if (left) left->Stop();
    if (right) right->Stop();
    PlayBoth("OrbOut", kOrbSpeed);
    const platform::AnimationState* out = left ? left->State("OrbOut") : nullptr;
    // The clip runs at kOrbSpeed, so its length is divided by it: 1.5 s at speed 3 takes 0.5 s.
    // Only the left orb is timed; both play the same clip name.
    co_await platform::Seconds(out ? out->Length() / kOrbSpeed : 0);
  }
  SetLabels("x" + std::to_string(multiplier));
  PlayBoth("OrbIn", kOrbSpeed);
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && multiplierSound)
    m->PlayOneShot(multiplierSound, 1);
  HVEngine::Gameplay::PlayReport::Line("orbs: x" + std::to_string(multiplier));
  // The left orb is fetched again from its handle, since the pointer taken before the wait may no
  // longer be valid.
  const platform::AnimationState* in = (left = leftMultiAnim.Get()) ? left->State("OrbIn") : nullptr;
  co_await platform::Seconds(in ? in->Length() / kOrbSpeed : 0);
  for (const auto& h : {leftParticles, rightParticles})
    if (platform::GameObject* p = h.Get(); p && p->ActiveSelf()) p->SetActive(false);
  PlayBoth("OrbIdle", 1);
}

// ---- the feature ---------------------------------------------------------------------------------

void GXGameplay::StartFeature() {
  SetLabelContent(false);
  SetBlockModal(false);
  // The press would close the dialog and open the panel, but the open dialog
  // holds the button, so the feature would wait for ever: the start does it.
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) OpenSpinsWon();
  if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
  // Once the panel has gone, the first free spin.
  ExecutePendingModal([] {
    // The button is looked up when the action runs, not captured now, because it may have gone by
    // then.
    if (auto* button = GetInstance<DefaultSpinReelset>(false)) button->Spin();
  });
}

void GXGameplay::OpenSpinsWon() {
  // Both the feature's start and a press that releases the dialog come here, so a second call must
  // not open a second panel.
  if (InstanceExists<GXSpinsWon>()) return;
  GXScreens* screens = GetInstance<GXScreens>(false);
  GXSpinsWon* panel = screens ? screens->spinsWonDialog.Get() : nullptr;
  if (!panel) {
    platform::LogError("Glimmerpaws: no spins-won panel template on the screens holder");
    return;
  }
  HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition, GXSpinsWon>(panel);
}

void GXGameplay::ResumeFeatureFromStart() {
  GXGameplayBase::ResumeFeatureFromStart();
  // The feature's start (after the dialog) spins once the panel has gone.
}

}  // namespace HVGS::Glimmerpaws
