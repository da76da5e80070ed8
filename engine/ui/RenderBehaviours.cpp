/*
 * Changes how cameras, renderers and widgets draw while their components live. Scissor registers a
 * pre-render listener on enable and removes it on disable, so its cut is applied anew before each
 * render of its own camera. RelativeRenderQueue compares queue, offset and material every frame
 * and touches its private material copy only on a difference. ForceUpdateColor marks a whole
 * subtree of widgets each frame.
 */
#include "engine/ui/RenderBehaviours.h"

#include <algorithm>

namespace HVEngine::UI::Misc {

// ---- Scissor -----------------------------------------------------------------

void Scissor::SetScissorRect(platform::Camera& camera, platform::Rect r) {
  if (r.x < 0) {
    // The part off the screen is taken from the size too: x -0.25 with width 0.5 becomes x 0 with
    // width 0.25.
    r.w += r.x;
    r.x = 0;
  }
  if (r.y < 0) {
    r.h += r.y;
    r.y = 0;
  }
  r.w = std::min(1 - r.x, r.w);
  r.h = std::min(1 - r.y, r.h);
  // Nothing of the view is left to show: the camera stays as it was.
  if (!(r.w > 0) || !(r.h > 0)) return;
  // Back to the full view first; otherwise the matrix read below would already hold the previous
  // cut and the cuts would pile up.
  camera.rect = {0, 0, 1, 1};
  camera.ResetProjectionMatrix();
  const platform::Mat4 p = camera.ProjectionMatrix();
  camera.rect = r;
  // For the right half (x 0.5, w 0.5) m2 maps x to 2x + 1 and m3 subtracts 2, giving 2x - 1: the
  // old centre lands on the left edge and the right edge stays at 1.
  const platform::Mat4 m2 = platform::Mat4::TS({1 / r.w - 1, 1 / r.h - 1, 0}, {1 / r.w, 1 / r.h, 1});
  const platform::Mat4 m3 = platform::Mat4::Translation({-2 * r.x / r.w, -2 * r.y / r.h, 0});
  camera.SetProjectionMatrix(m3 * m2 * p);
}

void Scissor::OnEnable() {
  platform::Handle<Scissor> self(this);
  // The listener is called for other cameras as well, hence the comparison, and holds a handle
  // rather than a bare pointer to the component.
  listener_ = platform::Camera::AddPreRenderListener([self](platform::Camera& camera) {
    const Scissor* s = self.Get();
    if (s && s->IsActiveAndEnabled() && &camera == s->GetGameObject().GetComponent<platform::Camera>())
      SetScissorRect(camera, s->scissorRect);
  });
}

void Scissor::OnDisable() { platform::Camera::RemovePreRenderListener(listener_); }

// ---- RelativeRenderQueue -----------------------------------------------------

void RelativeRenderQueue::OnEnable() {
  mRenderer = GetGameObject().GetComponent<platform::RendererComponent>();
  if (platform::RendererComponent* r = mRenderer.Get(); r && originalMaterial && !r->material)
    r->SetSharedMaterial(originalMaterial);
  SetRenderQueue();
}

void RelativeRenderQueue::SetRenderQueue() {
  const platform::Widget* w = target.Get();
  platform::RendererComponent* r = mRenderer.Get();
  if (!w || !r || !r->material) return;
  const int queue = w->DrawCallRenderQueue();
  if (queue < 0) return;  // not drawn: no draw call to sort by
  // The material is compared too, so one swapped in from outside is noticed even when queue and
  // offset stand still.
  if (offset == lastOffset && queue == lastDepth && r->material == mMaterial) return;
  lastDepth = queue;
  lastOffset = offset;
  if (r->material != mMaterial) {
    // The renderer was given another material from outside: copy that one.
    originalMaterial = r->material;
    mMaterial = std::make_shared<platform::Material>(*originalMaterial);
    mMaterial->SetName(originalMaterial->Name() + " (CLONE)");
    r->SetSharedMaterial(mMaterial);
  }
  // A widget at queue 3000 with offset -1 gives 2999, behind it.
  mMaterial->SetRenderQueue(offset + lastDepth);
}

// A material set from outside in the meantime is left in place; only the component's own copy is
// replaced.
void RelativeRenderQueue::OnDestroy() {
  // The copy goes with the component; the renderer never keeps showing it.
  if (platform::RendererComponent* r = mRenderer.Get(); r && mMaterial && r->material == mMaterial)
    r->SetSharedMaterial(originalMaterial);
  mMaterial.reset();
}

// ---- ForceUpdateColor --------------------------------------------------------

namespace {
// Depth first, without `g` itself; children that have no widget are still descended into.
void MarkBelow(const platform::GameObject& g) {
  const platform::Transform& t = g.GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) {
    const platform::GameObject& child = t.GetChild(i)->GetGameObject();
    if (platform::Widget* w = child.GetComponent<platform::Widget>()) w->MarkAsChanged();
    MarkBelow(child);
  }
}
}  // namespace

void ForceUpdateColor::Update() {
  if (platform::Widget* w = widget.Get()) w->MarkAsChanged();
  MarkBelow(GetGameObject());
}

}  // namespace HVEngine::UI::Misc
