#pragma once
// A button drawn by showing one of its state objects (normal, pressed,
// inactive; hover only when hover is not ignored). Whether it is enabled is
// whether its collider is: an inactive button takes no taps. It may follow
// another toolkit button's inactive flag, once per fixed step. Main thread only.
#include "platform/core/Core.h"
#include "platform/ui/Button.h"

namespace HVEngine::UI {

class UICompoundButton : public platform::Component {
  HV_COMPONENT(UICompoundButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<UICompoundButton>& t) {
    t.Field("normalState", &UICompoundButton::normalState)
        .Field("hoverState", &UICompoundButton::hoverState)
        .Field("pressedState", &UICompoundButton::pressedState)
        .Field("inactiveState", &UICompoundButton::inactiveState)
        .Field("ignoreHover", &UICompoundButton::ignoreHover)
        .Field("stateSource", &UICompoundButton::stateSource)
        .Message("OnPress", &UICompoundButton::OnPress)
        .Message("OnHover", &UICompoundButton::OnHover);
  }

  platform::Handle<platform::GameObject> normalState, hoverState, pressedState, inactiveState;
  bool ignoreHover = false;                        ///< set at creation whatever the scene says: hover is never shown
  platform::Handle<platform::Button> stateSource;  ///< followed when set
  bool oldState = true;                            ///< the enabled state last drawn

  /// The collider exists and is enabled; a change since the last draw redraws.
  bool isEnabled();
  /// Sets the collider and redraws, only with a collider, this component
  /// enabled and the collider's flag different.
  void SetisEnabled(bool value);
  bool IsInactive() { return !isEnabled(); }
  void SetIsInactive(bool value) { SetisEnabled(!value); }

 protected:
  void Awake() override { ignoreHover = true; }
  void OnEnable() override { Redraw(); }
  void FixedUpdate() override;

 private:
  void OnPress(bool pressed);
  void OnHover(bool over);
  platform::Collider* GetCollider() const { return GetGameObject().GetComponent<platform::Collider>(); }
  /// Shows the state object of the collider's state and remembers that state.
  void Redraw();
  /// Shows `shown` and hides the other state objects.
  void Show(const platform::Handle<platform::GameObject>& shown);
};

}  // namespace HVEngine::UI
