/*
 * Runs the scene's animations and small HUD reactions, mostly as tasks that wait for a time or a
 * condition and then put things back. The parrot is shared by two tasks: RandomParrotAnim idles
 * and dozes, and PlayParrotSleepAnim takes over for a long sleep. They hand over through two
 * flags, `parrotSleeping` as the request and `parrotIdle` as the sign that the loop still holds
 * the animator. The other classes work on their own, each driven by its click, its start or the
 * fixed step.
 */
#include "games/tidewhistle/TWScenery.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVMusicSource.h"
#include "engine/iap/HVShopScreen.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/HVAward.h"
#include "platform/core/Random.h"

namespace HVGS::Tidewhistle {

using HVEngine::HVComponent;

namespace {

// These are clip names, used only to look up lengths; the animator's triggers have the separate
// names hashed in OnEnable.
constexpr const char* kIdleClip = "Parrot_idle";
constexpr const char* kSleepClip = "Parrot_sleep";
constexpr const char* kWakeClip = "Parrot_wakeup_player";

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (!clip) return;
  if (HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get()) music->PlayOneShot(clip, 1);
}

/// The length of the last clip of that name among the animator's clips.
float ClipLength(const platform::Animator* anim, std::string_view name) {
  // Stays 0 without an animator or a matching clip, and the wait built on it then takes no time.
  float length = 0;
  if (anim)
    for (const platform::AnimationClipPtr& clip : anim->AnimationClips())
      if (clip && clip->name == name) length = clip->length;
  return length;
}

/// A screen the parrot sleeps through: the gamble or the help screen (by name,
/// so the scenery needs neither module).
bool ParrotMustSleep() {
  return HVComponent::InstanceExists("HVGS.Tidewhistle.TWGamble") || HVComponent::InstanceExists("HVHelpScreen");
}

}  // namespace

// ---- the scenery ------------------------------------------------------------------------------

void AnimateObjects::Describe(platform::TypeBuilder<AnimateObjects>& t) {
  t.Field("seagullAnim", &AnimateObjects::seagullAnim).Field("anim", &AnimateObjects::anim);
}

void AnimateObjects::OnEnable() {
  HVComponent::OnEnable();
  StartTask(PlaySeagullAnim(), "PlaySeagullAnim");
  const platform::Animator* parrot = anim.Get();
  time1 = ClipLength(parrot, kIdleClip);
  time2 = ClipLength(parrot, kSleepClip);
  time3 = ClipLength(parrot, kWakeClip);
  // Lengths and hashes are stored before RandomParrotAnim is started, because its first pass
  // already uses them.
  idleHash = platform::Animator::StringToHash("Idle");
  sleepHash = platform::Animator::StringToHash("Sleep");
  wakeHash = platform::Animator::StringToHash("Wakeup_player");
  StartTask(RandomParrotAnim(), "RandomParrotAnim");
}

void AnimateObjects::OnDisable() { StopAnims(); }

void AnimateObjects::StopAnims() {
  // Tasks are stopped by name, so these strings must match the ones given to StartTask in
  // OnEnable.
  StopTask("PlaySeagullAnim");
  StopTask("RandomParrotAnim");
}

// Sets one trigger and clears the others, since an animator trigger stays set until a transition
// uses it and a stale one could fire later. A `reset2` of 0 means there is no second trigger to
// clear.
void AnimateObjects::Trigger(int set, int reset1, int reset2) {
  platform::Animator* parrot = anim.Get();
  if (!parrot) return;
  parrot->SetTrigger(set);
  parrot->ResetTrigger(reset1);
  if (reset2 != 0) parrot->ResetTrigger(reset2);
}

platform::Task AnimateObjects::PlaySeagullAnim() {
  while (Enabled()) {
    platform::Animation* seagull = seagullAnim.Get();
    float length = 0;
    if (seagull) {
      if (!seagull->IsPlaying()) seagull->Play();
      if (const platform::AnimationState* s = seagull->State("seagull_eyes")) length = s->Length();
    }
    // Waiting the clip's length plus 1 to 10 seconds keeps the pause after the clip, not inside
    // it. Without a seagull only the random part is waited and the handle is tried again.
    co_await platform::Seconds(length + platform::Random::Range(1.0f, 10.0f));
  }
}

// Each round plays one idle pass, then half the rolls (0 to 49) go straight to the next round. The
// others doze for six sleep passes, so a 2 s sleep clip means 12 s, and then play the wake-up.
platform::Task AnimateObjects::RandomParrotAnim() {
  parrotIdle = true;
  while (Enabled()) {
    const int r = platform::Random::Range(0, 100);
    Trigger(idleHash, sleepHash, wakeHash);
    co_await platform::Seconds(time1);
    // The request is looked at only here, after an idle pass. One made during a doze waits for the
    // doze, the wake-up and the next idle pass. Clearing `parrotIdle` releases
    // PlayParrotSleepAnim, which is waiting for it.
    if (parrotSleeping) {
      parrotIdle = false;
      co_return;
    }
    if (r < 50) continue;
    Trigger(sleepHash, idleHash);
    co_await platform::Seconds(time2 * kSleepPasses);
    Trigger(wakeHash, sleepHash);
    co_await platform::Seconds(time3);
  }
}

