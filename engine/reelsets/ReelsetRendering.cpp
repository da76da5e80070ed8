/*
 * Draws the cells of the reels, either as textured meshes sent straight to the graphics layer or
 * as pooled 3D instances seen through their own camera rigs, and covers what sticks out of the
 * window with clip quads. Draw sets the frame's matrices, which the 2D drawing methods then read.
 * DrawSymbols walks each strip, finds the head cell of every symbol and hands it to DrawSymbol,
 * which picks the 2D or the 3D path. For 3D, ResetSymbolAvailability frees the pool, the draws
 * claim instances from it by cell, and PurgeSymbolInstances hides or destroys what nobody claimed,
 * so the three have to run in that order.
 */
#include "engine/reelsets/ReelsetRendering.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reelsets/HVCameraController.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/Primitive.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
using platform::Mat4;
using platform::Vec2;
using platform::Vec3;

/// d / 768 x tan 30 degrees: how far a clip quad at depth d leans out of view.
constexpr float kClipShiftPerDepth = 0.0013020834f * 0.57735026f;
/// Rig offset per pixel of a controller's own camera offset.
constexpr float kPixelSize = 1.5035156e-5f;
/// Camera depth per cell, so that later cells in reel order draw in front.
constexpr float kDepthPerCell = 0.0001f;
/// Extra camera depth of a cell that starts animating.
constexpr float kAnimatedDepth = 0.01f;

/// A mesh's size along x and y; an axis without extent counts as 1, so a
/// flat mesh scales instead of dividing by zero.
Vec2 MeshSize(const platform::Mesh& mesh) {
  const Vec3 size = mesh.bounds.max - mesh.bounds.min;
  return {size.x != 0 ? size.x : 1.0f, size.y != 0 ? size.y : 1.0f};
}

// Rows are counted in long long because scene borders can be huge; the drawing methods take int,
// so the value is pinned to the int range instead of wrapping.
int ClampRow(long long row) { return static_cast<int>(std::clamp<long long>(row, INT_MIN, INT_MAX)); }

// The exact float comparison works because hiding writes this same constant to the local z instead
// of computing it. An instance without a valid object counts as not hidden.
bool AtHiddenDepth(const SymbolInstance& s) {
  const platform::GameObject* object = s.instance.Get();
  return object && object->GetTransform().LocalPosition().z == SymbolController::kHiddenDepth;
}
}  // namespace

void ReelsetRendering::Describe(platform::TypeBuilder<ReelsetRendering>& t) {
  t.Field("symbolScale", &ReelsetRendering::symbolScale);
  t.Field("clipScale", &ReelsetRendering::clipScale);
  t.Field("reelGap", &ReelsetRendering::reelGap);
  t.Field("doubleSided", &ReelsetRendering::doubleSided);
  t.Field("visibleOnly", &ReelsetRendering::visibleOnly);
  t.Field("clipOffset", &ReelsetRendering::clipOffset);
  t.Field("useNoClipLayer", &ReelsetRendering::useNoClipLayer);
  t.Field("noClipLayer", &ReelsetRendering::noClipLayer);
  t.Field("useAnimLayer", &ReelsetRendering::useAnimLayer);
  t.Field("animLayer", &ReelsetRendering::animLayer);
  t.Field("symbolCameraSetup", &ReelsetRendering::symbolCameraSetup);
  t.Field("camerasContainer", &ReelsetRendering::camerasContainer);
  t.Field("symbolsContainer", &ReelsetRendering::symbolsContainer);
  t.Field("camerasOffset", &ReelsetRendering::camerasOffset);
  t.Field("offsetMultiplier", &ReelsetRendering::offsetMultiplier);
  t.Field("offsetAdditive", &ReelsetRendering::offsetAdditive);
  t.Field("useInactiveLayer", &ReelsetRendering::useInactiveLayer);
  t.Field("inactiveLayer", &ReelsetRendering::inactiveLayer);
}

