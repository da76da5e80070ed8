#include "platform/media/Camera.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
struct CameraState {
  std::vector<Handle<Camera>> enabled;  // in enable order
  std::uint64_t hook = 0;               // the render pass, registered while a camera is enabled
  std::vector<std::pair<std::uint64_t, std::function<void(Camera&)>>> listeners;
  std::uint64_t nextListener = 1;
};
CameraState& State() {
  static CameraState s;
  return s;
}

/// The enabled cameras on active objects, by depth, ties in the order they
/// were enabled, into `out` (reused: a frame costs no allocation once warm).
void CollectCameras(std::vector<Camera*>& out) {
  out.clear();
  for (const auto& h : State().enabled)
    if (Camera* c = h.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  // Insertion sort: stable, in place, and a screen has few cameras.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && out[j - 1]->depth > out[j]->depth; --j) std::swap(out[j - 1], out[j]);
}

void RenderAll() {
  static std::vector<Camera*> cameras;  // the render pass runs once a frame, never inside itself
  CollectCameras(cameras);
  for (Camera* c : cameras) {
    Handle<Camera> h(c);
    // A listener may switch a later camera off.
    if (h && h->IsActiveAndEnabled()) h->Render();
  }
}
}  // namespace

void Screen::ResetStatics() {
  width_ = 1024, height_ = 768;
  fullScreen_ = true;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("rect", &Camera::rect)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("depth", &Camera::depth)
      .Field("allowMSAA", &Camera::allowMSAA)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("aspect", &Camera::aspect)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

Mat4 Camera::ProjectionMatrix() const {
  if (customProjection_) return projection_;
  return orthographic ? Mat4::Orthographic(orthographicSize, aspect, nearClipPlane, farClipPlane)
                      : Mat4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

void Camera::SetProjectionMatrix(const Mat4& m) {
  projection_ = m;
  customProjection_ = true;
}

Rect Camera::PixelRect() const {
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  if (const Texture* target = targetTexture.Get()) {
    w = static_cast<float>(target->Width());
    h = static_cast<float>(target->Height());
  }
  // As a viewport is kept on its target: the origin inside it, the size up to its far edge.
  const float x = std::clamp(rect.x, 0.0f, 1.0f), y = std::clamp(rect.y, 0.0f, 1.0f);
  const float rw = std::clamp(rect.x + rect.w, 0.0f, 1.0f) - x, rh = std::clamp(rect.y + rect.h, 0.0f, 1.0f) - y;
  return {x * w, y * h, std::max(0.0f, rw) * w, std::max(0.0f, rh) * h};
}

void Camera::Render() {
  ++renders_;
  Handle<Camera> self(this);
  const auto listeners = State().listeners;  // a listener may add or remove listeners
  for (const auto& [id, fn] : listeners) {
    if (!self) return;
    const auto& now = State().listeners;
    if (std::any_of(now.begin(), now.end(), [&](const auto& l) { return l.first == id; })) fn(*this);
  }
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  CollectCameras(out);
  return out;
}

std::uint64_t Camera::AddPreRenderListener(std::function<void(Camera&)> listener) {
  auto& s = State();
  s.listeners.emplace_back(s.nextListener, std::move(listener));
  return s.nextListener++;
}

void Camera::RemovePreRenderListener(std::uint64_t id) {
  std::erase_if(State().listeners, [&](const auto& l) { return l.first == id; });
}

void Camera::OnEnable() {
  auto& s = State();
  std::erase_if(s.enabled, [](const Handle<Camera>& h) { return !h; });
  s.enabled.push_back(Handle<Camera>(this));
  if (s.hook == 0) s.hook = Engine::AddFrameHook(FramePhase::Render, RenderAll);
}

void Camera::OnDisable() {
  auto& s = State();
  Handle<Camera> self(this);
  std::erase_if(s.enabled, [&](const Handle<Camera>& h) { return !h || h == self; });
  if (s.enabled.empty() && s.hook != 0) {
    Engine::RemoveFrameHook(s.hook);
    s.hook = 0;
  }
}

}  // namespace platform
