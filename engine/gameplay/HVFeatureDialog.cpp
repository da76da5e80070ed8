/*
 * Runs the dialogs around a free-games feature on timers and fixed frames. Both dialogs set up in
 * Start and begin their timed part in TransitionCompleted, which Start calls itself when no
 * transition is in use. The first ends by setting done and calling ContinueGame. The second moves
 * a count in FixedUpdate, and reaching the target starts its delayed release. The companions poll
 * in the same way or, for the reel effect, place themselves once per call.
 */
#include "engine/gameplay/HVFeatureDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "platform/data/Number.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/UIRoot.h"

namespace HVEngine::Gameplay {

namespace {
/// Steps of the feature-wins count cover a 45th of what is left...
constexpr double kCountDivisor = 45;
/// ...but never less than a 6000th of the total.
constexpr double kMinStepDivisor = 6000;
/// The virtual screen height the UI is laid out for.
constexpr float kLayoutHeight = 768;
/// Reelset parents' width at which effects are drawn at full size.
constexpr float kFullWidth = 940;

void ReRunButtonConditions() {
  if (auto* button = HVComponent::GetInstance<DefaultSpinReelset>(false)) button->Activate(false);
}

// Walks from the object itself up to the nearest UIRoot. A root with manualHeight 1536 gives 2,
// and no root gives 1.
float UIScaleAbove(const platform::GameObject& object) {
  for (const platform::GameObject* go = &object; go; go = go->Parent())
    if (const auto* root = go->GetComponent<platform::UIRoot>())
      return static_cast<float>(root->manualHeight) / kLayoutHeight;
  return 1;
}

/// A label's integer with its thousands separators dropped; 0 when it holds anything else.
std::int64_t LabelAmount(const platform::Label* label) {
  if (!label) return 0;
  std::string text = label->Text();
  std::erase(text, ',');
  std::int64_t value = 0;
  return platform::ParseInt64(text, value) ? value : 0;
}
}  // namespace

// Maps two opposite corners of the reels' area, given in the reelset parent's local space from 0
// to 1, into the dialog's space, then sizes and centres the backdrop between them. Without the
// child, or while GetAllReelsets is unset, the backdrop stays as the template has it.
void FitDarkBackground(HVComponent& dialog) {
  platform::GameObject* dark = dialog.GetGameObject().FindChild("DarkBackground");
  if (!dark || !HVSharedData::GetAllReelsets) return;
  HVSharedMethods::ForEachReelset(HVSharedData::GetAllReelsets(), [&](Reelsets::Reelset* r) {
    const int n = std::max(1, r->ReelsCount());
    const float g = r->reelGap;
    platform::GameObject* parent = r->GetGameObject().Parent();
    auto toDialog = [&](platform::Vec3 p) {
      const platform::Vec3 world = parent ? parent->GetTransform().TransformPoint(p) : p;
      return dialog.GetGameObject().GetTransform().InverseTransformPoint(world);
    };
    // Left and right edges move in by half a gap's share of one reel: with 5 reels and a gap of
    // 0.1 they lie at 0.01 and 0.99.
    const platform::Vec3 p1 = toDialog({g * 0.5f / static_cast<float>(n), 0, 0});
    const platform::Vec3 p2 = toDialog({1 - g * 0.5f / static_cast<float>(n), 1, 0});
    const float s = UIScaleAbove(dialog.GetGameObject());
    platform::Transform& t = dark->GetTransform();
    const platform::Vec3 scale = t.LocalScale(), pos = t.LocalPosition();
    t.SetLocalScale({(p2.x - p1.x) * s, (p2.y - p1.y) * s, scale.z});
    t.SetLocalPosition({(p1.x + p2.x) * s * 0.5f, (p1.y + p2.y) * s * 0.5f, pos.z});
    // Returning false ends the walk, so later reelsets do not refit the backdrop.
    return false;
  });
}

// ---- the feature-won dialog -------------------------------------------------------------

void HVFeatureDialog::ResetStatics() { ContinueGame = nullptr; }

void HVFeatureDialog::Start() {
  for (const auto& h : freeGamesLabels)
    if (platform::Label* l = h.Get()) l->SetText(std::to_string(HVSharedData::freeGames));
  if (!usingTransition) TransitionCompleted();
  if (autoDarkBackground) FitDarkBackground(*this);
}

void HVFeatureDialog::TransitionCompleted() {
  ReRunButtonConditions();
  StartTask(DisableLater(), "DisableLater");
  // The handle changes meaning here, from the template to the open flourish, which is the one
  // OnDestroy has to release.
  if (HVComponent* prefab = bling.Get(); prefab && prefab->GetGameObject().IsTemplate()) bling = GetInstance(prefab);
}

// With a legacy animation the wait is one second plus the clip's length, so a 3 second clip
// finishes after 4 and activationDelay is not used.
platform::Task HVFeatureDialog::DisableLater() {
  if (auto* animation = GetGameObject().GetComponent<platform::Animation>()) {
    co_await platform::Seconds(1);
    animation->Play();
    const platform::AnimationClipPtr& clip = animation->Clip();
    co_await platform::Seconds(clip ? clip->length : 0);
  } else {
    co_await platform::Seconds(activationDelay);
  }
  // Set before ContinueGame, so code run by that call already finds the dialog finished. It is set
  // even when the dialog is inactive, while the game is continued only from an active one.
  // ContinueGame may be empty, and calling an empty std::function throws.
  done = true;
  if (GetGameObject().ActiveInHierarchy() && ContinueGame) ContinueGame();
}

void HVFeatureDialog::OnDestroy() {
  HVComponent::OnDestroy();
  // If the dialog goes before its transition completed, the handle still names the template, which
  // must not be released.
  if (HVComponent* open = bling.Get(); open && !open->GetGameObject().IsTemplate()) open->Release();
}

// ---- the feature-wins dialog ------------------------------------------------------------

void HVFeatureWins::Start() {
  SetBlockModal(true);
  // The updater can outlive the dialog, so it holds a handle: once that is empty the updater
  // yields false and no longer reports a block.
  const platform::Handle<HVFeatureWins> self(this);
  if (auto* button = GetInstance<DefaultSpinReelset>(false))
    button->RegisterStateUpdater(
        "HVFeatureWins", [self] { return self.Get() && self.Get()->CheckBlockModal(); }, true);
  // The total is read once, so a later change of the player's win does not move the target.
  target = HVSharedData::playerWin.Value();
  current = 0;
  minDecrease = target / kMinStepDivisor;
  if (!label.Get())
    if (platform::GameObject* child = GetGameObject().FindChild("Label"))
      label = child->GetComponent<platform::Label>();
  if (autoDarkBackground) FitDarkBackground(*this);
  if (!usingTransition) TransitionCompleted();
}

// Until countStarted is set, FixedUpdate shows the starting amount without moving it. Gambling
// stays off from here until DelayedDismiss allows it again.
void HVFeatureWins::TransitionCompleted() {
  countStarted = true;
  HVSharedData::canGamble.SetValue(false);
  if (auto* source = GetGameObject().GetComponent<platform::AudioSource>())
    if (HVMusicSource* music = HVMusicSource::instance.Get())
      music->PlaySound(source->Clip(), false, true, &GetGameObject(), 1);
}

void HVFeatureWins::ShowCurrent() {
  if (platform::Label* l = label.Get()) l->SetText(FormatExtensions::FormatNumber(current, true));
}

void HVFeatureWins::FixedUpdate() {
  if (current != target) {
    const double d = std::abs(target - current);
    // For a total of 6000 the first step is 6000 / 45, about 133. Once less than 45 is left, the
    // floor of 1 takes over, so the count does not slow down without end. The outer min keeps a
    // step from passing the target.
    const double step = std::min(d, std::max(d / kCountDivisor, minDecrease));
    if (countStarted) current += target > current ? step : -step;
    ShowCurrent();
    // Rounding can leave a last sliver below the smallest step: take it whole.
    if (countStarted && std::abs(target - current) <= 1e-9 * std::max(1.0, std::abs(target))) current = target;
  }
  // A count already at its target (a total of 0, or Terminate) completes the same way.
  if (countStarted && current == target && !dismissing) {
    // Later frames still find the count at its target, so this flag is what keeps a second
    // dismissal from starting.
    dismissing = true;
    // After Terminate the block above is skipped, and the label would keep the last counted amount
    // without this call.
    ShowCurrent();
    if (auto* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
    StartTask(DelayedDismiss(), "DelayedDismiss");
  }
}

platform::Task HVFeatureWins::DelayedDismiss() {
  // The block is lifted before the button conditions run again, because the updater registered in
  // Start reads it.
  SetBlockModal(false);
  ReRunButtonConditions();
  co_await platform::Seconds(1);
  HVSharedData::canGamble.SetValue(true);
  Transitions::TransitionExtensions::ReleaseWithTransition<Transitions::HVFadeTransition>(this, 0);
}

// ---- companions ---------------------------------------------------------------------------

void HVFeatureIntro::FixedUpdate() {
  // Needs the dialog on the same object; without one the animator is left alone.
  const auto* dialog = GetGameObject().GetComponent<HVFeatureDialog>();
  if (!dialog || !dialog->done) return;
  if (auto* animator = GetGameObject().GetComponent<platform::Animator>()) animator->SetEnabled(false);
}

void HVBuyButtonAnimation::FixedUpdate() {
  // Amounts are read back from the displayed text. A balance of "1,000" and a bet of "100" compare
  // as 1000 against 1000 and animate the button; a balance of "1,001" stops it.
  balanceAmount = LabelAmount(BalanceObject.Get());
  totalAmount = LabelAmount(betData.Get()) * 10;
  if (auto* animator = GetGameObject().GetComponent<platform::Animator>())
    animator->SetEnabled(totalAmount >= balanceAmount);
}

void HVReelfire::Place(Reelsets::Reelset* reelset, int rID, int sID) {
  if (!HVComponentExtensions::isValid(reelset)) return;
  r = reelset;
  const float n = static_cast<float>(std::max(1, reelset->ReelsCount()));
  const float v = static_cast<float>(std::max(1, reelset->maxVisibleSymbols));
  platform::Transform& t = GetGameObject().GetTransform();
  // Depth is taken before the move and put back afterwards, so the effect keeps its own layer.
  const float z = t.LocalPosition().z;
  // Aims at the cell's centre, with row 0 at the highest y: on 5 reels and 3 rows, reel 2 and row
  // 0 give x 0.5 and y 2.5 / 3, about 0.83.
  platform::Vec3 p = Reelsets::HVComponentExtensions::MoveToReelsetPosition(
      *this, *reelset, {(static_cast<float>(rID) + 0.5f) / n, (v - static_cast<float>(sID) - 0.5f) / v, 0});
  p.z = z;
  t.SetLocalPosition(p);
  const platform::GameObject* parent = reelset->GetGameObject().Parent();
  const float x = parent ? parent->GetTransform().LocalScale().x : 1;
  // The parent's x scale drives both axes, so the effect stays square: 940 gives 80 and 470 gives
  // 40.
  t.SetLocalScale({x / kFullWidth * 80, x / kFullWidth * 80, 1});
}

}  // namespace HVEngine::Gameplay