void AnimateObjects::PlayParrotSleep() {
  // A request while one is under way is the same request.
  if (IsTaskRunning("PlayParrotSleepAnim")) return;
  StartTask(PlayParrotSleepAnim(), "PlayParrotSleepAnim");
}

platform::Task AnimateObjects::PlayParrotSleepAnim() {
  parrotSleeping = true;
  std::function<bool()> idling = [this] { return parrotIdle; };
  co_await platform::While(idling);
  // The loop has normally returned by now; the stop covers a `parrotIdle` that was already false
  // before the wait.
  StopTask("RandomParrotAnim");
  Trigger(sleepHash, idleHash, wakeHash);
  std::function<bool()> open = [] { return ParrotMustSleep(); };
  co_await platform::While(open);
  // Awake again for good: the loop dozes at random as before.
  parrotSleeping = false;
  // Started after `parrotSleeping` is cleared, or the new loop would take the old request and end
  // after its first idle pass.
  StartTask(RandomParrotAnim(), "RandomParrotAnim");
}

// Touches only the triggers: a running loop keeps its timing and sets its next trigger as planned.
// A hash of 0 means OnEnable has not filled it yet, so it is worked out on the spot.
void AnimateObjects::WakeUpParrot() {
  if (platform::Animator* parrot = anim.Get()) {
    parrot->SetTrigger(wakeHash != 0 ? wakeHash : platform::Animator::StringToHash("Wakeup_player"));
    parrot->ResetTrigger(sleepHash != 0 ? sleepHash : platform::Animator::StringToHash("Sleep"));
  }
}

void TWElementsClick::Describe(platform::TypeBuilder<TWElementsClick>& t) {
  t.Field("seagullSound", &TWElementsClick::seagullSound)
      .Field("parrotSounds", &TWElementsClick::parrotSounds)
      .Message("OnClick", &TWElementsClick::OnClick);
}

void TWElementsClick::OnClick() {
  // An object whose name lacks "Seagull", in that exact case, is treated as the parrot.
  if (GetGameObject().Name().find("Seagull") != std::string::npos) {
    PlayOnce(seagullSound);
    return;
  }
  if (auto* scenery = HVComponent::GetInstance<AnimateObjects>(false)) scenery->WakeUpParrot();
  // Needs at least two sounds and picks between the first two; further entries are not played.
  if (parrotSounds.size() >= 2) PlayOnce(parrotSounds[platform::Random::Range(0, 2) == 0 ? 0 : 1]);
}

// ---- help screens ----------------------------------------------------------------------------------

void TWHelpScreen::Start() {
  HVComponent::Start();
  // No wake-up call is needed on closing, because the sleep task itself watches which screens are
  // open.
  if (auto* scenery = GetInstance<AnimateObjects>(false)) scenery->PlayParrotSleep();
}

void TWHelpScreenNav::Describe(platform::TypeBuilder<TWHelpScreenNav>& t) {
  t.Field("page1", &TWHelpScreenNav::page1)
      .Field("page2", &TWHelpScreenNav::page2)
      .Message("OnClick", &TWHelpScreenNav::OnClick);
}

void TWHelpScreenNav::OnClick() {
  platform::GameObject* parent = GetGameObject().Parent();
  // The parent's name tells which page the button sits on: "Page1" leads to `page2`, and any other
  // parent, or none, leads to `page1`.
  const bool onFirst = parent && parent->Name() == "Page1";
  if (platform::GameObject* show = (onFirst ? page2 : page1).Get()) show->SetActive(true);
  if (parent) parent->SetActive(false);
}

void TWMoveHelpButtons::Describe(platform::TypeBuilder<TWMoveHelpButtons>& t) {
  t.Message("OnClick", &TWMoveHelpButtons::OnClick);
}

void TWMoveHelpButtons::Start() {
  platform::GameObject* parent = GetGameObject().Parent();
  if (!parent) return;
  // Cleared first so a repeated start does not list a tab twice.
  buttons.clear();
  for (TWMoveHelpButtons* b : parent->GetComponentsInChildren<TWMoveHelpButtons>(false)) buttons.emplace_back(b);
}

void TWMoveHelpButtons::OnClick() {
  for (const auto& h : buttons) {
    TWMoveHelpButtons* b = h.Get();
    if (!b) continue;
    platform::Transform& t = b->GetGameObject().GetTransform();
    platform::Vec3 p = t.LocalPosition();
    // Only the height changes: the tapped tab goes to -622.2 and the rest to -612.33, while x and
    // z are kept.
    p.y = b == this ? kLowered : kRaised;
    t.SetLocalPosition(p);
  }
}

// ---- the level bar -----------------------------------------------------------------------------------

void TWPlayerProgres::Describe(platform::TypeBuilder<TWPlayerProgres>& t) {
  t.Field("eyes", &TWPlayerProgres::eyes).Field("canUpdateText", &TWPlayerProgres::canUpdateText);
}

