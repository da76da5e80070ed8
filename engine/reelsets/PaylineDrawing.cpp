// The payline drawing of ReelsetPaylines: the records of the lines shown,
// their blink, and the three ways of drawing them (boxes and segments,
// ribbons, prepared objects).
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/reelsets/ReelsetPaylines.h"
#include "platform/core/Engine.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
/// Below this a determinant means the two lines are parallel.
constexpr float kParallel = 0.00001f;
constexpr float kDegreesPerRadian = 57.29578f;
/// Lines show while the blink phase is below this.
constexpr float kShownBelow = 0.5f;
/// Half-thickness of a box-mode segment, in rows: a level one, and a slanted one.
constexpr float kLevelSegment = 0.05f;
constexpr float kSlantedSegment = 0.025f;
/// Render queues above the templates': segments over the symbols, boxes over the segments.
constexpr int kSegmentQueue = 2;
// Both numbers are added to the template material's own queue: a box template at queue 3000 draws
// its boxes at 3003.
constexpr int kBoxQueue = 3;

// A quad owns four consecutive vertices, so corner 2 of quad 3 is vertex 14. Corners 0 and 1 run
// along one long edge, 3 and 2 along the other, as FillVerts lays them out.
platform::Vec2 Corner(const platform::Mesh& mesh, int quad, int corner) {
  const platform::Vec3& v = mesh.vertices[static_cast<std::size_t>(4 * quad + corner)];
  return {v.x, v.y};
}
void SetCorner(platform::Mesh& mesh, int quad, int corner, platform::Vec2 p) {
  mesh.vertices[static_cast<std::size_t>(4 * quad + corner)] = {p.x, p.y, 0};
}
}  // namespace

// ---- records ----------------------------------------------------------------------------

void ReelsetPaylines::ShowPaylineBoxes(int paylineID, platform::Color color) {
  // Records are appended, not replaced, which lets ribbon mode collect several lines for one
  // picture. A caller that wants only this line calls ClearPaylineBoxes first.
  const bool container = paylinesContainer.Get() != nullptr;
  if (!container && (!paylineLine || (!paylineBox && !drawPayLineNoBox))) return;
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!line || line->elements.empty()) return;
  const int last = static_cast<int>(line->elements.size()) - 1;
  // A line's 1-based row on a reel, kept inside its window (scene data may give 0).
  const auto rowOn = [&](int reel, int entry) {
    // On a window of three rows, 0 becomes 1 and 5 becomes 3. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    return std::clamp(line->elements[static_cast<std::size_t>(entry)], 1, std::max(1, GetVisibleSymbols(reel)));
  };
  for (int i = 0; i < ReelsCount(); ++i) {
    // A line with fewer entries than reels repeats its last one: with three entries on five reels,
    // the reels 3 and 4 use entry 2.
    const int b = std::min(i, last), c = std::min(i + 1, last);
    if (!drawPayLineNoBox && !container) {
      const int row = rowOn(i, b) - 1;
      PaylineBox& box = paylineBoxes.emplace_back();
      // This field holds the zero-based row of the box here, not a symbol id; DrawBoxes passes it
      // on as the row to draw at.
      box.symbolID = row;
      box.material = materialPool->Get(paylineBox);
      const int id = GetSymbolID(i, row);
      if (box.material) {
        // For the ids 0 and 1 the box is made fully transparent instead of being left out, because
        // DrawBoxes matches record i with reel i and a missing record would shift the later boxes.
        box.material->SetColor((id == 0 || id == 1) && !drawWildAndScatterBox ? platform::Color{1, 1, 1, 0} : color);
        box.material->SetRenderQueue(paylineBox->RenderQueue() + kBoxQueue);
      }
    }
    // A segment joins two neighbouring reels, so five reels give four. With a container the
    // records are made even when drawPaylineLines is off, since ShowContainerLines reads the line
    // ids from them.
    if (i + 1 < ReelsCount() && (drawPaylineLines || container)) {
      PaylineLine& segment = paylineLines.emplace_back();
      segment.id = paylineID;
      // Turns the 1-based row from the top into one counted from the bottom, starting at 0: on
      // three rows, row 1 becomes 2 and row 3 becomes 0. The drawing code has y pointing up.
      segment.source = GetVisibleSymbols(i) - rowOn(i, b);
      segment.destination = GetVisibleSymbols(i + 1) - rowOn(i + 1, c);
      if (!container) {
        segment.material = materialPool->Get(paylineLine);
        if (segment.material) {
          segment.material->SetColor(color);
          segment.material->SetRenderQueue(paylineLine->RenderQueue() + kSegmentQueue);
        }
      }
    }
  }
}