// The list takes over scene settings only. clipBack is left out because it is a pool copy that its
// holder releases: two reelsets sharing one would both give it back.
ReelsetRendering::ReelsetRendering(const ReelsetRendering& other)
    : ReelsetCore(other),
      symbolScale(other.symbolScale),
      clipScale(other.clipScale),
      reelGap(other.reelGap),
      doubleSided(other.doubleSided),
      visibleOnly(other.visibleOnly),
      clipMaterial(other.clipMaterial),
      clipOffset(other.clipOffset),
      useNoClipLayer(other.useNoClipLayer),
      noClipLayer(other.noClipLayer),
      useAnimLayer(other.useAnimLayer),
      animLayer(other.animLayer),
      symbolCameraSetup(other.symbolCameraSetup),
      camerasContainer(other.camerasContainer),
      symbolsContainer(other.symbolsContainer),
      camerasOffset(other.camerasOffset),
      offsetMultiplier(other.offsetMultiplier),
      offsetAdditive(other.offsetAdditive),
      useInactiveLayer(other.useInactiveLayer),
      inactiveLayer(other.inactiveLayer) {}

// OnDestroy gives the copy back as well. This covers a reelset that is destructed without having
// gone through OnDestroy, and releasing a null does nothing.
ReelsetRendering::~ReelsetRendering() { ReleaseMaterial(clipBack); }

void ReelsetRendering::OnDestroy() {
  ReleaseMaterial(clipBack);
  ReelsetCore::OnDestroy();
}

int ReelsetRendering::OwnLayer() const { return GetGameObject().Layer(); }

// Limits how many rows one reel draws, keeping the topmost ones from `first` on. rowsCut_ stays
// set after the first cut, so a scene with an absurd border logs one warning instead of one per
// reel and frame.
long long ReelsetRendering::DrawnRowsEnd(long long first, long long end) {
  if (end - first <= kMaxDrawnRows) return end;
  if (!rowsCut_)
    platform::LogWarning("Reelset '" + GetGameObject().Name() + "': " + std::to_string(end - first) +
                         " rows to draw on a reel; drawing " + std::to_string(kMaxDrawnRows));
  rowsCut_ = true;
  return first + kMaxDrawnRows;
}

void ReelsetRendering::CreateDefaultMeshes() {
  // The unit plane turned by Euler (90, 180, 0): (x, y, z) -> (-x, -z, -y),
  // a quad in the x-y plane whose front faces -z with its texture upright.
  const Mat4 turn = Mat4::Euler({90, 180, 0});
  // Both default meshes come from one turned plane. Draw calls tell them from a symbol's own mesh
  // by pointer, so defaultMesh and defaultMesh2Sides must keep pointing at these two objects.
  ownMesh_ = Primitive::CreatePlaneMesh(1, 1, 1, 1);
  for (Vec3& v : ownMesh_->vertices) {
    v = turn.MultiplyVector(v);
    // The turn's sines and cosines leave dust where the result is exact.
    for (float* c : {&v.x, &v.y, &v.z}) *c = std::round(*c * 1e6f) / 1e6f;
  }
  // The vertices have moved, so the old bounds are stale; MeshSize divides by them in every draw.
  ownMesh_->RecalculateBounds();
  ownMesh_->RecalculateNormals();
  ownMesh2Sides_ = std::make_unique<platform::Mesh>(*ownMesh_);
  const std::vector<int> front = ownMesh_->triangles;
  // The back face reuses the front's vertices with the last two corners swapped, which reverses
  // the winding: triangle 0, 1, 2 gains a twin 0, 2, 1.
  for (std::size_t i = 0; i + 2 < front.size(); i += 3)
    ownMesh2Sides_->triangles.insert(ownMesh2Sides_->triangles.end(), {front[i], front[i + 2], front[i + 1]});
  ownMesh2Sides_->RecalculateBounds();
  ownMesh2Sides_->RecalculateNormals();
  defaultMesh = ownMesh_.get();
  defaultMesh2Sides = ownMesh2Sides_.get();
}

// ---- 2D drawing ------------------------------------------------------------------

void ReelsetRendering::Draw() {
  // The draw methods read these matrices without refreshing them, so this must run before them
  // whenever the reelset may have moved. The base matrix is kept apart from the offset one for
  // cells whose position object replaces their place entirely.
  baseSymbolMatrix = GetTransform().LocalToWorldMatrix();
  offsetSymbolMatrix = baseSymbolMatrix * Mat4::Translation(symbolOffset);
}

