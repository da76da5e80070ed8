#pragma once
// Immediate mesh drawing: a mesh drawn with a model matrix, a material and a
// render layer holds for the current frame only. Draws go to the renderer in
// place; headless that is the draw recorder, which keeps one list per frame
// (emptied when the next frame starts) with what each draw showed: the
// material's state at the moment of the draw, and a context saying what was
// drawn (a cell, a clip quad...) at which reel and row, so that tests read a
// frame without inverting matrices. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Material;
class Mesh;
class Texture;

/// What a draw shows; the reel engine's parts of a reel window, or Other.
enum class DrawKind : std::uint8_t {
  Other,
  Back,       ///< the back behind a cell
  Edge,       ///< a strip at the window's left or right edge
  Separator,  ///< a strip between two reels
  Clip,       ///< a quad masking the rows scrolling in and out
  Underlay,
  Cell,
  Falling,    ///< a cell sliding into place
  Permanent,  ///< a sticky snapshot
  Overlay,
  PaylineBox,
};

/// "back", "edge", ... as a failure prints it.
std::string_view ToString(DrawKind kind);

struct DrawContext {
  DrawKind kind = DrawKind::Other;
  int reel = -1;  ///< -1 when not about a reel
  int row = 0;    ///< visible row: 0 the top row of the window, negative above it
};

/// A material as it was when drawn (it may change later in the frame).
struct MaterialState {
  const Material* material = nullptr;
  int renderQueue = 0;
  Color color;  ///< "_Color"; white without it
  Vec2 textureOffset{0, 0};
  Vec2 textureScale{1, 1};
  const Texture* texture = nullptr;  ///< the main texture
};

struct DrawCall {
  const Mesh* mesh = nullptr;
  Mat4 matrix;  ///< model to world
  MaterialState material;
  int layer = 0;
  DrawContext context;
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void DrawMesh(const Mesh& mesh, const Mat4& matrix, const Material& material, int layer,
                        const DrawContext& context) = 0;
};

/// Keeps the draws of one frame. Its storage is reused, so once it has held a
/// frame's worth of draws a frame costs no allocation.
class DrawRecorder final : public Renderer {
 public:
  void DrawMesh(const Mesh& mesh, const Mat4& matrix, const Material& material, int layer,
                const DrawContext& context) override;
  /// This frame's draws in the order they were made.
  const std::vector<DrawCall>& Calls() const { return calls_; }
  /// Empties the list and keeps its storage.
  void Clear() { calls_.clear(); }
  /// Draws of one kind (and reel, unless -1), in draw order: a test helper.
  std::vector<const DrawCall*> Find(DrawKind kind, int reel = -1) const;

 private:
  std::vector<DrawCall> calls_;
};

class Graphics {
 public:
  /// Draws through the current renderer for this frame only.
  static void DrawMesh(const Mesh& mesh, const Mat4& matrix, const Material& material, int layer,
                       const DrawContext& context = {});
  /// The renderer in place: the recorder unless another was set.
  static Renderer& Current();
  /// Null puts the recorder back. The caller keeps `renderer` alive while set;
  /// an engine reset puts the recorder back and empties it.
  static void SetRenderer(Renderer* renderer);
  /// The headless backend; it is emptied at the start of every frame.
  static DrawRecorder& Recorder();
};

}  // namespace platform
