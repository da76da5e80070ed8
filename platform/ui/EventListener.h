#pragma once
// Code that wants an object's UI events without a component class of its
// own adds this listener at run time and sets the callbacks it needs:
//
//   EventListener::Get(*thumb).onDrag = [this](GameObject&, Vec2) { UpdateDrag(); };
//
// Callbacks belong to whoever set them: a copy of the object has none.
#include <functional>

#include "platform/core/Core.h"

namespace platform {

class EventListener : public Component {
  HV_COMPONENT(EventListener, Component)
 public:
  static void Describe(TypeBuilder<EventListener>& t) {
    t.Message("OnClick", &EventListener::OnClick)
        .Message("OnPress", &EventListener::OnPress)
        .Message("OnHover", &EventListener::OnHover)
        .Message("OnDrag", &EventListener::OnDrag);
  }
  EventListener() = default;
  EventListener(const EventListener& other) : Component(other) {}

  /// The listener on `object`, added when missing.
  static EventListener& Get(GameObject& object) { return *object.GetOrAddComponent<EventListener>(); }

  std::function<void(GameObject&)> onClick;
  std::function<void(GameObject&, bool)> onPress, onHover;
  std::function<void(GameObject&, Vec2)> onDrag;

  void OnClick() {
    if (auto fn = onClick) fn(GetGameObject());
  }
  void OnPress(bool pressed) {
    if (auto fn = onPress) fn(GetGameObject(), pressed);
  }
  void OnHover(bool over) {
    if (auto fn = onHover) fn(GetGameObject(), over);
  }
  void OnDrag(Vec2 delta) {
    if (auto fn = onDrag) fn(GetGameObject(), delta);
  }
};

}  // namespace platform