void ReelsetRendering::DrawSymbols() {
  SymbolManager* table = symbols.Get();
  if (!table) return;
  const int ownLayer = OwnLayer();
  for (int rID = 0; rID < ReelsCount(); ++rID) {
    const ReelData* first = Reel(rID);
    if (!first || first->symbols.empty()) continue;
    // Counted wide: scene data may give any border or padding.
    const long long top = visibleOnly ? 0 : static_cast<long long>(border) + 1 + borderTop + first->paddingTop;
    const long long bottom = visibleOnly ? 0 : static_cast<long long>(border) + 1 + borderBottom + first->paddingBottom;
    const float rowOffset = CentringOffset(*first, first->offset);
    const long long end = DrawnRowsEnd(-top, first->visibleSymbols + bottom);
    for (long long sID = -top;;) {
      // A new 3D instance runs its template's creation hooks, which may
      // change the reelset: the reel is looked up again for every row.
      ReelData* reel = Reel(rID);
      if (!reel || reel->symbols.empty() || sID >= end) break;
      ReelSymbol* cell = reel->Cell(sID + reel->startup);
      const SymbolData* data = table->GetSymbolData(cell->symbolID);
      if (!data) {
        ++sID;
        continue;
      }
      // A size of at least 1 guarantees progress. The next row is head + size, and a head is found
      // at most size - 1 rows up, so sID grows on each pass.
      const int size = std::max(1, data->Size());
      long long head = sID;
      if (!cell->visible) {
        // A continuation: its head may stand up to size - 1 rows higher, even
        // above the first drawn row. A strip shorter than the walk wraps onto itself.
        const long long walk = std::min<long long>(size - 1, reel->Height() - 1);
        bool found = false;
        for (long long k = 1; k <= walk; ++k) {
          const ReelSymbol* up = reel->Cell(sID - k + reel->startup);
          // Another symbol above means the hidden cell has no head here, so nothing is drawn for
          // it and the walk goes on with the next row.
          if (up->symbolID != cell->symbolID) break;
          if (up->visible) {
            head = sID - k;
            found = true;
            break;
          }
        }
        if (!found) {
          ++sID;
          continue;
        }
        cell = reel->Cell(head + reel->startup);
      }
      const int row = ClampRow(head);
      const bool still = cell->animated || reel->spin < 1;
      // Outside the clip layer nothing cuts a symbol off at the window's edge, so a cell moves
      // there only when it is still and all its rows are inside the window.
      const int layer = useNoClipLayer && still && FullyVisible(rID, row, size) ? noClipLayer : ownLayer;
      DrawSymbol(*cell, rowOffset, rID, row, layer);
      // Jumps past the whole symbol so that its hidden cells do not draw it again. For a symbol of
      // size 3 met at row -1 with its head at row -2, the next row looked at is -2 + 3 = 1.
      sID = head + size;
    }
  }
}

void ReelsetRendering::DrawSymbol(ReelSymbol& cell, float rowOffset, int reelID, int row, int layer) {
  if (!cell.visible) return;
  const SymbolData* data = Symbol(cell.symbolID);
  if (!data || (cell.animated && data->hideWhenAnimated)) return;
  // With OffsetOverlaysOnly the position object is not applied to the symbol, which stays in its
  // cell.
  platform::GameObject* position = cell.OffsetOverlaysOnly ? nullptr : cell.PositionOffset.Get();
  const int size = std::max(1, data->Size());
  if (platform::GameObject* prefab = data->prefab3d.Get()) {
    // The reset request is good for one draw. It is cleared before the call because a new
    // instance's creation hooks may change the strip, after which this cell reference may no
    // longer be usable.
    const bool reset = cell.resetAnimation;
    cell.resetAnimation = false;
    Draw3dPrefab(prefab, data->prefabContainer.Get(), rowOffset, reelID, row, size, position, cell.AdditiveOffset,
                 cell.animated, reset, false);
    return;
  }
  if (!cell.material) return;
  platform::Mesh* mesh = data->mesh ? data->mesh : DefaultPlane();
  DrawSymbolMesh(mesh, cell.material, rowOffset, reelID, row, layer, size, data->scale * symbolScale, data->offset,
                 position, 0, cell.AdditiveOffset, platform::DrawKind::Cell);
}

