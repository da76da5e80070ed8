/*
 * Sends each mesh draw to the renderer that was set, or to a built-in recorder when there is none.
 * Both live in one shared state, whose first use registers the hook that empties the recorder at
 * each frame start. The renderer is a borrowed pointer and has to stay alive until it is replaced
 * or a reset drops it.
 */
#include "platform/media/Graphics.h"

#include "platform/core/Engine.h"
#include "platform/core/Statics.h"
#include "platform/media/Material.h"

namespace platform {

namespace {
struct GraphicsState {
  DrawRecorder recorder;
  Renderer* current = nullptr;
  bool hooked = false;
};

GraphicsState& State() {
  static GraphicsState s;
  if (!s.hooked) {
    // A draw holds for its frame only; the hook outlives engine resets.
    s.hooked = true;
    Engine::AddFrameHook(
        FramePhase::FrameStart, [] { State().recorder.Clear(); }, true);
  }
  return s;
}
void ResetState() {
  // hooked stays true here: the hook is still registered, and clearing the flag would add a second
  // one.
  GraphicsState& s = State();
  s.recorder.Clear();
  s.current = nullptr;
}
const StaticsReset kReset{&ResetState};
}  // namespace

std::string_view ToString(DrawKind kind) {
  switch (kind) {
    case DrawKind::Other:
      return "other";
    case DrawKind::Back:
      return "back";
    case DrawKind::Edge:
      return "edge";
    case DrawKind::Separator:
      return "separator";
    case DrawKind::Clip:
      return "clip";
    case DrawKind::Underlay:
      return "underlay";
    case DrawKind::Cell:
      return "cell";
    case DrawKind::Falling:
      return "falling";
    case DrawKind::Permanent:
      return "permanent";
    case DrawKind::Overlay:
      return "overlay";
    case DrawKind::PaylineBox:
      return "paylinebox";
  }
  return "other";
}

void DrawRecorder::DrawMesh(const Mesh& mesh, const Mat4& matrix, const Material& material, int layer,
                            const DrawContext& context) {
  DrawCall& c = calls_.emplace_back();
  c.mesh = &mesh;
  c.matrix = matrix;
  c.material.material = &material;
  // Material values are read at the time of the draw, so one material can be changed between two
  // draws and each call keeps its own. Mesh and material themselves are kept by address only.
  c.material.renderQueue = material.RenderQueue();
  c.material.color = material.GetColor();
  c.material.textureOffset = material.MainTextureOffset();
  c.material.textureScale = material.MainTextureScale();
  c.material.texture = material.MainTexture();
  c.layer = layer;
  c.context = context;
}

// A negative reel matches every reel; with reel 2, only calls of that kind on reel 2 are returned.
// The pointers refer to the recorder's own entries and do not outlast them.
std::vector<const DrawCall*> DrawRecorder::Find(DrawKind kind, int reel) const {
  std::vector<const DrawCall*> out;
  for (const DrawCall& c : calls_)
    if (c.context.kind == kind && (reel < 0 || c.context.reel == reel)) out.push_back(&c);
  return out;
}

void Graphics::DrawMesh(const Mesh& mesh, const Mat4& matrix, const Material& material, int layer,
                        const DrawContext& context) {
  Current().DrawMesh(mesh, matrix, material, layer, context);
}

Renderer& Graphics::Current() {
  GraphicsState& s = State();
  // While a renderer is set, the recorder receives no draws through Graphics.
  return s.current ? *s.current : s.recorder;
}

void Graphics::SetRenderer(Renderer* renderer) { State().current = renderer; }

DrawRecorder& Graphics::Recorder() { return State().recorder; }

}  // namespace platform
