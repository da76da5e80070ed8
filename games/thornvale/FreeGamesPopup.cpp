/*
 * Counts up to the free spins a third scatter would bring, then closes one of two ways. Start
 * reads the target and starts the opening animation, FixedUpdate moves the number, and Release
 * picks the closing task by freeGames, which the caller has to set first. The tasks hold a handle
 * and look the pop-up up again after a wait, because it can be destroyed in between.
 */
#include "games/thornvale/FreeGamesPopup.h"

#include <cmath>
#include <string>

#include "engine/core/HVMusicSource.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/reelsets/Reelset.h"
#include "games/thornvale/GameNetwork.h"
#include "games/thornvale/Gameplay.h"

namespace HVGS::Thornvale {

namespace {
/// Fixed steps per second.
constexpr float kStepsPerSecond = 50;
constexpr const char* kIn = "SpinCounterIn";
constexpr const char* kLoop = "SpinCounterLoop";
constexpr const char* kOut = "SpinCounterOut";
constexpr const char* kTriggered = "FreeSpins Triggered";

HVEngine::Gameplay::DefaultSpinReelset* SpinButton() {
  return HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false);
}
}  // namespace

platform::Animation* FreeGamesPopup::Anim() { return GetGameObject().GetComponent<platform::Animation>(); }

// A missing animation component or clip gives 0, so the tasks that wait for this length go on
// without a pause instead of failing.
float FreeGamesPopup::ClipLength(std::string_view name) {
  platform::Animation* anim = Anim();
  const platform::AnimationClipPtr clip = anim ? anim->GetClip(name) : nullptr;
  return clip ? clip->length : 0.0f;
}

void FreeGamesPopup::Start() {
  HVComponent::Start();
  SetBlockModal(true);
  if (auto* button = SpinButton()) {
    const platform::Handle<FreeGamesPopup> self(this);
    button->RegisterStateUpdater(
        "FreeGamesPopup",
        [self] {
          const FreeGamesPopup* p = self.Get();
          return p && p->CheckBlockModal();
        },
        true);
  }
  target = static_cast<float>(GameNetwork::potentialFreeSpins);
  // With target 10 and 5.3 seconds this is 10 / 265, about 0.038 a step; with no duration the
  // first step adds the whole target.
  inc = seconds > 0 ? target / (seconds * kStepsPerSecond) : target;
  StartTask(PlayIn(platform::Handle<FreeGamesPopup>(this)), "PlayIn");
}

platform::Task FreeGamesPopup::PlayIn(platform::Handle<FreeGamesPopup> self) {
  FreeGamesPopup* p = self.Get();
  if (!p) co_return;
  platform::Animation* anim = p->Anim();
  if (!anim) co_return;
  anim->Play(kIn);
  co_await platform::Seconds(p->ClipLength(kIn));
  if (FreeGamesPopup* again = self.Get(); again && !again->releasing_)
    if (platform::Animation* a = again->Anim()) a->Play(kLoop);
}

void FreeGamesPopup::FixedUpdate() {
  current = std::fmin(current + inc, target);
  // The fraction is cut off, so in that example the label first reaches "1" at step 27 (about
  // 1.02). The sound below plays only when this text changes, not at each step.
  newText = std::to_string(static_cast<long long>(current));
  platform::Label* label = freeSpins.Get();
  if (!label || label->Text() == newText) return;
  if (countSound)
    if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(countSound, 1);
  label->SetText(newText);
}

void FreeGamesPopup::Release() {
  if (releasing_) return;
  releasing_ = true;
  // Stopped before the closing task starts, so that the opening task can't put the loop clip over
  // the closing one.
  StopTask("PlayIn");
  if (platform::Animation* anim = Anim()) anim->Stop();
  if (platform::GameObject* glow = effect.Get()) glow->SetActive(false);
  const platform::Handle<FreeGamesPopup> self(this);
  if (freeGames)
    StartTask(CloseTriggered(self), "Close");
  else
    StartTask(CloseOut(self), "Close");
}

platform::Task FreeGamesPopup::CloseOut(platform::Handle<FreeGamesPopup> self) {
  if (FreeGamesPopup* p = self.Get()) {
    if (platform::Animation* anim = p->Anim()) anim->Play(kOut);
    co_await platform::Seconds(p->ClipLength(kOut));
  }
  // The base's Release is named outright: this class's own would return at once, since releasing_
  // is already set, and the pop-up would stay.
  if (FreeGamesPopup* p = self.Get()) p->HVComponent::Release();
}

platform::Task FreeGamesPopup::CloseTriggered(platform::Handle<FreeGamesPopup> self) {
  // The feature's layout replaces the base game's reels: not while they still move.
  std::function<bool()> spinning = [] {
    auto* gameplay = HVComponent::GetInstance<Gameplay>(false);
    if (!gameplay) return false;
    // Only the first active reelset is asked; with no controller or no active reelset the wait
    // ends.
    const std::vector<HVEngine::Reelsets::Reelset*> active = gameplay->GetActiveReelsets();
    return !active.empty() && active.front() && active.front()->Spinning();
  };
  co_await platform::While(spinning);
  FreeGamesPopup* p = self.Get();
  if (!p) co_return;
  if (platform::Animation* anim = p->Anim()) anim->Play(kTriggered);
  const float length = p->ClipLength(kTriggered);
  co_await platform::Seconds(kLayoutSeconds);
  if (auto* gameplay = HVComponent::GetInstance<Gameplay>(false)) gameplay->PrepareFeature();
  // Waits out the rest of the clip: a 2 s clip leaves 1.5 s after the layout, and one shorter than
  // kLayoutSeconds leaves 0.
  co_await platform::Seconds(std::fmax(length - kLayoutSeconds, 0.0f));
  if (FreeGamesPopup* again = self.Get()) again->HVComponent::Release();
}

void FreeGamesPopup::OnDestroy() {
  HVComponent::OnDestroy();
  if (auto* button = SpinButton()) button->Activate(false);
}

}  // namespace HVGS::Thornvale
