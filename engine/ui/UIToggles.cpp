/*
 * Switches objects on pointer messages, turns alpha fades round on a tap, and sets a particle
 * system's looping after a wait.
 */
#include "engine/ui/UIToggles.h"

#include "platform/media/ParticleSystem.h"

namespace HVEngine::UI::Misc {

namespace {
void Show(const platform::Handle<platform::GameObject>& object, bool shown) {
  if (platform::GameObject* g = object.Get()) g->SetActive(shown);
}
}  // namespace

void ToggleStateOnMouseEvents::OnHover(bool over) {
  Show(onMouseOver, over);
  Show(onMouseLeave, !over);
}

void ToggleStateOnMouseEvents::OnPress(bool down) {
  Show(onMouseDown, down);
  Show(onMouseUp, !down);
}

void ToggleTweenAlpha::OnClick() {
  for (const auto& h : targets) {
    platform::TweenAlpha* tween = h.Get();
    if (!tween) continue;
    // An end of exactly 1 becomes 0 and any other becomes 1, so an end of 0.5 turns to 1.
    tween->to = tween->to == 1 ? 0.0f : 1.0f;
    // The alpha shown now is taken before the rewind, so a tap in mid-fade reverses without a
    // jump.
    tween->from = tween->Value();
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void DelayedLoopToggle::Start() { StartTask(SetLoop(this, delay), "SetLoop"); }

// Takes a handle because the component may be destroyed during the wait; then nothing is switched.
platform::Task DelayedLoopToggle::SetLoop(platform::Handle<DelayedLoopToggle> self, float wait) {
  co_await platform::Seconds(static_cast<double>(wait));
  DelayedLoopToggle* me = self.Get();
  if (!me) co_return;
  if (auto* particles = me->GetGameObject().GetComponent<platform::ParticleSystem>()) particles->loop = me->loopState;
}

}  // namespace HVEngine::UI::Misc
