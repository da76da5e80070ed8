/*
 * Delivers input to objects as messages and keeps the state shared between calls: held keys, key
 * listeners and the selected object. Pointer events must pass CanReceive before SendMessage hands
 * them to the components. A tap also selects its object, which is where Key sends later strokes.
 */
#include "platform/core/Input.h"

#include <algorithm>
#include <set>

#include "platform/core/Statics.h"
#include "platform/core/GameObject.h"

namespace platform {

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("center", &Collider::center).Field("size", &Collider::size);
}

namespace {
struct InputState {
  std::set<int> held;
  Handle<GameObject> selected;
  std::vector<std::pair<std::uint64_t, std::function<void(int)>>> listeners;
  std::uint64_t nextId = 1;
};
InputState& State() {
  static InputState s;
  return s;
}
const StaticsReset kResetInput{&Input::Reset};
}  // namespace

bool Input::CanReceive(const GameObject& g) {
  if (!g.ActiveInHierarchy() || g.DestroyPending()) return false;
  for (auto* c : g.GetComponents<Collider>())
    if (c->Enabled()) return true;
  return false;
}

bool Input::Press(GameObject& g, bool down) {
  if (!CanReceive(g)) return false;
  g.SendMessage("OnPress", down);
  return true;
}

bool Input::Tap(GameObject& g) {
  if (!CanReceive(g)) return false;
  // A handler may destroy or deactivate the object, so each further step checks again, and the
  // handle comes first because g may be gone. The result is true even if the click was dropped
  // after the press.
  Handle<GameObject> h(&g);
  g.SendMessage("OnPress", true);
  if (h && CanReceive(g)) g.SendMessage("OnPress", false);
  if (h && CanReceive(g)) {
    State().selected = h;
    g.SendMessage("OnClick");
  }
  return true;
}

bool Input::Hover(GameObject& g, bool over) {
  if (!CanReceive(g)) return false;
  g.SendMessage("OnHover", over);
  return true;
}

bool Input::Drag(GameObject& g, Vec2 delta) {
  if (!CanReceive(g)) return false;
  g.SendMessage("OnDrag", delta);
  return true;
}

void Input::Key(int keyCode) {
  // Iterates over a copy so that a listener may add or remove listeners; one removed during this
  // stroke is still called for it.
  auto listeners = State().listeners;
  for (auto& [id, fn] : listeners)
    if (fn) fn(keyCode);
  if (GameObject* g = State().selected.Get(); g && g->ActiveInHierarchy()) g->SendMessage("OnKey", keyCode);
}

void Input::SetKeyHeld(int keyCode, bool held) {
  if (held)
    State().held.insert(keyCode);
  else
    State().held.erase(keyCode);
}

bool Input::GetKey(int keyCode) { return State().held.count(keyCode) > 0; }
GameObject* Input::Selected() { return State().selected.Get(); }

std::uint64_t Input::AddKeyListener(std::function<void(int)> listener) {
  State().listeners.emplace_back(State().nextId, std::move(listener));
  return State().nextId++;
}

// Reset starts the ids at 1 again, so an id from before a reset must not be used here afterwards.
void Input::RemoveKeyListener(std::uint64_t id) {
  std::erase_if(State().listeners, [&](const auto& p) { return p.first == id; });
}

void Input::Reset() { State() = InputState{}; }

}  // namespace platform