// Places a mesh over the cells of a symbol whose head is at `row`, then layers the sprite's own
// trimming and rotation on top. Rows count downwards while y grows upwards from the bottom row's
// centre: in a window of 3 rows of height 1, row 0 lies at y = 2 and row 2 at y = 0. A symbol of
// size 2 with its head at row 1 is centred at 3 - 1 - 1 - 0.5 = 0.5, halfway between its two
// cells.
void ReelsetRendering::DrawSymbolMesh(platform::Mesh* mesh, platform::Material* material, float rowOffset, int reelID,
                                      int row, int layer, int size, Vec2 scale, Vec2 move,
                                      platform::GameObject* positionOffset, float push, bool additive,
                                      platform::DrawKind kind) {
  if (!mesh || !material) return;
  const float W = symbolWidth, H = symbolHeight;
  const Vec2 m = MeshSize(*mesh);
  const float v = static_cast<float>(GetVisibleSymbols(reelID));
  const Vec3 o = GetSymbolOffset(reelID);
  // Dividing by the mesh size makes a mesh of any extent fill the cell. With a width of 1, a gap
  // of 0.25 and a mesh 2 wide, kx is 0.375 and the result is 0.75 wide.
  const float kx = (1 - reelGap) * W / m.x;
  const float ky = H * static_cast<float>(size) / m.y;
  const Vec3 s{scale.x * kx, scale.y * ky, 1};
  float x = W * static_cast<float>(reelID) + move.x * kx + o.x;
  float y = move.y * ky + H * (v - static_cast<float>(row) - 1 + rowOffset - static_cast<float>(size - 1) * 0.5f) + o.y;
  float z = o.z;
  const bool offsetObject = HVComponentExtensions::isValid(positionOffset);
  if (offsetObject) {
    const Vec3 lp = positionOffset->GetTransform().LocalPosition();
    // An additive object shifts the cell from its usual place. Otherwise the object's local
    // position replaces it, so reel, row and the reel's motion no longer count, and line-up with
    // the strip is up to that object.
    if (additive) {
      x += lp.x;
      y += lp.y;
      z += lp.z;
    } else {
      x = lp.x + move.x * s.x;
      y = lp.y + move.y * s.y;
      z = -2 * clipOffset;
    }
  }
  // Added after the position object has had its say, so that the push also reaches a cell whose
  // depth was replaced.
  z += push;
  // A replaced position is relative to the reelset's transform itself, so symbolOffset must not be
  // added to it.
  Mat4 model = (offsetObject && !additive ? baseSymbolMatrix : offsetSymbolMatrix) * Mat4::TS({x, y, z}, s);
  float rotation = 0;
  if (material->HasFloat("scaleWidth")) {
    // The sprite sheet places a trimmed frame inside the cell through these.
    const float ow = material->GetFloat("offsetWidth"), oh = material->GetFloat("offsetHeight");
    const float sw = material->GetFloat("scaleWidth"), sh = material->GetFloat("scaleHeight");
    rotation = material->GetFloat("rotation");
    // The sheet's values multiply from the right and so act inside the already scaled cell. When
    // all four are 0 the material carries no frame placement, and applying them would shrink the
    // mesh to nothing.
    if (ow != 0 || oh != 0)
      model = model * Mat4::TS({ow, oh, 0}, {sw, sh, 1});
    else if (sw != 0 || sh != 0)
      model = model * Mat4::Scaling({sw, sh, 1});
  }
  // A symbol's own mesh is authored facing the other way.
  const float turn = mesh != defaultMesh && mesh != defaultMesh2Sides ? 180.0f : 0.0f;
  if (turn != 0 || rotation != 0) model = model * Mat4::Euler({0, turn, rotation});
  localTransform = model;
  platform::Graphics::DrawMesh(*mesh, model, *material, layer, {kind, reelID, row});
}

