/*
 * Runs the forest's idle life as independent random loops for cat, eyes and spider, started when
 * NMMainAnimations is enabled and stopped when it is disabled, and handles the taps that cut in. A
 * tap on the cat pauses its loop through the stored task; a tap on the spider shares the spiderUp
 * flag with the spider's loop, so that whichever acts first raises it. The remaining components
 * stand alone: a glow that follows free games and big wins, a material tint and a start sound.
 */
#include "games/nightmarrow/NMDecor.h"

#include <algorithm>

#include "engine/core/HVMusicSource.h"
#include "engine/core/HVSharedData.h"
#include "engine/gameplay/HVWinEffect.h"
#include "platform/core/Random.h"
#include "platform/media/RendererComponent.h"
#include "platform/ui/Widget.h"

namespace HVGS::Nightmarrow {

using HVEngine::HVMusicSource;

namespace {
constexpr const char* kFirefly = "Cat_Firefly";
constexpr const char* kPaw = "Cat_paw";
constexpr const char* kIdle = "Cat_idle";
constexpr const char* kLooking = "Looking_at_reels";
/// The tree eyes that take turns.
constexpr std::size_t kEyes = 2;

void PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlayOneShot(clip, 1);
}

float StateLength(const platform::Animation* animation, std::string_view state) {
  const platform::AnimationState* s = animation ? animation->State(state) : nullptr;
  return s ? s->Length() : 0;
}
}  // namespace

// ---- the forest ------------------------------------------------------------------------------

void NMMainAnimations::Describe(platform::TypeBuilder<NMMainAnimations>& t) {
  t.Field("fireFly", &NMMainAnimations::fireFly)
      .Field("fireFlySpeed", &NMMainAnimations::fireFlySpeed)
      .Field("eyes", &NMMainAnimations::eyes)
      .Field("spider", &NMMainAnimations::spider)
      .Field("cat", &NMMainAnimations::cat)
      .Message("PlayCatReelsAnim", &NMMainAnimations::PlayCatReelsAnim)
      .Message("StopAnims", &NMMainAnimations::StopAnims);
}

void NMMainAnimations::OnEnable() {
  HVComponent::OnEnable();
  // The task is kept because CatClickAnim has to pause and resume this very loop.
  catAnim = StartTask(PlayRandomCatAnim(), "PlayRandomCatAnim");
  PlayFireflyAnim();
  StartTask(PlayEyesAnim(), "PlayEyesAnim");
  StartTask(PlaySpiderAnim(), "PlaySpiderAnim");
}

void NMMainAnimations::OnDisable() {
  // Loops left waiting would run beside the new ones once the decor is enabled again.
  for (const char* loop : {"PlayRandomCatAnim", "PlayEyesAnim", "PlaySpiderAnim", "CatClickAnim", "PlayCatLooking"})
    StopTask(loop);
  catAnim = {};
  HVComponent::OnDisable();
}

void NMMainAnimations::SetCat(const char* parameter, bool value) {
  if (platform::Animator* a = cat.Get()) a->SetBool(parameter, value);
}

// The length of layer 0's state is read once, at the call, and waited out. Without an animator the
// wait is 0 s and the caller just moves on.
platform::Task NMMainAnimations::WaitCatState() {
  const platform::Animator* a = cat.Get();
  co_await platform::Seconds(a ? a->GetCurrentStateLength(0) : 0);
}

// The clip sits on the spider's first child, not on the spider itself. It is looked up at each
// use, and null means the object, child or animation is missing.
platform::Animation* NMMainAnimations::SpiderAnimation() const {
  platform::GameObject* s = spider.Get();
  platform::Transform* child = s && s->GetTransform().ChildCount() > 0 ? s->GetTransform().GetChild(0) : nullptr;
  return child ? child->GetGameObject().GetComponent<platform::Animation>() : nullptr;
}

void NMMainAnimations::PlayFireflyAnim() {
  platform::GameObject* go = fireFly.Get();
  auto* animation = go ? go->GetComponent<platform::Animation>() : nullptr;
  if (!animation) return;
  if (platform::AnimationState* s = animation->State("FireFly")) s->SetSpeed(fireFlySpeed);
  animation->Play("FireFly");
}