void ReelsetPaylines::ClearPaylineBoxes() {
  // The materials are handed back first, while the records still hold their pointers.
  for (PaylineBox& b : paylineBoxes) ReleaseMaterial(b.material);
  for (PaylineLine& l : paylineLines) ReleaseMaterial(l.material);
  paylineBoxes.clear();
  paylineLines.clear();
  if (platform::GameObject* holder = paylinesContainer.Get()) {
    const platform::Transform& t = holder->GetTransform();
    // Hides every child, because ShowContainerLines only reaches lines that still have a record
    // and would leave the earlier ones visible.
    for (int i = 0; i < t.ChildCount(); ++i) t.GetChild(i)->GetGameObject().SetActive(false);
  }
}

void ReelsetPaylines::UpdatePaylineBoxes() {
  if (!paylinesContainer.Get() && !drawPayLineNoBox) return;
  paylineLineFrame += ALPHA_STEP * paylineAnimDirection;
  // The phase swings between 0 and ALPHA_MAX. Clamping an overshoot puts it back on the limit, so
  // that the next step moves inward and does not turn the direction round a second time.
  if (paylineLineFrame > ALPHA_MAX || paylineLineFrame < 0) {
    paylineAnimDirection = -paylineAnimDirection;
    paylineLineFrame = std::clamp(paylineLineFrame, 0.0f, ALPHA_MAX);
  }
}

// ---- drawing ------------------------------------------------------------------------------

void ReelsetPaylines::DrawPaylineBoxes() {
  if (paylinesContainer.Get()) {
    ShowContainerLines();
    return;
  }
  if (drawPayLineNoBox) {
    DrawRibbons();
    return;
  }
  DrawBoxes();
}

void ReelsetPaylines::ShowContainerLines() {
  platform::GameObject* holder = paylinesContainer.Get();
  const bool shown = paylineLineFrame < kShownBelow;
  for (std::size_t i = 0; i < paylineLines.size(); ++i) {
    // The segments of one line lie next to each other with the same id, so only the first of a run
    // switches the object. Object names count from 1: id 0 is "Line_1".
    if (i > 0 && paylineLines[i].id == paylineLines[i - 1].id) continue;
    if (platform::GameObject* line = holder->FindChild("Line_" + std::to_string(paylineLines[i].id + 1)))
      line->SetActive(shown);
  }
}

int ReelsetPaylines::BoxLayer() const { return useNoClipLayer ? noClipLayer : OwnLayer(); }