// Draws two quads per reel at depth d, one above and one below the rows that may show. Without a
// clip material, or when the pool gives no copy, nothing is drawn; in the latter case the copy is
// asked for again on the next call.
void ReelsetRendering::DrawClipAreas(float d) {
  if (!clipBack && clipMaterial) {
    clipBack = materialPool->Get(clipMaterial);
    if (clipBack) clipBack->SetRenderQueue(clipMaterial->RenderQueue() - 1);
  }
  if (!clipBack || !defaultMesh2Sides) return;
  const float W = symbolWidth, H = symbolHeight;
  // The upper quads move up and the lower ones down by this amount, in proportion to their depth:
  // a depth of 100 gives about 0.075.
  const float shift = d * kClipShiftPerDepth;
  const Vec2 m = MeshSize(*defaultMesh2Sides);
  const float u = W / m.x;
  const float heightScale = H / m.y * clipScale;
  const Mat4 centre = Mat4::Translation(symbolOffset);
  const Mat4 upper = baseSymbolMatrix * Mat4::Translation({0, shift, 0}) * centre;
  const Mat4 lower = baseSymbolMatrix * Mat4::Translation({0, -shift, 0}) * centre;
  const int layer = OwnLayer();
  const int count = ReelsCount();
  for (int r = 0; r < count; ++r) {
    const ReelData& reel = reels[static_cast<std::size_t>(r)];
    const float v = static_cast<float>(reel.visibleSymbols);
    const Vec3 o = reel.symbolOffset;
    const float b = o.y + CentringOffset(reel, 0);
    float x = W * static_cast<float>(r) + o.x, width = u;
    // The outer reels' quads reach half a reel beyond the window.
    if (count == 1) {
      x = o.x;
      width = 2 * u;
    } else if (r == 0) {
      x = o.x - W / 2;
      width = 2 * u;
    } else if (r == count - 1) {
      x += W / 2;
      width = 2 * u;
    }
    // Summed as double, since adding two large scene integers could overflow int.
    const float above = static_cast<float>(static_cast<double>(border) + borderTop);
    const float below = static_cast<float>(static_cast<double>(border) + borderBottom);
    // Half a quad's height is added so that its inner edge, not its centre, meets the row limit.
    // With 3 rows of height 1, no borders and a clipScale of 2, the upper quad is centred at 3.5
    // and starts at 2.5, the top edge of row 0; the lower one is centred at -1.5 and ends at -0.5.
    const float upperY = H * (b + v + above - 0.5f + clipScale / 2);
    const float lowerY = H * (b - below - 0.5f - clipScale / 2);
    auto quads = [&](float z) {
      platform::Graphics::DrawMesh(*defaultMesh2Sides, upper * Mat4::TS({x, upperY, z}, {width, heightScale, 1}),
                                   *clipBack, layer, {platform::DrawKind::Clip, r, -1});
      platform::Graphics::DrawMesh(*defaultMesh2Sides, lower * Mat4::TS({x, lowerY, z}, {width, heightScale, 1}),
                                   *clipBack, layer, {platform::DrawKind::Clip, r, reel.visibleSymbols});
    };
    quads(-d);
    if (doubleSided) quads(d);
  }
}

// Stretches one mesh over the whole height of the window: for 3 rows of height 1 it is centred at
// y = 1. Its x is the left edge of the reel, not its middle. `width` is used as a plain scale,
// unlike the height, which is divided by the mesh size.
void ReelsetRendering::DrawStrip(platform::Mesh* mesh, platform::Material* material, float width, int reelID,
                                 int visible, int layer, platform::DrawKind kind) {
  if (!mesh || !material) return;
  const float W = symbolWidth, H = symbolHeight;
  const float rows = static_cast<float>(visible);
  const Mat4 model = baseSymbolMatrix * Mat4::Translation(symbolOffset) *
                     Mat4::TS({(static_cast<float>(reelID) - 0.5f) * W, H * 0.5f * (rows - 1), 0},
                              {width, H * rows / MeshSize(*mesh).y, 1});
  platform::Graphics::DrawMesh(*mesh, model, *material, layer, {kind, reelID, 0});
}

int ReelsetRendering::SymbolPixelWidth() const {
  const platform::Transform* parent = GetTransform().Parent();
  const float sx = parent ? parent->LocalScale().x : 1.0f;
  // Only the direct parent's scale counts, and 1 stands in when there is no parent. The clamp
  // comes before the cast because converting a float beyond the int range is undefined.
  return static_cast<int>(std::clamp((1 - reelGap) * symbolWidth * sx, -2.0e9f, 2.0e9f));
}

int ReelsetRendering::SymbolPixelHeight() const {
  const platform::Transform* parent = GetTransform().Parent();
  const float sy = parent ? parent->LocalScale().y : 1.0f;
  return static_cast<int>(std::clamp(symbolHeight * sy, -2.0e9f, 2.0e9f));
}

// ---- 3D cells -----------------------------------------------------------------------

