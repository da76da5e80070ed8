/*
 * Hands play over to the feature and ends it with its total. Both start hooks turn the spin button
 * and labels off, and a resumed feature leaves one owed press in the static resumePressPending,
 * which TakeResumePress clears when it spins. FeatureWins moves its total once per fixed step,
 * with elapsed_ deciding which phase runs. ExtraSpinsWon fills its text once and releases itself
 * after a set time.
 */
#include "games/vexcrank/Gameplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/FreeGamesLabel.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/Reelset.h"
#include "games/vexcrank/WheelFeature.h"
#include "platform/core/Log.h"

namespace HVGS::Vexcrank {

using HVEngine::Gameplay::DefaultSpinReelset;

namespace {
DefaultSpinReelset* SpinButton() { return HVEngine::HVComponent::GetInstance<DefaultSpinReelset>(false); }

bool AnyReelsetSpinning() {
  // GetAllReelsets may be unset; the list is then empty and nothing counts as spinning. Reelsets
  // that fail isValid are skipped before Spinning() is asked.
  for (HVEngine::Reelsets::Reelset* r :
       HVEngine::HVSharedData::GetAllReelsets ? HVEngine::HVSharedData::GetAllReelsets()
                                              : std::vector<HVEngine::Reelsets::Reelset*>{})
    if (HVEngine::HVComponentExtensions::isValid(r) && r->Spinning()) return true;
  return false;
}
}  // namespace

float StateLength(const platform::Animator* animator, std::string_view state) {
  return animator ? animator->StateLength(state) : 0;
}

void Screens::Describe(platform::TypeBuilder<Screens>& t) {
  t.Field("vxFeature", &Screens::vxFeature).Field("spinsWonDialog", &Screens::spinsWonDialog);
}

// ---- the controller ---------------------------------------------------------------------

void Gameplay::ResetStatics() { resumePressPending = false; }

void Gameplay::BeforeInitFeature() {
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
  SetLabelContent(false);
}

// The base's StartFeature is not called, so whatever must happen at the start has to be done here.
void Gameplay::StartFeature() {
  SetLabelContent(false);
  SetObjectsState(true);
  SetBlockModal(false);
  if (DefaultSpinReelset* button = SpinButton()) button->Activate(false);
}

void Gameplay::ResumeFeatureFromStart() {
  GameplayBase::ResumeFeatureFromStart();
  // Raised before the call is queued, since TakeResumePress does nothing while the flag is down.
  // The queued call drops its result: if it is refused, the press stays owed for a later caller.
  resumePressPending = true;
  ExecutePendingModal([] { TakeResumePress(); });
}

// Each refusal returns before the flag is touched, so it can be called repeatedly until the button
// is free.
bool Gameplay::TakeResumePress() {
  if (!resumePressPending) return false;
  DefaultSpinReelset* button = SpinButton();
  // The panel still holds the button: the press is the panel's to make.
  if (!button || InstanceExists<FreeSpinsWon>() || button->Blocked() || AnyReelsetSpinning()) return false;
  // Cleared before Spin(), so a call made from within the spin finds nothing owed and can't press
  // twice.
  resumePressPending = false;
  button->Spin();
  return true;
}

// ---- reel events and the button -----------------------------------------------------------

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) { EventHandlerBase::OnSpinStart(reelset, reelID); }

void EventHandler::CheckAwards(Reelset* reelset) {
  // The hook may be unset, hence the test; it runs first so that the base's check comes after it.
  if (HVEngine::Gameplay::HVAward::verifyAwards) HVEngine::Gameplay::HVAward::verifyAwards();
  EventHandlerBase::CheckAwards(reelset);
}

void SpinReelset::OnSpin() {
  if (ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return;
  BaseSpinReelset::OnSpin();
}

// ---- the end-of-feature total ------------------------------------------------------------

void FeatureWins::Start() {
  anim_ = GetGameObject().GetComponent<platform::Animator>();
  HVFeatureWins::Start();
}

void FeatureWins::FixedUpdate() {
  elapsed_ += static_cast<float>(platform::Time::kFixedDeltaTime);
  // Time goes on adding up during the quiet phase, but the count, the label and the clip are left
  // alone until it ends.
  if (elapsed_ < kQuietSeconds) return;
  platform::Animator* anim = anim_.Get();
  if (elapsed_ >= kHoldFrom && elapsed_ <= kHoldTo && anim) anim->SetSpeed(0);
  const double d = std::abs(target - current);
  // The step is a 45th of the remaining distance, but at least minDecrease and at most the
  // distance itself. If minDecrease were 1, a distance of 90 would move by 2, one of 30 by 1
  // instead of 0.67, and one of 0.4 by 0.4. The upper limit keeps the last step from passing
  // target, which the equality tests below depend on.
  const double step = std::min(d, std::max(d / kCountDivisor, minDecrease));
  // Works in both directions, so a target below current is counted down. Until countStarted is
  // set, current stays put.
  if (countStarted) current += target > current ? step : -step;
  if (platform::Label* l = label.Get()) l->SetText(HVEngine::FormatExtensions::FormatNumber(current, true));
  if (current == target && elapsed_ >= kHoldFrom && !resumed_) {
    if (anim) anim->SetSpeed(1);
    resumed_ = true;
  }
  // dismissing_ is set before the task starts, because this condition stays true on later steps
  // and would start another dismissal each time. A count still running past kHoldTo delays it
  // until current reaches target.
  if (current == target && elapsed_ >= kHoldTo && !dismissing_) {
    dismissing_ = true;
    if (auto* meter = GetInstance<HVEngine::Gameplay::HVPlayerWin>(false)) meter->CompleteCount();
    StartTask(DelayedDismiss(), "DelayedDismiss");
  }
}

// ---- the extra-spins pop-up --------------------------------------------------------------

void ExtraSpinsWon::Describe(platform::TypeBuilder<ExtraSpinsWon>& t) {
  t.Field("spins", &ExtraSpinsWon::spins).Field("startSound", &ExtraSpinsWon::startSound);
}

void ExtraSpinsWon::Start() {
  HVComponent::Start();
  // Scheduled before the label and sound are looked up, so the pop-up goes away even when either
  // is missing.
  DelayedRelease(kShowSeconds);
  const auto* label = GetInstance<HVEngine::Gameplay::FreeGamesLabel>(false);
  // The extra games are read once, here; without a FreeGamesLabel the text is "0".
  if (platform::Label* l = spins.Get()) l->SetText(std::to_string(label ? label->extraGames : 0));
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && startSound)
    m->PlayOneShot(startSound, 0.6f);
}

}  // namespace HVGS::Vexcrank