void ReelsetPaylines::DrawBoxes() {
  platform::Mesh* plane = DefaultPlane();
  if (!plane) return;
  const int layer = BoxLayer();
  // ShowPaylineBoxes adds one box per reel, so the record's index is also its reel; the limit
  // keeps that index inside reels.
  const int count = std::min(static_cast<int>(paylineBoxes.size()), ReelsCount());
  for (int i = 0; i < count; ++i) {
    const PaylineBox& box = paylineBoxes[static_cast<std::size_t>(i)];
    DrawSymbolMesh(plane, box.material, CentringOffset(reels[static_cast<std::size_t>(i)], 0), i, box.symbolID, layer,
                   1, baseScale, baseOffset, nullptr, 0, false, platform::DrawKind::PaylineBox);
  }

  const platform::Vec3 size = plane->bounds.max - plane->bounds.min;
  // A plane without extent along an axis counts as 1 there, which avoids a division by zero in the
  // scale below.
  const float mx = size.x != 0 ? size.x : 1.0f, my = size.y != 0 ? size.y : 1.0f;
  const float w = symbolWidth, h = symbolHeight, m = static_cast<float>(maxVisibleSymbols);
  int o = 0;  // the segment's left reel: its place within its line
  for (std::size_t i = 0; i < paylineLines.size(); ++i) {
    const PaylineLine& segment = paylineLines[i];
    // Restarts at each new line: segments with the ids 4, 4, 4, 7, 7 get the left reels 0, 1, 2,
    // 0, 1.
    o = i > 0 && segment.id == paylineLines[i - 1].id ? o + 1 : 0;
    if (o + 1 >= ReelsCount() || !segment.material) continue;
    const ReelData& left = reels[static_cast<std::size_t>(o)];
    const ReelData& right = reels[static_cast<std::size_t>(o) + 1];
    // Centres a shorter window within the tallest one: with 3 of 5 rows the reel is raised by (5 -
    // 3) / 2 = 1, so its bottom row lies at height 1.
    const float t = static_cast<float>(segment.source) + (m - static_cast<float>(left.visibleSymbols)) / 2;
    const float v = static_cast<float>(segment.destination) + (m - static_cast<float>(right.visibleSymbols)) / 2;
    const float xl = left.symbolOffset.x, xr = right.symbolOffset.x;
    const float dy = (v - t) * h;
    const float dx = xr - xl + reelGap * w;  // the gap between the two reels' symbols
    const float angle = std::atan2(dy, dx) * kDegreesPerRadian;
    const platform::Vec3 centre{(xl + xr) / 2 + (static_cast<float>(o) + 0.5f) * w, (t + v) / 2 * h, 0};
    // Dividing by the plane's own size makes the segment exactly as long as the distance it spans:
    // dx = 3 and dy = 4 give a length of 5 whatever the mesh measures.
    const platform::Vec3 scale{std::sqrt(dx * dx + dy * dy) / mx,
                               (angle == 0 ? kLevelSegment : kSlantedSegment) * h / my, 1};
    const platform::Mat4 model = offsetSymbolMatrix * platform::Mat4::TRS(centre, platform::Vec3{0, 0, angle}, scale);
    platform::Graphics::DrawMesh(*plane, model, *segment.material, layer, {platform::DrawKind::PaylineBox, o, -1});
  }
}

void ReelsetPaylines::DrawRibbons() {
  // In the hidden part of the blink no ribbon is looked up either, so lastDrawn stands still for
  // the cached meshes.
  if (paylineLineFrame >= kShownBelow) return;
  const int layer = useAnimLayer ? animLayer : BoxLayer();
  // Ribbon vertices are measured in cells, one unit per reel and per row, and this scaling brings
  // them to symbol size. A cached mesh therefore does not depend on the symbol size.
  const platform::Mat4 model = baseSymbolMatrix * platform::Mat4::Scaling({symbolWidth, symbolHeight, 1});
  for (std::size_t first = 0; first < paylineLines.size();) {
    std::size_t count = 1;
    while (first + count < paylineLines.size() && paylineLines[first + count].id == paylineLines[first].id) ++count;
    // One ribbon covers the whole run, so the first segment's material stands for all;
    // ShowPaylineBoxes gave every segment of a line the same colour.
    platform::Material* material = paylineLines[first].material;
    if (material)
      if (platform::Mesh* mesh = Ribbon(first, count))
        platform::Graphics::DrawMesh(*mesh, model, *material, layer,
                                     {platform::DrawKind::PaylineBox, -1, paylineLines[first].id});
    first += count;
  }
}

platform::Mesh* ReelsetPaylines::Ribbon(std::size_t first, std::size_t count) {
  // The key describes only the rows the line passes through, so two lines of the same shape share
  // a mesh and differ in the material they are drawn with. The key is built in a member string to
  // reuse its storage.
  RibbonKey(first, count, ribbonKey_);
  const std::int64_t frame = platform::Time::FrameCount();
  if (auto found = paylineCache.find(ribbonKey_); found != paylineCache.end()) {
    found->second.lastDrawn = frame;
    return found->second.mesh.get();
  }
  if (paylineCache.size() >= kMaxCachedRibbons) {
    // A mesh drawn in this frame is still in the frame's draw list: never that one.
    auto oldest = paylineCache.end();
    for (auto it = paylineCache.begin(); it != paylineCache.end(); ++it)
      if (it->second.lastDrawn < frame &&
          (oldest == paylineCache.end() || it->second.lastDrawn < oldest->second.lastDrawn))
        oldest = it;
    // When every cached mesh was already drawn in this frame there is none to evict, and the code
    // below adds an entry beyond kMaxCachedRibbons.
    if (oldest != paylineCache.end()) {
      // The evicted shape's entry, key and mesh storage serve the new shape: no allocation once warm.
      auto node = paylineCache.extract(oldest);
      // The key may be changed only while the node is outside the map; within it, the entry would
      // no longer be found under its place.
      node.key().assign(ribbonKey_);
      CachedRibbon& entry = node.mapped();
      if (!entry.mesh) entry.mesh = std::make_unique<platform::Mesh>();
      BuildRibbonInto(first, count, *entry.mesh);
      entry.lastDrawn = frame;
      // The mesh lives behind a unique_ptr, so this pointer stays valid when the node moves back
      // into the map.
      platform::Mesh* mesh = entry.mesh.get();
      paylineCache.insert(std::move(node));
      return mesh;
    }
  }
  CachedRibbon& entry = paylineCache[ribbonKey_];
  entry.mesh = std::make_unique<platform::Mesh>();
  BuildRibbonInto(first, count, *entry.mesh);
  entry.lastDrawn = frame;
  return entry.mesh.get();
}

