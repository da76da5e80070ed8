/*
 * Keeps the gamble button in step with the shared game state and opens the gamble screen on a tap.
 * Changes of the win, canGamble or reelsPending lead to UpdateState, which shows the verdict of
 * Usable. OnClick lowers canGamble, has CreateGambleInstance start the fade, then raises
 * HVGamble::gambling, the flag the spin button's blocker reads. WatchOpening follows the fade, and
 * GiveUpOpening takes both flags back when no screen appears.
 */
#include "engine/gameplay/gambles/HVPlayGamble.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/IDefaultGameplay.h"
#include "engine/gameplay/gambles/GambleWidgets.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/gameplay/gambles/HVGambleBTD.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"

bool platform::JsonCodec<HVEngine::Gameplay::Gambles::HVPlayGamble::HVGambleType>::Read(
    const Json& j, HVEngine::Gameplay::Gambles::HVPlayGamble::HVGambleType& out, JsonError& err) {
  return HVEngine::Gameplay::Gambles::detail::ReadEnum(j, out, err, {"HV_ClassicGamble", "HV_BeatTheDealer"});
}

namespace HVEngine::Gameplay::Gambles {

namespace {
constexpr const char* kBlocker = "CheckGambling";
using Transitions::HVFadeTransition;
using Transitions::HVTransition;
}  // namespace

void HVPlayGamble::Describe(platform::TypeBuilder<HVPlayGamble>& t) {
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("soundEffect", &HVPlayGamble::soundEffect)
      .Field("showOnWinOnly", &HVPlayGamble::showOnWinOnly)
      .Field("requireGambleScreen", &HVPlayGamble::requireGambleScreen)
      .Field("gambleType", &HVPlayGamble::gambleType)
      .Message("OnClick", &HVPlayGamble::OnClick)
      .Message("StoreState", &HVPlayGamble::StoreState);
}

// Static and reading a static flag, so the spin button can go on calling it without depending on
// this button being alive.
bool HVPlayGamble::CheckGambling() { return HVGamble::gambling; }

void HVPlayGamble::Awake() {
  HVComponent::Awake();
  revealAnim = GetGameObject().GetComponent<platform::Animation>();
  // The lambda is generic because the three values differ in type. It ignores what it is given,
  // since each change needs the whole of Usable checked again.
  auto update = [this](const auto&) { UpdateState(HVSharedData::playerWin.Value()); };
  HVSharedData::playerWin.RegisterListener(this, update);
  HVSharedData::canGamble.RegisterListener(this, update);
  HVSharedData::reelsPending.RegisterListener(this, update);
}

// Sets the first state without waiting for a change; the 0 is a filler for the unused argument.
void HVPlayGamble::Start() { UpdateState(0); }

// Looks the component up by name and keeps a handle, searching again once that handle is empty.
// The result is null when there is no such component or it lacks the interface.
IDefaultGameplay* HVPlayGamble::Gameplay() {
  if (!gameplay.Get()) gameplay = GetInstance("DefaultGameplay", false);
  return dynamic_cast<IDefaultGameplay*>(gameplay.Get());
}

bool HVPlayGamble::Usable() const {
  // The cast lets a const query fill the handle cache in Gameplay(). A missing gameplay component
  // counts as no feature running.
  auto* self = const_cast<HVPlayGamble*>(this);
  IDefaultGameplay* game = self->Gameplay();
  return HVSharedData::canGamble.Value() && !HVSharedData::reelsPending.Value() &&
         HVSharedData::playerWin.Value() != 0 && !InstanceExists<HVGamble>() && !(game && game->FeatureRunning()) &&
         !HVGamble::gambleFinished;
}

void HVPlayGamble::UpdateState(double) {
  const bool usable = Usable();
  platform::GameObject& go = GetGameObject();
  // The inactive state is lifted before anything is shown, and set only after the hiding has been
  // started.
  if (usable) detail::SetInactive(&go, false);
  if (showOnWinOnly) {
    platform::Animation* reveal = revealAnim.Get();
    if (!reveal || !reveal->Clip()) {
      // Without a reveal clip the children are switched and this object itself stays active, so
      // the component lives on to show them again.
      for (int i = 0; i < go.GetTransform().ChildCount(); ++i)
        go.GetTransform().GetChild(i)->GetGameObject().SetActive(usable);
      buttonState = !usable;
    } else if (!usable != buttonState) {
      platform::AnimationState* state = reveal->State(reveal->Clip()->name);
      if (state) {
        // Showing plays the clip forward from its start. Hiding plays it backwards, which has to
        // begin at the end (normalized time 1) to have anything to play.
        state->SetNormalizedTime(usable ? 0.0f : 1.0f);
        state->SetSpeed(usable ? 1.0f : -1.0f);
      }
      reveal->Play(reveal->Clip()->name);
      if (!usable) detail::SetInactive(&go, true);
      return;
    }
  }
  if (!usable) detail::SetInactive(&go, true);
}

void HVPlayGamble::OnClick() {
  if (HVSharedData::playerWin.Value() == 0 || HVGamble::gambleFinished) return;
  detail::PlayOnce(soundEffect);
  if (IDefaultGameplay* game = Gameplay()) game->ResetPaylineAnimations();
  auto* spinButton = GetInstance<DefaultSpinReelset>(false);
  if (spinButton) spinButton->DisableAutoPlay();
  ReleaseInstance<HVFeatureWins>();
  const HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  // With requireGambleScreen off, the tap goes on without a template and CreateGambleInstance
  // hands a null prefab to the transition.
  if ((!screens || !screens->gambleScreen.Get()) && requireGambleScreen) return;
  // Lowered before the screen exists, so that the button turns unusable during the fade.
  HVSharedData::canGamble.SetValue(false);
  HVGamble::winsInARow = 0;
  if (!CreateGambleInstance()) {
    // Nothing raised stays up: the win is still open to the gamble and spinning is free.
    HVSharedData::canGamble.SetValue(true);
    return;
  }
  HVGamble::gambling = true;
  if (auto* meter = GetInstance<HVPlayerWin>(false)) meter->CompleteCount();
  if ((spinButton = GetInstance<DefaultSpinReelset>(false)) != nullptr)
    spinButton->RegisterStateUpdater(kBlocker, &CheckGambling, true);
}

// True means that an opening was started, not that the screen is there; WatchOpening finds that
// out later.
bool HVPlayGamble::CreateGambleInstance() {
  const HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  HVGamble* prefab = screens ? screens->gambleScreen.Get() : nullptr;
  HVTransition* transition = nullptr;
  switch (gambleType) {
    case HVGambleType::HV_ClassicGamble:
      transition = HVTransition::CreateTransition<HVFadeTransition, HVGamble>(prefab);
      break;
    case HVGambleType::HV_BeatTheDealer: {
      auto* btd = dynamic_cast<HVGambleBTD*>(prefab);
      // A missing template is let through here. Only a template of the wrong kind is an error,
      // since it could not be opened as this game type.
      if (prefab && !btd) {
        platform::LogError("The gamble screen of '" + GetGameObject().Name() + "' is not a beat-the-dealer screen");
        return false;
      }
      transition = HVTransition::CreateTransition<HVFadeTransition, HVGambleBTD>(btd);
      break;
    }
    default:
      platform::LogError("Gamble type " + std::to_string(static_cast<int>(gambleType)) + " of '" +
                         GetGameObject().Name() + "' opens no screen");
      return false;
  }
  StartTask(WatchOpening(platform::Handle<HVComponent>(transition)), "WatchOpening");
  return true;
}

// Checks once a frame until a screen exists, the transition is gone or the time is up. With the
// limit of 15 seconds, a tap at game time 100 is given up once the clock passes 115.
platform::Task HVPlayGamble::WatchOpening(platform::Handle<HVComponent> transition) {
  const double start = platform::Time::GameTime();
  while (!InstanceExists<HVGamble>()) {
    HVComponent* host = transition.Get();
    if (!host) break;
    if (platform::Time::GameTime() - start > kOpenTimeoutSeconds) {
      // The parent goes when there is one, so that the transition's surroundings are removed with
      // it.
      platform::GameObject* root = host->GetGameObject().Parent();
      SafeDestroy(root ? root : &host->GetGameObject());
      break;
    }
    co_await platform::NextFrame();
  }
  // A screen came: its destruction lowers what the tap raised.
  if (!InstanceExists<HVGamble>()) GiveUpOpening();
}

void HVPlayGamble::GiveUpOpening() {
  platform::LogWarning("The gamble screen did not open; the win stays open to the gamble");
  // The flag must fall before the spin button is activated, because the blocker registered there
  // still reads it.
  HVGamble::gambling = false;
  UpdateModal();
  HVSharedData::canGamble.SetValue(true);
  if (auto* spinButton = GetInstance<DefaultSpinReelset>(false)) spinButton->Activate(false);
  UpdateState(HVSharedData::playerWin.Value());
}

}  // namespace HVEngine::Gameplay::Gambles
