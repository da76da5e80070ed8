/*
 * Plays, freezes and resets the animations of a symbol's objects, and switches its lit and dark
 * objects. Animate and ResetAnimation flip `animated` at once but leave the work to a task that
 * waits for the end of the frame, where AnimateNow or ResetNow runs. AnimateNow sets pendingPlay
 * after flipping the toggled objects; ResetNow flips them back while it is set, and
 * ResumeAnimations clears it and prewarms the animations. A clip animation is preferred to an
 * animator on the same object.
 */
#include "engine/reelsets/SymbolController.h"

#include "engine/reelsets/Reelset.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"

namespace HVEngine::Reelsets {
namespace {
// The state is looked up by the default clip's name; without a clip the result is null, so callers
// test it before use.
platform::AnimationState* DefaultState(platform::Animation& a) { return a.Clip() ? a.State(a.Clip()->name) : nullptr; }

void SetAll(const std::vector<platform::Handle<platform::GameObject>>& objects, bool active) {
  for (const auto& h : objects)
    if (platform::GameObject* g = h.Get()) g->SetActive(active);
}
}  // namespace

void SymbolController::Describe(platform::TypeBuilder<SymbolController>& t) {
  t.Field("cameraSet", &SymbolController::cameraSet);
  t.Field("cameraOffset", &SymbolController::cameraOffset);
  t.Field("lightOnObjects", &SymbolController::lightOnObjects);
  t.Field("lightOffObjects", &SymbolController::lightOffObjects);
  t.Field("toggleState", &SymbolController::toggleState);
  t.Field("playAnimation", &SymbolController::playAnimation);
  t.Field("animationSpeed", &SymbolController::animationSpeed);
  t.Field("sampleFirstFrame", &SymbolController::sampleFirstFrame);
  t.Field("canReset", &SymbolController::canReset);
  t.Field("forcePrewarm", &SymbolController::forcePrewarm);
}

void SymbolController::Start() {
  // Sampling takes precedence: with sampleFirstFrame set, neither CanReset nor forcePrewarm leads
  // to a prewarm here.
  if (sampleFirstFrame)
    SampleFirstFrame();
  else if (CanReset() || forcePrewarm)
    PrewarmAnimation();
}

void SymbolController::OnEnable() {
  if (CanReset()) ResumeAnimations();
}

void SymbolController::ResumeAnimations() {
  if (pendingPlay) {
    pendingPlay = false;
    PrewarmAnimation();
  } else {
    ResetNow();
  }
}

void SymbolController::SampleFirstFrame() {
  if (animated) return;
  for (const auto& h : playAnimation) {
    platform::GameObject* g = h.Get();
    auto* a = g ? g->GetComponent<platform::Animation>() : nullptr;
    if (!a) continue;
    if (platform::AnimationState* s = DefaultState(*a)) s->SetTime(0);
    a->Sample();
  }
}

void SymbolController::PrewarmAnimation() {
  for (const auto& h : playAnimation) {
    platform::GameObject* g = h.Get();
    if (!g || !g->ActiveInHierarchy()) continue;
    if (auto* a = g->GetComponent<platform::Animation>()) {
      // Played first and then held at speed 0, so the object rests in its pose until AnimateNow
      // gives it a speed.
      a->Play();
      if (platform::AnimationState* s = DefaultState(*a)) s->SetSpeed(0);
    } else if (auto* animator = g->GetComponent<platform::Animator>()) {
      animator->Play("Default", 0, 0);
      animator->SetSpeed(0);
    }
  }
}

void SymbolController::AnimateNow() {
  ToggleObjectStates();
  // With objects {A, gone, B} and speeds {2, 3}, A runs at 2 and B at 3; a third existing object
  // would get 1.
  std::size_t i = 0;  // counts the existing objects only
  for (const auto& h : playAnimation) {
    platform::GameObject* g = h.Get();
    if (!g) continue;
    if (auto* a = g->GetComponent<platform::Animation>()) {
      a->Rewind();
      a->Play();
      if (platform::AnimationState* s = DefaultState(*a)) s->SetSpeed(SpeedAt(i));
    } else if (auto* animator = g->GetComponent<platform::Animator>()) {
      const Reelset* reelset = owner.Get();
      animator->Play(reelset && reelset->Spinning() ? "Spinning" : "Default", 0, 0);
      animator->SetSpeed(SpeedAt(i));
    }
    ++i;
  }
  pendingPlay = true;
}

void SymbolController::ResetNow() {
  for (const auto& h : playAnimation) {
    platform::GameObject* g = h.Get();
    if (!g) continue;
    if (auto* a = g->GetComponent<platform::Animation>()) {
      a->Rewind();
      if (platform::AnimationState* s = DefaultState(*a)) s->SetSpeed(0);
    } else if (auto* animator = g->GetComponent<platform::Animator>()) {
      animator->SetSpeed(0);
      animator->Play("Default", 0, 0);
    }
  }
  // Undoes the flip made by AnimateNow; without the test, a reset with no start before it would
  // flip the objects the wrong way.
  if (pendingPlay) ToggleObjectStates();
  LightOn();
}

void SymbolController::Animate() {
  if (animated) return;
  // Set before the task runs, so a second call in the same frame starts no second task, which
  // would flip the toggles back.
  animated = true;
  StartTask(AnimateAtEndOfFrame());
}

void SymbolController::ResetAnimation() {
  if (!animated) return;
  animated = false;
  StartTask(ResetAtEndOfFrame());
}

platform::Task SymbolController::AnimateAtEndOfFrame() {
  co_await platform::EndOfFrame();
  AnimateNow();
}

platform::Task SymbolController::ResetAtEndOfFrame() {
  co_await platform::EndOfFrame();
  ResetNow();
}

void SymbolController::Hide() { GetTransform().SetLocalPosition({0, 0, kHiddenDepth}); }

void SymbolController::LightOn() {
  // Object states are written only when the light changes, so a state altered from outside stays
  // until the next change.
  if (lightIsOn) return;
  SetAll(lightOnObjects, true);
  SetAll(lightOffObjects, false);
  lightIsOn = true;
}

void SymbolController::LightOff() {
  if (!lightIsOn) return;
  SetAll(lightOnObjects, false);
  SetAll(lightOffObjects, true);
  lightIsOn = false;
}

void SymbolController::ToggleObjectStates() {
  for (const auto& h : toggleState)
    if (platform::GameObject* g = h.Get()) g->SetActive(!g->ActiveSelf());
}

}  // namespace HVEngine::Reelsets
