/*
 * Positions, scales and clips UI objects from the camera's pixels or from another object. Some
 * components do their work once in Start; the others recompute in Update, so they follow later
 * changes. The target followers ask DueOnce first, which keeps their `executed` flag. Results are
 * assigned from fresh inputs rather than accumulated, so a repeated frame with the same inputs
 * settles on the same value.
 */
#include "engine/ui/FitBehaviours.h"

#include <cmath>

#include "platform/ui/Grid.h"
#include "platform/ui/UIAnchor.h"

namespace HVEngine::UI::Misc {

namespace {
bool Finite(float v) { return std::isfinite(v); }

/// A companion the component cannot work without is missing.
void Missing(const platform::Component& c, const char* what) {
  platform::LogWarning(std::string(c.GetType().Name()) + " on '" + c.GetGameObject().Name() + "' finds no " + what);
}
}  // namespace

// ---- AdjustClipSize ----------------------------------------------------------

void AdjustClipSize::Start() {
  platform::Panel* panel = GetGameObject().GetComponent<platform::Panel>();
  const platform::UICamera* ui = camera.Get();
  const platform::Camera* cam = ui ? ui->GetCamera() : nullptr;
  // The panel is tested first, so when both are missing the warning names the panel only.
  if (!panel || !cam) return Missing(*this, panel ? "camera" : "panel");
  const float h = cam->PixelHeight();
  if (!(h > 0)) return;  // no height to measure the screen's shape by
  // Pixels become units by the ratio that makes the height 768: a screen of 1920 x 1080 gives 1920
  // * 768 / 1080 = 1365.3 units.
  const float w = cam->PixelWidth() * kVirtualHeight / h;
  const platform::Vec4 base = panel->baseClipRegion;
  // The region holds centre x, centre y, width and height, so a centre at half the width puts the
  // left edge at 0. The vertical pair stays as the panel had it.
  panel->baseClipRegion = {w / 2, base.y, w, base.w};
}

// ---- HVAdjustAnchor ----------------------------------------------------------

void HVAdjustAnchor::Update() {
  platform::Transform& t = GetTransform();
  const float s = t.LocalScale().y;
  // A y scale of 300 gives a width of 400, so the centre goes to (-200, 150); z is kept.
  t.SetLocalPosition({-1.3333334f * s * 0.5f, s * 0.5f, t.LocalPosition().z});
}

// ---- HVAnchorDepth -----------------------------------------------------------

void HVAnchorDepth::Start() {
  // Without an anchor `cam` keeps what it held, and Update does nothing while it is empty.
  if (const auto* anchor = GetGameObject().GetComponent<platform::UIAnchor>()) cam = anchor->GetCamera();
}

void HVAnchorDepth::Update() {
  const platform::Camera* c = cam.Get();
  if (!c) return;
  platform::Transform& t = GetTransform();
  const float scale = t.LossyScale().y;
  // The factor turns degrees into radians for std::tan. With a field of view of 90 and a world
  // scale of 0.5 the tangent is 1 and z becomes 2.
  const float tangent = std::tan(c->fieldOfView / 2 * 0.017453292f);
  const float z = 1 / (scale * tangent);
  // A scale or a field of view of 0 has no such distance.
  if (scale == 0 || tangent == 0 || !Finite(z)) return;
  const platform::Vec3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, z});
}

// ---- HVFill, HVFillClip, HVOffset, HVResize ----------------------------------

void HVFill::Describe(platform::TypeBuilder<HVFill>& t) {
  t.Field("target", &HVFill::target)
      .Field("runOnlyOnce", &HVFill::runOnlyOnce)
      .Field("onX", &HVFill::onX)
      .Field("onY", &HVFill::onY)
      .Field("onZ", &HVFill::onZ);
}

void HVFill::Update() {
  const platform::GameObject* to = target.Get();
  // False without a target, so `to` is not null below. A missing target does not use up the single
  // run: one that turns up later is still applied.
  if (!DueOnce(to != nullptr, runOnlyOnce, executed)) return;
  platform::Transform& t = GetTransform();
  const platform::Transform& other = to->GetTransform();
  // Far edge of the target less the own position: a target at 10 with scale 5, seen from an object
  // at 2, gives 13. Both positions are local, so they compare only within a common parent space.
  const platform::Vec3 reach = other.LocalScale() + other.LocalPosition() - t.LocalPosition();
  platform::Vec3 s = t.LocalScale();
  if (onX) s.x = reach.x;
  if (onY) s.y = reach.y;
  if (onZ) s.z = reach.z;
  t.SetLocalScale(s);
}