// ---- ribbon meshes ------------------------------------------------------------------------

void ReelsetPaylines::RibbonKey(std::size_t first, std::size_t count, std::string& key) const {
  key.clear();
  for (std::size_t k = first; k < first + count && k < paylineLines.size(); ++k) {
    // The separators keep different shapes apart: without them, 1 to 12 and 11 to 2 would both
    // read 112. A line going 1 to 2 and then 2 to 0 gives "1-2,2-0,".
    key += std::to_string(paylineLines[k].source);
    key += '-';
    key += std::to_string(paylineLines[k].destination);
    key += ',';
  }
}

float ReelsetPaylines::GetPaylineLineBias(int i) const {
  // Reels without an entry in the list get no vertical shift, so the list may be shorter than the
  // line.
  return i >= 0 && static_cast<std::size_t>(i) < paylineLineBias.size() ? paylineLineBias[static_cast<std::size_t>(i)]
                                                                        : 0.0f;
}

bool ReelsetPaylines::LineIntersectionPoint(platform::Vec2& intersect, platform::Vec2 ps1, platform::Vec2 pe1,
                                            platform::Vec2 ps2, platform::Vec2 pe2) {
  // Writes each line as a*x + b*y = c and solves the pair by determinants. For (0,0)-(2,2) and
  // (0,2)-(2,0): a1 = 2, b1 = -2, c1 = 0, a2 = -2, b2 = -2, c2 = -4, det = -8, which gives the
  // point (1, 1). The lines count as endless, so the point may lie beyond both pairs of ends.
  const float a1 = pe1.y - ps1.y, b1 = ps1.x - pe1.x, c1 = a1 * ps1.x + b1 * ps1.y;
  const float a2 = pe2.y - ps2.y, b2 = ps2.x - pe2.x, c2 = a2 * ps2.x + b2 * ps2.y;
  const float det = a1 * b2 - a2 * b1;
  // On false, intersect is left as it was, so callers must not use it.
  if (std::fabs(det) < kParallel) return false;
  intersect = {(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
  return true;
}

void ReelsetPaylines::FillVerts(platform::Mesh& mesh, int quad, float x0, float y0, float x1, float y1, float ox,
                                float oy) {
  // The quad's centre line runs from (x0, y0) to (x1, y1), and (ox, oy) pushes its long edges
  // apart to both sides. For a level piece with ox = 0 and oy = H the edges lie at y - H and y +
  // H, so H is half the thickness.
  const std::size_t at = static_cast<std::size_t>(4 * quad);
  if (mesh.vertices.size() < at + 4) mesh.vertices.resize(at + 4);
  if (mesh.uv.size() < at + 4) mesh.uv.resize(at + 4);
  mesh.vertices[at] = {x0 + ox, y0 - oy, 0};
  mesh.vertices[at + 1] = {x1 + ox, y1 - oy, 0};
  mesh.vertices[at + 2] = {x1 - ox, y1 + oy, 0};
  mesh.vertices[at + 3] = {x0 - ox, y0 + oy, 0};
  mesh.uv[at] = {0, 0};
  mesh.uv[at + 1] = {1, 0};
  mesh.uv[at + 2] = {1, 1};
  mesh.uv[at + 3] = {0, 1};
}

void ReelsetPaylines::FillTris(platform::Mesh& mesh, int quad) {
  const int v = 4 * quad;
  // The two triangles share the diagonal from corner 0 to corner 2 and both run clockwise with y
  // up. The same turning sense gives them normals that point the same way.
  for (int index : {v, v + 2, v + 1, v + 2, v, v + 3}) mesh.triangles.push_back(index);
}

platform::Mesh ReelsetPaylines::BuildRibbon(std::size_t first, std::size_t count) const {
  platform::Mesh mesh;
  BuildRibbonInto(first, count, mesh);
  return mesh;
}

void ReelsetPaylines::BuildRibbonInto(std::size_t first, std::size_t count, platform::Mesh& mesh) const {
  // Everything is emptied first because the mesh may come from an evicted cache entry; clear()
  // keeps the vectors' storage for the new shape.
  mesh.name.assign("payline");
  mesh.vertices.clear();
  mesh.normals.clear();
  mesh.uv.clear();
  mesh.triangles.clear();
  mesh.bounds = {};
  const int u = static_cast<int>(count);
  // An empty or overlong range leaves the mesh empty, before s(0) could read past the records.
  if (u <= 0 || first + count > paylineLines.size()) return;
  const float H = paylineLineHeight;
  const auto s = [&](int k) { return static_cast<float>(paylineLines[first + static_cast<std::size_t>(k)].source); };
  const auto d = [&](int k) {
    return static_cast<float>(paylineLines[first + static_cast<std::size_t>(k)].destination);
  };
  const auto b = [&](int i) { return GetPaylineLineBias(i); };
  // Adding 0.5 moves from the lower edge of the row to its middle; the bias then shifts the line
  // on this reel.
  const float head = s(0) + 0.5f + b(0);
  // A level piece across the left half of the first reel, from its edge to its middle, where the
  // first segment begins.
  FillVerts(mesh, 0, 0, head, 0.5f, head, 0, H);
  for (int k = 0; k < u; ++k) {
    const float kf = static_cast<float>(k);
    // Neighbouring reel middles are 1 apart in x, so the rise alone sets the slope. The offset
    // (sin a, cos a) times H stands at right angles to it and keeps the ribbon equally thick: a
    // rise of one row gives 45 degrees and about 0.71 H for both parts.
    const float a = std::atan2(d(k) + b(k + 1) - s(k) - b(k), 1.0f);
    FillVerts(mesh, k + 1, kf + 0.5f, s(k) + 0.5f + b(k), kf + 1.5f, d(k) + 0.5f + b(k + 1), H * std::sin(a),
              H * std::cos(a));
  }
  const float tail = d(u - 1) + 0.5f + b(u);
  // The matching level piece over the right half of the last reel. Four segments on five reels
  // thus make 6 quads with 24 vertices, running from x = 0 to x = 5.
  FillVerts(mesh, u + 1, static_cast<float>(u) + 0.5f, tail, static_cast<float>(u) + 1, tail, 0, H);
  for (int q = 0; q < u + 2; ++q) FillTris(mesh, q);
  // Neighbouring quads meet where their edges cross, so the ribbon has no gaps or overlaps at its bends.
  for (int q = 0; q <= u; ++q) {
    platform::Vec2 p;
    // First the edge through the corners 0 and 1, then the one through 3 and 2. Corners already
    // moved by the previous joint still lie on their old edge line, so they can be used here.
    // Where both pieces have the same slope the lines are parallel and nothing is moved; their
    // ends already coincide.
    if (LineIntersectionPoint(p, Corner(mesh, q, 0), Corner(mesh, q, 1), Corner(mesh, q + 1, 1),
                              Corner(mesh, q + 1, 0))) {
      SetCorner(mesh, q, 1, p);
      SetCorner(mesh, q + 1, 0, p);
    }
    if (LineIntersectionPoint(p, Corner(mesh, q, 3), Corner(mesh, q, 2), Corner(mesh, q + 1, 2),
                              Corner(mesh, q + 1, 3))) {
      SetCorner(mesh, q, 2, p);
      SetCorner(mesh, q + 1, 3, p);
    }
  }
  // Comes after the joints, because moving the corners at the bends changes the mesh's extent.
  mesh.RecalculateBounds();
  mesh.RecalculateNormals();
}

}  // namespace HVEngine::Reelsets
