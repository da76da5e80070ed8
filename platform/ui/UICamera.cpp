/*
 * Plays a single pointer against the scene: finds the topmost box collider under a point and sends
 * press, drag, release and click to its object. One touch state serves all UI cameras; TouchDown
 * fills it, TouchMove adds to it, and TouchUp ends it and decides whether it was a click. The
 * object pressed keeps receiving the touch wherever it moves, as moving makes no new raycast.
 */
#include "platform/ui/UICamera.h"

#include <cmath>
#include <functional>

#include "platform/core/Statics.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Widget.h"

namespace platform {

namespace {

// A collider under the point with the values it is ranked by, in the order Above compares them. A
// missing camera, panel or widget ranks as depth 0.
struct Candidate {
  RaycastHit hit;
  float cameraDepth = 0;
  int panelDepth = 0;
  int widgetDepth = 0;
  float z = 0;
};

/// Ahead in the hit order.
bool Above(const Candidate& a, const Candidate& b) {
  if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
  if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
  if (a.widgetDepth != b.widgetDepth) return a.widgetDepth > b.widgetDepth;
  // The smaller z is in front. With everything equal neither is above, so Visit keeps the one it
  // met first.
  return a.z < b.z;
}

/// No clipping panel on the object or above it cuts the point away.
bool Unclipped(const GameObject& go, Vec3 point) {
  // Starts at the object itself and goes up to the root, so with nested clip regions the point
  // must lie inside them all.
  for (const GameObject* g = &go; g; g = g->Parent())
    if (const Panel* p = g->GetComponent<Panel>(); p && p->IsActiveAndEnabled() && !p->IsVisible(point)) return false;
  return true;
}

// Depth first, parent before children; an inactive or dying object hides its whole subtree. `best`
// means nothing until `found` is set.
void Visit(GameObject& go, Vec3 point, Candidate& best, bool& found) {
  if (!go.ActiveInHierarchy() || go.DestroyPending()) return;
  for (Collider* c : go.GetComponents<Collider>()) {
    if (!c->Enabled() || c->kind != Collider::Kind::Box) continue;
    const UICamera* ui = UICamera::FindFor(go);
    if (!ui) continue;
    const Transform& t = go.GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 pos = t.Position();
    // The box is taken along the axes: at x = 100 with scale 0.5, center 10 and size 40 it spans
    // 95 to 115. The abs below keeps the half sizes positive under a mirroring scale.
    const float cx = pos.x + c->center.x * scale.x, cy = pos.y + c->center.y * scale.y;
    const float hx = std::abs(c->size.x * scale.x) / 2, hy = std::abs(c->size.y * scale.y) / 2;
    if (std::abs(point.x - cx) > hx || std::abs(point.y - cy) > hy) continue;
    if (!Unclipped(go, point)) continue;
    Candidate cand;
    cand.hit = {&go, c, {point.x, point.y, pos.z + c->center.z * scale.z}};
    const Camera* cam = ui->GetCamera();
    cand.cameraDepth = cam ? cam->depth : 0;
    const Panel* panel = go.GetComponentInParent<Panel>();
    cand.panelDepth = panel ? panel->depth : 0;
    const Widget* w = go.GetComponent<Widget>();
    cand.widgetDepth = w ? w->depth : 0;
    cand.z = cand.hit.point.z;
    if (!found || Above(cand, best)) best = cand;
    found = true;
  }
  const Transform& t = go.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i)->GetGameObject(), point, best, found);
}

// `down` lasts from press to release, `delivering` only while a message is being sent; the current
// touch and camera can be read only during the latter.
struct TouchState {
  Touch touch;
  bool down = false;
  bool delivering = false;
  Handle<UICamera> camera;
};
TouchState& State() {
  static TouchState s;
  return s;
}
void ResetTouch() { State() = TouchState{}; }
const StaticsReset kResetTouch{&ResetTouch};

/// Runs `deliver` with the touch and the object's UI camera current.
void Deliver(GameObject& object, const std::function<void()>& deliver) {
  // The outer values are put back afterwards because a receiver may start another delivery from
  // inside its own.
  TouchState& s = State();
  const bool outer = s.delivering;
  const Handle<UICamera> outerCamera = s.camera;
  s.delivering = true;
  s.camera = UICamera::FindFor(object);
  deliver();
  s.delivering = outer;
  s.camera = outerCamera;
}

float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

bool UICamera::Raycast(Vec3 point, RaycastHit& hit) {
  Candidate best;
  bool found = false;
  for (GameObject* root : Engine::AllRoots())
    if (root) Visit(*root, point, best, found);
  if (found) hit = best.hit;
  return found;
}

UICamera* UICamera::Current() { return State().delivering ? State().camera.Get() : nullptr; }
Touch* UICamera::CurrentTouch() { return State().delivering ? &State().touch : nullptr; }

void UICamera::CancelClick() {
  if (Touch* t = CurrentTouch()) t->clickNotification = Touch::Click::None;
}

GameObject* UICamera::TouchDown(Vec2 at) {
  // A touch still held is released before the raycast, so the ray meets the scene as that release
  // left it, and the old touch ends even if the new one hits nothing.
  if (State().down) TouchUp();
  RaycastHit hit;
  if (!Raycast({at.x, at.y, 0}, hit) || !hit.object) return nullptr;
  return TouchDown(*hit.object, at) ? hit.object : nullptr;
}

bool UICamera::TouchDown(GameObject& object, Vec2 at) {
  if (State().down) TouchUp();
  if (!Input::CanReceive(object)) return false;
  TouchState& s = State();
  s.touch = Touch{};
  s.touch.pos = at;
  s.touch.pressed = &object;
  s.down = true;
  Deliver(object, [&] { Input::Press(object, true); });
  return true;
}

void UICamera::TouchMove(Vec2 to) {
  TouchState& s = State();
  if (!s.down) return;
  s.touch.delta = to - s.touch.pos;
  s.touch.pos = to;
  // A net offset, not a path length: 30 to the right and 30 back leaves 0.
  s.touch.totalDelta = s.touch.totalDelta + s.touch.delta;
  if (s.touch.clickNotification == Touch::Click::Always && Length(s.touch.totalDelta) > 0)
    s.touch.clickNotification = Touch::Click::BasedOnDelta;
  GameObject* object = s.touch.pressed.Get();
  if (!object) return;
  const Vec2 delta = s.touch.delta;
  Deliver(*object, [&] { Input::Drag(*object, delta); });
}

GameObject* UICamera::TouchUp() {
  TouchState& s = State();
  if (!s.down) return nullptr;
  // Cleared before the release is sent, so a receiver that starts a new touch does not release
  // this one a second time.
  s.down = false;
  GameObject* object = s.touch.pressed.Get();
  if (!object) return nullptr;
  Handle<GameObject> h(object);
  Deliver(*object, [&] { Input::Press(*object, false); });
  const Touch& t = s.touch;
  // Decided after the release was delivered, which lets its receiver still call the click off with
  // CancelClick.
  const bool click = t.clickNotification == Touch::Click::Always ||
                     (t.clickNotification == Touch::Click::BasedOnDelta && Length(t.totalDelta) < kClickThreshold);
  // The release may have destroyed the object or left it unable to receive, so both are checked
  // again.
  if (h && click && Input::CanReceive(*object)) Deliver(*object, [&] { object->SendMessage("OnClick"); });
  return h.Get();
}

GameObject* UICamera::TapAt(Vec2 at) {
  if (!TouchDown(at)) return nullptr;
  return TouchUp();
}

bool UICamera::IsTouching() { return State().down; }

}  // namespace platform