platform::Task NMMainAnimations::PlayEyesAnim() {
  while (IsActiveAndEnabled()) {
    // Only the first two eyes take part; a shorter list lowers the count, and an empty one ends
    // the loop.
    const std::size_t count = std::min(kEyes, eyes.size());
    if (count == 0) co_return;
    const auto i = static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(count)));
    // One eye at a time: if either is still playing, this round is skipped, even when the drawn
    // eye is the idle one.
    const bool busy = std::any_of(eyes.begin(), eyes.begin() + static_cast<std::ptrdiff_t>(count),
                                  [](const auto& h) { return h.Get() && h.Get()->IsPlaying(); });
    platform::Animation* eye = eyes[i].Get();
    if (!busy && eye) eye->Play("TreeEyesAnim");
    // Waited in skipped rounds too. The random part is at least 1 s, so the loop cannot run
    // without pausing even when the eye or its state is missing.
    co_await platform::Seconds(StateLength(eye, "TreeEyesAnim") + platform::Random::Range(1.0f, 10.0f));
  }
}

platform::Task NMMainAnimations::PlayRandomCatAnim() {
  if (platform::Animator* a = cat.Get()) a->SetSpeed(1);
  // A run stopped in the middle of a move leaves its parameter on, so both are cleared before the
  // loop begins.
  SetCat(kFirefly, false);
  SetCat(kPaw, false);
  while (IsActiveAndEnabled()) {
    // The cat rests 5 to 30 s, then makes one of two moves at even odds.
    co_await platform::Seconds(platform::Random::Range(5.0f, 30.0f));
    const char* move = platform::Random::Range(0, 2) == 0 ? kFirefly : kPaw;
    SetCat(move, true);
    co_await WaitCatState();
    SetCat(move, false);
  }
}

void NMMainAnimations::CatClick() {
  // A second tap during the paw sequence would pause the loop twice and resume it early.
  if (!IsActiveAndEnabled() || IsTaskRunning("CatClickAnim")) return;
  StartTask(CatClickAnim(), "CatClickAnim");
}

platform::Task NMMainAnimations::CatClickAnim() {
  // Paused so the random loop does not switch the same parameters during the paw and idle
  // sequence. It picks up where it stood once the sequence is over.
  PauseTask(catAnim);
  SetCat(kPaw, true);
  co_await WaitCatState();
  SetCat(kPaw, false);
  SetCat(kIdle, true);
  co_await WaitCatState();
  SetCat(kIdle, false);
  ResumeTask(catAnim);
}

void NMMainAnimations::PlayCatReelsAnim() {
  if (GetGameObject().ActiveInHierarchy()) StartTask(PlayCatLooking(), "PlayCatLooking");
}

platform::Task NMMainAnimations::PlayCatLooking() {
  // Every parameter set here goes off first, so looking at the reels starts from a clean change
  // and does not compete with a firefly or paw move in progress.
  SetCat(kLooking, false);
  SetCat(kFirefly, false);
  SetCat(kPaw, false);
  SetCat(kLooking, true);
  co_await WaitCatState();
  SetCat(kLooking, false);
}

// One round is a drop, a hang and a climb, all from a single clip: its first second lowers the
// spider, speed 0 freezes it there, and speed 1 plays the rest to take it up.
platform::Task NMMainAnimations::PlaySpiderAnim() {
  while (IsActiveAndEnabled()) {
    co_await platform::Seconds(platform::Random::Range(5.0f, 20.0f));
    platform::Animation* animation = SpiderAnimation();
    if (platform::AnimationState* s = animation ? animation->State("SpiderAnim") : nullptr) {
      // The previous round left the clip further on, so it is rewound before the new drop.
      s->SetTime(0);
      s->SetSpeed(1);
      animation->Play("SpiderAnim");
    }
    // From here a tap is accepted; NMSpiderUp ignores taps while the flag is set.
    spiderUp = false;
    co_await platform::Seconds(1);
    // It hangs where the drop has brought it.
    if (platform::AnimationState* s = SpiderAnimation() ? SpiderAnimation()->State("SpiderAnim") : nullptr)
      s->SetSpeed(0);
    co_await platform::Seconds(platform::Random::Range(9.0f, 19.0f));
    // A tap during the hang of 9 to 19 s has already sent the spider up and set the flag; the loop
    // then leaves the clip alone.
    if (!spiderUp) {
      if (platform::AnimationState* s = SpiderAnimation() ? SpiderAnimation()->State("SpiderAnim") : nullptr)
        s->SetSpeed(1);
      spiderUp = true;
    }
  }
}

// Of the loops, only the eyes' task is ended here; those of the cat and the spider keep running.
void NMMainAnimations::StopAnims() {
  if (platform::GameObject* go = fireFly.Get())
    if (auto* animation = go->GetComponent<platform::Animation>()) animation->Stop();
  for (const auto& h : eyes)
    if (platform::Animation* eye = h.Get()) eye->Stop();
  StopTask("PlayEyesAnim");
  if (platform::Animation* animation = SpiderAnimation()) animation->Stop();
}