void HVFillClip::Describe(platform::TypeBuilder<HVFillClip>& t) {
  t.Field("target", &HVFillClip::target)
      .Field("runOnlyOnce", &HVFillClip::runOnlyOnce)
      .Field("onX", &HVFillClip::onX)
      .Field("onY", &HVFillClip::onY)
      .Field("resize", &HVFillClip::resize)
      .Field("offset", &HVFillClip::offset);
}

void HVFillClip::Start() {
  executed = false;
  panel = GetGameObject().GetComponent<platform::Panel>();
}

void HVFillClip::Update() {
  platform::Panel* p = panel.Get();
  const platform::Sprite* sprite = target.Get();
  // The panel is tested before DueOnce, which would otherwise mark the single run as done with
  // nothing clipped.
  if (!p || !DueOnce(sprite != nullptr, runOnlyOnce, executed)) return;
  platform::Vec4 r = p->baseClipRegion;
  const float ownX = GetTransform().LocalPosition().x, ownY = GetTransform().LocalPosition().y;
  if (onX) {
    // Never narrower than one unit: an empty bar still clips to something.
    r.z = std::max(1.0f, sprite->FillAmount() * static_cast<float>(sprite->width) + resize.x);
    // The centre lies half the width right of the offset, which holds the left edge still while
    // the bar fills. A sprite 200 wide and half full gives a width of 100 and, with no offset and
    // the panel at 0, a centre of 50.
    r.x = r.z * 0.5f + offset.x - ownX;
  }
  if (onY) {
    // The full sprite height is used; the fill amount acts on the width alone.
    r.w = static_cast<float>(sprite->height) + resize.y;
    r.y = -(offset.y + r.w * 0.5f - ownY);
  }
  p->baseClipRegion = r;
}

void HVOffset::Describe(platform::TypeBuilder<HVOffset>& t) {
  t.Field("target", &HVOffset::target).Field("offset", &HVOffset::offset).Field("runOnlyOnce", &HVOffset::runOnlyOnce);
}

void HVOffset::Update() {
  const platform::GameObject* to = target.Get();
  if (!DueOnce(to != nullptr, runOnlyOnce, executed)) return;
  // The local position is taken over without conversion, so the two objects line up only when
  // their parents share a space.
  GetTransform().SetLocalPosition(to->GetTransform().LocalPosition() + offset);
}

void HVResize::Describe(platform::TypeBuilder<HVResize>& t) {
  t.Field("target", &HVResize::target).Field("resize", &HVResize::resize).Field("runOnlyOnce", &HVResize::runOnlyOnce);
}

void HVResize::Update() {
  const platform::GameObject* to = target.Get();
  if (!DueOnce(to != nullptr, runOnlyOnce, executed)) return;
  // The own scale is replaced, not added to: a target scale of 2 with a resize of 0.5 stays 2.5
  // however many frames run.
  GetTransform().SetLocalScale(to->GetTransform().LocalScale() + resize);
}

// ---- HVFullScreen ------------------------------------------------------------

void HVFullScreen::Start() {
  uicamera = GetGameObject().GetComponentInParent<platform::Camera>();
  Apply();
}

void HVFullScreen::Update() { Apply(); }

void HVFullScreen::Apply() {
  const platform::Camera* c = uicamera.Get();
  if (!c) return;
  const platform::Rect px = c->PixelRect();
  platform::Transform& t = GetTransform();
  const platform::Vec3 world = t.LossyScale();
  const platform::Vec3 s = t.LocalScale();
  // Local scale times wanted world size over present world size, which allows for the scale of the
  // parents. At 1920 x 1080 the wanted width is 3.56; a world width of 2 at local scale 1 gives
  // 1.78. Once the size is reached the factor is 1.
  const float x = s.x * (px.w / px.h * 2 / world.x), y = s.y * (2 / world.y);
  // A scale of 0 (or a camera without pixels) has no factor to reach the screen by.
  if (world.x == 0 || world.y == 0 || px.h == 0 || !Finite(x) || !Finite(y)) return;
  t.SetLocalScale({x, y, s.z});
}

// ---- HVGridReposition --------------------------------------------------------

void HVGridReposition::Start() {
  const platform::GameObject* parent = GetGameObject().Parent();
  const platform::GameObject* grand = parent ? parent->Parent() : nullptr;
  if (platform::Grid* grid = grand ? grand->GetComponent<platform::Grid>() : nullptr) grid->Reposition();
}

}  // namespace HVEngine::UI::Misc
