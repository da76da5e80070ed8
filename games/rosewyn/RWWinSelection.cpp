/*
 * Reveals the win selection's panels one shot at a time, then pays the counted wins and ends the
 * feature. A shot, from a tap or from the idle timer, is first reserved with TakeShot, and
 * ShowNextPanel later turns that reservation into a shown panel. The last panel starts
 * DelayedDismiss, which awards the wins, fades and deactivates the feature. The panels only
 * display which reelsets count; the sum paid comes from RWGameplay.
 */
#include "games/rosewyn/RWWinSelection.h"

#include <algorithm>

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/PlayReport.h"
#include "games/rosewyn/RWGameplay.h"
#include "platform/core/Log.h"

namespace HVGS::Rosewyn {

namespace {
void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVEngine::HVMusicSource* m = HVEngine::HVMusicSource::instance.Get(); m && clip) m->PlayOneShot(clip, 1);
}
}  // namespace

void RWWinSelection::ResetStatics() { reels_counted.clear(); }

void RWWinSelection::Describe(platform::TypeBuilder<RWWinSelection>& t) {
  t.Field("winSound", &RWWinSelection::winSound).Field("loseSound", &RWWinSelection::loseSound);
}

// Splits at commas: "0,2" gives "0" and "2". Empty text gives a single empty entry, which matches
// no panel, so all of them show as lost. Spaces are kept, so they would prevent a match.
std::vector<std::string> RWWinSelection::CountedIndices() {
  std::vector<std::string> out;
  std::string_view text = reels_counted;
  while (true) {
    const std::size_t comma = text.find(',');
    out.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

// Panels shown plus shots in flight never pass kPanels here: with one panel left and one arrow
// flying, a further tap is refused.
bool RWWinSelection::TakeShot() {
  if (panelID + shotsPending >= kPanels) return false;
  ++shotsPending;
  idle_ = 0;
  return true;
}

void RWWinSelection::FixedUpdate() {
  if (panelID + shotsPending >= kPanels) return;
  idle_ += static_cast<float>(platform::Time::kFixedDeltaTime);
  if (idle_ < kIdleShotSeconds) return;
  // Nobody shot: the screen does, so the feature always ends.
  if (auto* cupid = GetGameObject().GetComponentInChildren<RWWinSelectionCupid>())
    cupid->ShootArrow();
  else if (TakeShot())
    ShowNextPanel();
  // Also covers a shot that did not happen, so the next try waits the full time again instead of
  // coming on the next step.
  idle_ = 0;
}

void RWWinSelection::ShowNextPanel() {
  // The reservation is given back as panelID goes up, so the total TakeShot checks is unchanged: 1
  // shown and 2 pending become 2 and 1.
  shotsPending = std::max(0, shotsPending - 1);
  if (panelID >= kPanels) return;
  const std::vector<std::string> counted = CountedIndices();
  const std::string id = std::to_string(panelID);
  platform::GameObject* panel = GetGameObject().FindChild("Panel" + id);
  if (panel) panel->SetActive(true);
  const bool won = std::find(counted.begin(), counted.end(), id) != counted.end();
  PlayOnce(won ? winSound : loseSound);
  if (panel) {
    if (platform::GameObject* w = panel->FindChild("Panel/Win")) w->SetActive(won);
    if (platform::GameObject* l = panel->FindChild("Panel/Lost")) l->SetActive(!won);
  }
  // A panel missing from the scene still counts, otherwise the feature could not reach its end.
  ++panelID;
  if (panelID == kPanels) StartTask(DelayedDismiss(), "DelayedDismiss");
}

void RWWinSelection::AwardWins() {
  const double sum = RWGameplay::CounterSum(true);
  HVEngine::Gameplay::PlayReport::Line("win selection: reelsets " + reels_counted + " counted, " +
                                       std::to_string(static_cast<long long>(sum)) + " paid");
  // With nothing won, the meter and playerWin stay as they are.
  if (sum == 0) return;
  if (auto* meter = GetInstance<HVEngine::Gameplay::HVPlayerWin>(false)) meter->SetCurrentValue(0);
  playerWin.SetValue(playerWin.Value() + sum);
}

platform::Task RWWinSelection::DelayedDismiss() {
  co_await platform::Seconds(kAwardDelay);
  AwardWins();
  co_await platform::Seconds(kFadeDelay);
  auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(
      static_cast<HVEngine::HVComponent*>(this));
  // The callback runs after the fade, when the screen may be gone, hence the handle. The feature
  // is deactivated either way.
  fade->onTransitionCompleted = [self = platform::Handle<RWWinSelection>(this)] {
    if (RWWinSelection* s = self.Get()) s->Release();
    if (auto* game = GetInstance<RWGameplay>(false)) game->DeactivateFeature();
  };
}

// ---- the cupid ---------------------------------------------------------------------------------

void RWWinSelectionCupid::Describe(platform::TypeBuilder<RWWinSelectionCupid>& t) {
  t.Field("cupidAnimator", &RWWinSelectionCupid::cupidAnimator)
      .Field("shootSound", &RWWinSelectionCupid::shootSound)
      .Message("ShootArrow", &RWWinSelectionCupid::ShootArrow)
      .Message("OnClick", &RWWinSelectionCupid::OnClick);
}

void RWWinSelectionCupid::ShootArrow() {
  RWWinSelection* screen = GetInstance<RWWinSelection>(false);
  // The reservation comes first, so a refused tap makes no sound and starts no animation.
  if (!screen || !screen->TakeShot()) return;
  PlayOnce(shootSound);
  if (platform::Animator* a = cupidAnimator.Get()) a->SetBool("shoot", true);
  StartTask(SwitchTarget());
}

// The panel appears after two waits of kShootSeconds, and the flag drops between them. The pending
// shot is held until ShowNextPanel runs.
platform::Task RWWinSelectionCupid::SwitchTarget() {
  co_await platform::Seconds(kShootSeconds);
  if (platform::Animator* a = cupidAnimator.Get()) a->SetBool("shoot", false);
  co_await platform::Seconds(kShootSeconds);
  if (RWWinSelection* screen = GetInstance<RWWinSelection>(false)) screen->ShowNextPanel();
}

}  // namespace HVGS::Rosewyn