void ReelsetRendering::Draw3dPrefab(platform::GameObject* prefab, platform::GameObject* container, float rowOffset,
                                    int reelID, int row, int size, platform::GameObject* positionOffset, bool additive,
                                    bool animated, bool reset, bool forceNoClip) {
  // Shows a 3D symbol at a cell without moving the symbol: the instance stays in its box, and the
  // position worked out here goes to its camera rig. An instance without a rig gets its light,
  // layer and animation but is not placed.
  if (!HVComponentExtensions::isValid(prefab)) return;
  bool fresh = false;
  SymbolInstance* s = GetSymbolInstance(prefab, container, PrefabKey(reelID, row), animated, reset, fresh);
  if (!s) return;
  platform::GameObject* object = s->instance.Get();
  if (!HVComponentExtensions::isValid(object)) return;
  const ReelData* reel = Reel(reelID);
  const float W = symbolWidth, H = symbolHeight;
  const float v = static_cast<float>(GetVisibleSymbols(reelID));
  const Vec3 o = GetSymbolOffset(reelID), o3 = Get3DSymbolOffset(reelID);
  // Unlike the 2D meshes, positions here start from the window's corner, hence the added half
  // cell.
  float x = W * static_cast<float>(reelID) + W / 2 + o.x + o3.x;
  float y =
      H / 2 + H * (v - static_cast<float>(row) - 1 + rowOffset - static_cast<float>(size - 1) * 0.5f) + o.y + o3.y;
  if (HVComponentExtensions::isValid(positionOffset)) {
    const Vec3 lp = positionOffset->GetTransform().LocalPosition();
    x = additive ? x + lp.x : lp.x;
    y = additive ? y + lp.y : lp.y;
  }
  SymbolController* controller = s->controller.Get();
  if (controller) {
    controller->rID = reelID;
    controller->sID = row;
  }
  HVCameraController* rig = s->cameras.Get();
  if (rig) {
    const Vec2 extra = controller ? controller->cameraOffset * kPixelSize : Vec2{};
    // Subtracting 0.5 takes the half cell off again for cells of size 1: reel 0 has x = 0.5 and
    // gives no step, reel 2 has x = 2.5 and gives two.
    rig->SetOffset(camerasOffset.x + (x - 0.5f) * rig->horizontalStep + extra.x,
                   camerasOffset.y + (y - 0.5f) * rig->verticalStep * static_cast<float>(maxVisibleSymbols) + extra.y);
    // The depth is rebuilt from zero on each draw so that it does not build up. With 3 rows at
    // most, row 1 of reel 2 is cell 7 and comes forward by 0.0007. An animated instance is left
    // alone, or it would lose the extra depth it got when its animation began.
    if (!animated) {
      rig->ResetDepth();
      const double cell = static_cast<double>(reelID) * maxVisibleSymbols + row;
      rig->BringForward(static_cast<float>(cell * kDepthPerCell));
    }
  }
  if (controller) {
    const ReelSymbol* cell = reel ? reel->Cell(static_cast<long long>(row) + reel->startup) : nullptr;
    if (cell && cell->fullBright)
      controller->LightOn();
    else
      controller->LightOff();
  }
  // `fresh` is true only when the instance was just taken for this cell, so the animation starts
  // once and later draws let it run on.
  if (fresh && animated) {
    if (controller) controller->Animate();
    if (rig) rig->BringForward(kAnimatedDepth);
  }
  // forceNoClip overrides both the window and the spin test, but not useNoClipLayer.
  const bool noClip =
      useNoClipLayer && (FullyVisible(reelID, row, size) || forceNoClip) && ((reel && reel->spin < 1) || forceNoClip);
  if (noClip) {
    // The layer is compared first, so that the walk over all children and the camera switch happen
    // only on a change.
    if (object->Layer() != noClipLayer) {
      SetLayerRecursively(object, noClipLayer);
      if (rig) rig->ActivateNoClipCameras();
    }
  } else if (object->Layer() != OwnLayer()) {
    SetLayerRecursively(object, OwnLayer());
    if (rig) rig->ActivateClipCameras();
  }
}

// Gives each prefab a column and each of its instances a row, counted from 1. With a multiplier of
// 10 and no additive part, the first instance of the first prefab stands at (10, 10).
Vec3 ReelsetRendering::ParkingPlace(int t, int i) const {
  return {offsetAdditive.x + offsetMultiplier.x * static_cast<float>(t + 1),
          offsetAdditive.y + offsetMultiplier.y * static_cast<float>(i + 1), 0};
}

