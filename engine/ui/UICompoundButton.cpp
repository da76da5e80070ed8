/*
 * The collider's enabled flag is the button's state, and Show draws it by activating one state
 * object. Redraw notes the flag it drew in oldState, which lets isEnabled notice a collider
 * switched from elsewhere and draw again.
 */
#include "engine/ui/UICompoundButton.h"

namespace HVEngine::UI {

bool UICompoundButton::isEnabled() {
  const platform::Collider* c = GetCollider();
  const bool enabled = c && c->Enabled();
  if (enabled != oldState) Redraw();
  return enabled;
}

void UICompoundButton::SetisEnabled(bool value) {
  platform::Collider* c = GetCollider();
  if (!c || !Enabled() || c->Enabled() == value) return;
  c->SetEnabled(value);
  Redraw();
}

void UICompoundButton::Show(const platform::Handle<platform::GameObject>& shown) {
  // An empty `shown` matches no state object that is set, so all of them are hidden.
  for (const auto* state : {&normalState, &hoverState, &pressedState, &inactiveState})
    if (platform::GameObject* g = state->Get()) g->SetActive(*state == shown);
}

void UICompoundButton::Redraw() {
  const platform::Collider* c = GetCollider();
  oldState = c && c->Enabled();
  Show(oldState ? normalState : inactiveState);
}

void UICompoundButton::OnPress(bool pressed) {
  if (!Enabled()) return;
  // isEnabled may redraw first, so the pressed state is shown after it. A release, or a press
  // while inactive, falls back to the resting state.
  if (pressed && isEnabled())
    Show(pressedState);
  else
    Redraw();
}

void UICompoundButton::OnHover(bool over) {
  if (ignoreHover || !Enabled()) return;
  if (over && isEnabled())
    Show(hoverState);
  else
    Redraw();
}

void UICompoundButton::FixedUpdate() {
  if (const platform::Button* source = stateSource.Get()) SetisEnabled(source->IsEnabled());
}

}  // namespace HVEngine::UI