void NMCatClick::OnClick() {
  if (auto* decor = GetInstance<NMMainAnimations>(false)) decor->CatClick();
}

// ---- the spider's tap ---------------------------------------------------------------------------

void NMSpiderUp::Describe(platform::TypeBuilder<NMSpiderUp>& t) {
  t.Field("explosionPrefab", &NMSpiderUp::explosionPrefab)
      .Field("explosionTransform", &NMSpiderUp::explosionTransform)
      .Field("expTime", &NMSpiderUp::expTime)
      .Field("spiderSound", &NMSpiderUp::spiderSound)
      .Message("OnClick", &NMSpiderUp::OnClick);
}

void NMSpiderUp::OnClick() {
  auto* decor = GetInstance<NMMainAnimations>(false);
  if (!decor || decor->spiderUp) return;
  platform::Transform& t = GetGameObject().GetTransform();
  platform::Transform* child = t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
  auto* animation = child ? child->GetGameObject().GetComponent<platform::Animation>() : nullptr;
  // Lets the clip that the loop froze play on from where it hangs; nothing is rewound.
  if (platform::AnimationState* s = animation ? animation->State("SpiderAnim") : nullptr) s->SetSpeed(1);
  PlayOnce(spiderSound);
  // Tells the loop that this round's climb is done and blocks further taps until the next drop.
  decor->spiderUp = true;
  // The explosion copy removes itself after expTime seconds; a negative time is treated as 0.
  if (platform::GameObject* copy = InstantiatePrefab(explosionPrefab.Get(), explosionTransform.Get()))
    platform::Engine::Destroy(copy, std::max(0.0f, expTime));
}

// ---- the glow ---------------------------------------------------------------------------------

void NMShowGlow::Describe(platform::TypeBuilder<NMShowGlow>& t) {
  t.Field("canGlow", &NMShowGlow::canGlow).Message("Glow", &NMShowGlow::Glow);
}

// An object without a widget counts as not shown.
bool NMShowGlow::Shown() const {
  const auto* w = GetGameObject().GetComponent<platform::Widget>();
  return w && w->Enabled();
}

void NMShowGlow::SetShown(bool shown) {
  if (auto* w = GetGameObject().GetComponent<platform::Widget>()) w->SetEnabled(shown);
}

void NMShowGlow::Start() { SetShown(false); }

// The two conditions are exact opposites for whole numbers of free games, so the glow cannot
// flicker between them: with canGlow set and no win effect, 1 free game shows it and 0 hides it.
// The widget is touched only when the state changes.
void NMShowGlow::Update() {
  const bool bigWin = InstanceExists<HVEngine::Gameplay::HVWinEffect>();
  const int free = HVEngine::HVSharedData::freeGames;
  if (!Shown()) {
    if (canGlow && (bigWin || free >= 1)) SetShown(true);
  } else if (!canGlow || (!bigWin && free <= 0)) {
    SetShown(false);
  }
}

void NMShowGlow::Glow() {
  if (Shown() || !GetGameObject().ActiveInHierarchy()) return;
  SetShown(true);
  StartTask(HideLater(), "HideLater");
}

platform::Task NMShowGlow::HideLater() {
  co_await platform::Seconds(kGlowSeconds);
  SetShown(false);
}

// ---- tint and tracks ---------------------------------------------------------------------------------

void NMColorTint::Describe(platform::TypeBuilder<NMColorTint>& t) { t.Field("color", &NMColorTint::color); }

void NMColorTint::Start() { Apply(); }

// The colour is stored as well as applied, so a call that comes before Start is not undone when
// Start applies the field.
void NMColorTint::UpdateColor(platform::Color c) {
  color = c;
  Apply();
}

void NMColorTint::Apply() {
  // The renderer's own instance: copies of the object keep theirs untinted.
  auto* renderer = GetGameObject().GetComponent<platform::RendererComponent>();
  // Without a renderer or material the tint is skipped, though the stored colour stays.
  if (platform::Material* m = renderer ? renderer->GetMaterial() : nullptr) m->SetColor("_TintColor", color);
}

void NMPlayFeatureTracks::Describe(platform::TypeBuilder<NMPlayFeatureTracks>& t) {
  t.Field("startSound", &NMPlayFeatureTracks::startSound).Message("PlayStartSound", &NMPlayFeatureTracks::PlayStartSound);
}

void NMPlayFeatureTracks::PlayStartSound() { PlayOnce(startSound); }

}  // namespace HVGS::Nightmarrow