// Sets only the object and its controller. The box and the camera rig are untouched, so a replaced
// instance keeps both.
void ReelsetRendering::Instantiate(SymbolInstance& s, platform::GameObject& prefab) {
  platform::GameObject* object = InstantiatePrefab(&prefab, s.container.Get());
  s.instance = object;
  s.controller = object ? object->GetComponent<SymbolController>() : nullptr;
  if (SymbolController* c = s.controller.Get()) SetControllerOwner(c);
}

// Claims an instance of `prefab` for the cell `key`, trying the cheapest match first: the one
// already animating in this cell, then any of this cell's, then an idle one from another cell, and
// last a new one. `locked` marks an instance as animating, which keeps other cells from taking it.
// `fresh` tells the caller that the instance was set up anew. It returns null only for an invalid
// prefab, but the returned entry may hold no valid object.
SymbolInstance* ReelsetRendering::GetSymbolInstance(platform::GameObject* prefab, platform::GameObject* container,
                                                    CellKey key, bool locked, bool reset, bool& fresh) {
  fresh = false;
  if (!HVComponentExtensions::isValid(prefab)) return nullptr;
  const platform::Handle<platform::GameObject> source(prefab);
  std::size_t t = 0;
  while (t < symbolInstances.size() && !(symbolInstances[t].prefab == source)) ++t;
  if (t == symbolInstances.size()) symbolInstances.push_back({source, {}});
  std::vector<SymbolInstance>& list = symbolInstances[t].list;

  SymbolInstance* s = nullptr;
  if (locked)
    for (SymbolInstance& i : list)
      if (i.available && i.locked && i.name == key) {
        s = &i;
        break;
      }
  if (!s)
    for (SymbolInstance& i : list)
      if (i.available && i.name == key && (locked || !i.locked || reset)) {
        s = &i;
        // A parked instance coming back must be set up for its cell again.
        fresh = locked || AtHiddenDepth(i);
        break;
      }
  if (!s)
    for (SymbolInstance& i : list)
      if (i.available && !i.locked) {
        s = &i;
        fresh = true;
        break;
      }
  if (!s) {
    platform::GameObject* parent = container                ? container
                                   : symbolsContainer.Get() ? symbolsContainer.Get()
                                                            : &GetGameObject();
    platform::GameObject* box = platform::GameObject::Create(prefab->Name(), parent);
    platform::Transform& bt = box->GetTransform();
    // The list has not grown yet, so its size is the index the new instance will get.
    bt.SetLocalPosition(ParkingPlace(static_cast<int>(t), static_cast<int>(list.size())));
    bt.SetLocalEulerAngles({});
    bt.SetLocalScale({1, 1, 1});
    s = &list.emplace_back();
    s->container = box;
    Instantiate(*s, *prefab);
    const SymbolController* c = s->controller.Get();
    // A symbol's own camera set takes precedence over the reelset's. With neither, the instance
    // has no rig.
    platform::GameObject* rigTemplate = c && c->cameraSet.Get()   ? c->cameraSet.Get()
                                        : symbolCameraSetup.Get() ? &symbolCameraSetup->GetGameObject()
                                                                  : nullptr;
    if (rigTemplate) {
      platform::GameObject* rig = InstantiatePrefab(rigTemplate, box);
      s->cameras = rig ? rig->GetComponent<HVCameraController>() : nullptr;
      if (rig && camerasContainer.Get()) rig->SetParent(camerasContainer.Get(), true);
    }
    fresh = true;
    // A new copy has no animation to undo.
    reset = false;
  }
  platform::GameObject* object = s->instance.Get();
  // The entry stays unclaimed when its object is gone; PurgeSymbolInstances removes it later.
  if (!HVComponentExtensions::isValid(object)) return s;
  if (reset && s->locked) {
    fresh = true;
    SymbolController* c = s->controller.Get();
    if (c && c->CanReset()) {
      c->ResetAnimation();
    } else {
      // Its animation cannot be undone in place: a new copy replaces it.
      SafeDestroy(object);
      Instantiate(*s, *prefab);
      object = s->instance.Get();
      if (!object) return s;
    }
  }
  if (fresh) {
    // Hiding may have changed the local depth, so the prefab's position brings the instance back
    // into view. The layer and the cameras are reset too, since the instance may come from the
    // inactive or the no-clip layer.
    object->GetTransform().SetLocalPosition(prefab->GetTransform().LocalPosition());
    SetLayerRecursively(object, OwnLayer());
    if (HVCameraController* rig = s->cameras.Get()) {
      rig->ActivateClipCameras();
      rig->ResetDepth();
    }
    platform::GameObject* box = s->container.Get();
    if (box && box->Name() != prefab->Name()) box->SetName(prefab->Name());
  }
  // The key lets the next frame find the same instance for this cell, and clearing `available`
  // keeps a second cell from claiming it in this one.
  s->name = key;
  s->available = false;
  s->locked = locked;
  s->isActive = true;
  return s;
}