void TWPlayerProgres::FixedUpdate() {
  // The base eases the plain bar when there is one, else the clip slider.
  const bool any = progressBar || clipProgressBar;
  // Measured before the base moves the bar. The step that reaches the target therefore still
  // counts as moving, and the eyes close one step later.
  const bool moving = any && BarValue() != targetValue;
  const bool clipMoving = moving && !progressBar;
  HVPlayerProgress::FixedUpdate();
  // Open while the clip slider runs, closed at rest; a moving plain bar leaves them as they are.
  if (platform::GameObject* e = eyes.Get()) {
    if (clipMoving)
      e->SetActive(true);
    else if (!moving)
      e->SetActive(false);
  }
}

void TWPlayerProgres::SetProgressText(std::string value) {
  if (canUpdateText) {
    HVPlayerProgress::SetProgressText(std::move(value));
    return;
  }
  // The task owns its copy of the text, so the caller's string need not outlive the wait.
  StartTask(SetTextWhenAllowed(std::move(value)));
}

platform::Task TWPlayerProgres::SetTextWhenAllowed(std::string value) {
  std::function<bool()> held = [this] { return !canUpdateText; };
  co_await platform::While(held);
  // Goes through SetProgressText again, so a flag lowered once more in the meantime simply starts
  // another wait.
  SetProgressText(std::move(value));
}

// ---- the big-win overlay --------------------------------------------------------------------------------

void TWBigWinEffect::Start() {
  HVBigWin::Start();
  // Dismiss reads the controller through this handle after its waits, so one destroyed meanwhile
  // reads as null.
  gameplay_ = GetInstance("DefaultGameplay", false);
  gameplayInstance = dynamic_cast<HVEngine::Gameplay::IDefaultGameplay*>(gameplay_.Get());
}

platform::Task TWBigWinEffect::Dismiss() {
  co_await platform::Seconds(kShowSeconds);
  platform::Transform& t = GetGameObject().GetTransform();
  // Hides the children and leaves this object active, as its task still has to wait for the win
  // counter and release the overlay.
  for (int i = 0; i < t.ChildCount(); ++i)
    if (platform::Transform* child = t.GetChild(i)) child->GetGameObject().SetActive(false);
  // Without a controller there is no counter to wait for.
  std::function<bool()> counting = [this] {
    auto* g = dynamic_cast<HVEngine::Gameplay::IDefaultGameplay*>(gameplay_.Get());
    return g && !g->WinCounterCompleted();
  };
  co_await platform::While(counting);
  block_ = false;
  if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) button->Activate(false);
  HVEngine::Transitions::TransitionExtensions::ReleaseWithTransition<HVEngine::Transitions::HVFadeTransition>(this, 0);
}

// ---- the shop button -----------------------------------------------------------------------------------------

void TWShopScreen::Describe(platform::TypeBuilder<TWShopScreen>& t) {
  t.Field("gambleParticles", &TWShopScreen::gambleParticles)
      .Field("spinParticles", &TWShopScreen::spinParticles)
      .Message("OnClick", &TWShopScreen::OnClick);
}

void TWShopScreen::OnClick() {
  platform::GameObject* gamble = gambleParticles.Get();
  platform::GameObject* spin = spinParticles.Get();
  // The states are saved before hiding, so an effect that was off stays off when the shop closes.
  gambleParticlesState = gamble && gamble->ActiveSelf();
  spinParticlesState = spin && spin->ActiveSelf();
  if (gamble) gamble->SetActive(false);
  if (spin) spin->SetActive(false);
  StartTask(WaitForShopScreen(), "WaitForShopScreen");
}

platform::Task TWShopScreen::WaitForShopScreen() {
  // Gives the shop time to appear; a check made at once could find no shop and bring the particles
  // back too early.
  co_await platform::Seconds(0.5);
  std::function<bool()> open = [] { return HVComponent::InstanceExists<HVEngine::IAP::HVShopScreen>(); };
  co_await platform::While(open);
  // The handles are read again because the objects may have gone during the wait.
  if (platform::GameObject* gamble = gambleParticles.Get()) gamble->SetActive(gambleParticlesState);
  if (platform::GameObject* spin = spinParticles.Get()) spin->SetActive(spinParticlesState);
}

// ---- the award close ---------------------------------------------------------------------------------------------

void TWAwardClose::OnClick() {
  platform::GameObject* parent = GetGameObject().Parent();
  platform::GameObject* dialog = parent ? parent->Parent() : nullptr;
  // A missing parent, grandparent or award component makes the click do nothing.
  if (auto* award = dialog ? dialog->GetComponent<HVEngine::Gameplay::HVAward>() : nullptr) award->Release();
}

// ---- the part-screen camera -----------------------------------------------------------------

void TWViewRect::Awake() { Apply(); }

void TWViewRect::FixedUpdate() {
  if (viewRect != oldValues) Apply();
}

void TWViewRect::Apply() {
  if (platform::Camera* camera = GetGameObject().GetComponent<platform::Camera>()) SetScissorRect(*camera, viewRect);
  // Recorded even without a camera, so the next attempt comes only when `viewRect` changes.
  oldValues = viewRect;
}

}  // namespace HVGS::Tidewhistle
