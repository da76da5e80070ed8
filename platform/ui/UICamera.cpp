#include "platform/ui/UICamera.h"

#include <cmath>

#include "platform/ui/Widget.h"

namespace platform {

namespace {

struct Candidate {
  RaycastHit hit;
  float cameraDepth = 0;
  int widgetDepth = 0;
  float z = 0;
};

/// Ahead in the hit order.
bool Above(const Candidate& a, const Candidate& b) {
  if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
  if (a.widgetDepth != b.widgetDepth) return a.widgetDepth > b.widgetDepth;
  return a.z < b.z;
}

void Visit(GameObject& go, Vec3 point, Candidate& best, bool& found) {
  if (!go.ActiveInHierarchy() || go.DestroyPending()) return;
  for (Collider* c : go.GetComponents<Collider>()) {
    if (!c->Enabled() || c->kind != Collider::Kind::Box) continue;
    const UICamera* ui = UICamera::FindFor(go);
    if (!ui) continue;
    const Transform& t = go.GetTransform();
    const Vec3 scale = t.LossyScale();
    const Vec3 pos = t.Position();
    const float cx = pos.x + c->center.x * scale.x, cy = pos.y + c->center.y * scale.y;
    const float hx = std::abs(c->size.x * scale.x) / 2, hy = std::abs(c->size.y * scale.y) / 2;
    if (std::abs(point.x - cx) > hx || std::abs(point.y - cy) > hy) continue;
    Candidate cand;
    cand.hit = {&go, c, {point.x, point.y, pos.z + c->center.z * scale.z}};
    const Camera* cam = ui->GetCamera();
    cand.cameraDepth = cam ? cam->depth : 0;
    const Widget* w = go.GetComponent<Widget>();
    cand.widgetDepth = w ? w->depth : 0;
    cand.z = cand.hit.point.z;
    if (!found || Above(cand, best)) best = cand;
    found = true;
  }
  const Transform& t = go.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) Visit(t.GetChild(i)->GetGameObject(), point, best, found);
}

}  // namespace

bool UICamera::Raycast(Vec3 point, RaycastHit& hit) {
  Candidate best;
  bool found = false;
  for (GameObject* root : Engine::AllRoots())
    if (root) Visit(*root, point, best, found);
  if (found) hit = best.hit;
  return found;
}

}  // namespace platform