// Opens a round of claims. Instances keep their key and lock, so a cell that has not changed gets
// its old instance back.
void ReelsetRendering::ResetSymbolAvailability() {
  for (SymbolInstanceList& l : symbolInstances)
    for (SymbolInstance& s : l.list) s.available = true;
}

// Closes a round of claims: entries whose object or box is gone are removed, and instances nobody
// claimed are put away. The index moves on only when nothing was erased, because erasing shifts
// the next entry into its place.
void ReelsetRendering::PurgeSymbolInstances() {
  // The rig goes with its instance, also when it was moved out of the container.
  auto destroy = [](SymbolInstance& s) {
    platform::GameObject* box = s.container.Get();
    if (HVComponentExtensions::isValid(box)) SafeDestroy(box);
    if (HVCameraController* rig = s.cameras.Get(); rig && HVComponentExtensions::isValid(rig))
      SafeDestroy(&rig->GetGameObject());
  };
  for (std::size_t t = 0; t < symbolInstances.size(); ++t) {
    std::vector<SymbolInstance>& list = symbolInstances[t].list;
    bool removed = false;
    for (std::size_t i = 0; i < list.size();) {
      SymbolInstance& s = list[i];
      platform::GameObject* object = s.instance.Get();
      if (!HVComponentExtensions::isValid(object) || !HVComponentExtensions::isValid(s.container)) {
        destroy(s);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
        continue;
      }
      // isActive makes the hiding happen once; an instance put away earlier is skipped until it is
      // claimed again.
      if (s.available && s.isActive) {
        s.isActive = false;
        SymbolController* c = s.controller.Get();
        HVCameraController* rig = s.cameras.Get();
        if (s.locked) {
          // An animation that cannot be undone would still be running when another cell took the
          // instance, so the instance is destroyed instead of kept.
          if (!c || !c->CanReset()) {
            destroy(s);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            continue;
          }
          s.locked = false;
          c->ResetAnimation();
          c->Hide();
          SetLayerRecursively(object, OwnLayer());
          if (rig) rig->Hide();
        } else {
          if (c)
            c->Hide();
          else
            object->GetTransform().SetLocalPosition({0, 0, SymbolController::kHiddenDepth});
          if (rig) rig->Hide();
          if (useInactiveLayer) SetLayerRecursively(object, inactiveLayer);
        }
      }
      ++i;
    }
    // New instances are parked by list size. If entry 1 of 4 goes, the next one would get index 3,
    // where the old last instance still stands, so the rest move up first.
    if (removed) LayOut(static_cast<int>(t));
  }
}

void ReelsetRendering::LayOut(int t) {
  std::vector<SymbolInstance>& list = symbolInstances[static_cast<std::size_t>(t)].list;
  for (std::size_t j = 0; j < list.size(); ++j)
    if (platform::GameObject* box = list[j].container.Get())
      box->GetTransform().SetLocalPosition(ParkingPlace(t, static_cast<int>(j)));
}

// Fills the pool by claiming one instance for each visible cell until the limit is reached;
// existing free instances count towards it. The limit is tested after a claim, so even 0 claims
// one. The instances stay claimed and locked until the next availability reset and purge.
void ReelsetRendering::PrewarmSymbolInstances(platform::GameObject* prefab, platform::GameObject* container,
                                              int maxInstances) {
  int taken = 0;
  for (int r = 0; r < ReelsCount(); ++r)
    for (int row = 0; row < reels[static_cast<std::size_t>(r)].visibleSymbols; ++row) {
      bool fresh = false;
      if (!GetSymbolInstance(prefab, container, PrefabKey(r, row), true, false, fresh)) return;
      if (++taken >= maxInstances) return;
    }
}

}  // namespace HVEngine::Reelsets
