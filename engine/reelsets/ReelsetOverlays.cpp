/*
 * Keeps a list of overlays on each reel, made from the templates of an OverlayManager, and
 * animates and draws them over or under the symbols. An overlay's `symbolID` is a strip index when
 * `spin` is set and a window row otherwise, so placing, deleting and drawing convert between the
 * two. Deleting marks an entry and sets `purgeRequired`; a purge later releases its material and
 * erases it, which shifts the indices callers use. PopulateWithOverlays marks the deletable
 * overlays and revives those it can reuse before it purges the rest. Hooks raised by the animation
 * may change the lists, so entries are fetched again by index.
 */
#include "engine/reelsets/ReelsetOverlays.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/SpriteFrames.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
using platform::Mat4;
using platform::Vec2;
using platform::Vec3;

/// Queue raise of an animated overlay (or popping underlay) outside the window's inner rows.
constexpr int kAnimatedQueue = 5;

// A flat extent counts as 1, because DrawOverlay divides by these sizes.
Vec2 MeshSize(const platform::Mesh& mesh) {
  const Vec3 size = mesh.bounds.max - mesh.bounds.min;
  return {size.x != 0 ? size.x : 1.0f, size.y != 0 ? size.y : 1.0f};
}

// The fraction is dropped, so 3.9 is frame 3; the clamp keeps the value within the range of an int
// before the cast.
int WholeFrame(float frame) { return static_cast<int>(std::clamp(std::trunc(frame), -2.0e9f, 2.0e9f)); }
}  // namespace

OverlayData* ReelsetOverlays::Template(int overlayID) const {
  OverlayManager* manager = overlays.Get();
  return manager ? manager->GetOverlayData(overlayID) : nullptr;
}

void ReelsetOverlays::TakeOverlayMaterial(SymbolOverlay& overlay, const OverlayData& source, int frame) {
  // The old material goes back before a new one is taken, also when the template has none to
  // offer.
  ReleaseMaterial(overlay.material);
  if (!source.material()) return;
  overlay.material = materialPool->Get(source.material());
  if (!overlay.material) return;
  // A template material at queue 3000 with depth 2 gives 3003 for an overlay and 3001 for an
  // underlay. The result is stored because DrawOverlay starts from it at each draw and adds its
  // raises to it.
  overlay.renderQueue = source.material()->RenderQueue() + source.depth + (source.underlay ? -1 : 1);
  overlay.material->SetRenderQueue(overlay.renderQueue);
  SetSpriteFrame(source.animation, source.material(), overlay.material, frame);
}

// ---- placing and changing ----------------------------------------------------------

void ReelsetOverlays::AddOverlay(int reelID, int symbolID, int overlayID, bool clip, bool loop, float startFrame,
                                 bool spin, float offset, float scale, bool canDelete, bool triggerAnimEnd,
                                 bool triggerFrameChange, bool animated) {
  ReelData* r = Reel(reelID);
  const OverlayData* source = Template(overlayID);
  // `symbolID` is a window row here. Rows at or past the strip's length are refused, while
  // negative ones pass, as they stand for cells above the window.
  if (!r || !source || symbolID >= r->Height()) return;
  // The new entry may move the whole list in memory, so pointers to the reel's other overlays do
  // not outlast this call.
  SymbolOverlay& o = r->overlays.emplace_back();
  o.overlayID = overlayID;
  o.symbolID = spin ? r->VisibleToReel(symbolID) : symbolID;
  o.clip = clip;
  o.loop = loop;
  o.startFrame = startFrame;
  o.currentFrame = startFrame;
  o.spin = spin;
  o.offset = offset;
  o.scale = {scale, scale};
  o.canDelete = canDelete;
  o.triggerAnimEnd = triggerAnimEnd;
  o.triggerFrameChange = triggerFrameChange;
  o.animated = animated;
  o.underlay = source->underlay;
  o.popup = source->popup;
  o.animationSpeed = source->animSpeed;
  TakeOverlayMaterial(o, *source, WholeFrame(startFrame));
}

// Place, clipping, scale, offset and the delete flag stay with the overlay. The material is taken
// anew, since both picture and queue come from the template.
void ReelsetOverlays::SetOverlay(int reelID, int index, int sourceID) {
  SymbolOverlay* o = Overlay(reelID, index);
  const OverlayData* source = Template(sourceID);
  if (!o || !source) return;
  o->overlayID = sourceID;
  o->underlay = source->underlay;
  o->popup = source->popup;
  o->animationSpeed = source->animSpeed;
  o->loop = source->loop != Anim_PlayOnce;
  TakeOverlayMaterial(*o, *source, 0);
}

void ReelsetOverlays::SetOverlayLocation(int reelID, int index, int row) {
  SymbolOverlay* o = Overlay(reelID, index);
  if (!o) return;
  // The reel index needs no test of its own: an overlay was found under it.
  o->symbolID = o->spin ? reels[static_cast<std::size_t>(reelID)].VisibleToReel(row) : row;
}

void ReelsetOverlays::SetOverlayRotation(int reelID, int index, float degrees) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->rotation = degrees;
}

void ReelsetOverlays::SetOverlayAnimationFrame(int reelID, int index, float frame) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->currentFrame = frame;
}

void ReelsetOverlays::SetOverlayOffset(int reelID, int index, float rows) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->offset = rows;
}

void ReelsetOverlays::SetOverlayClip(int reelID, int index, bool clip) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->clip = clip;
}

void ReelsetOverlays::SetOverlayTriggerFrameChange(int reelID, int index, bool trigger) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->triggerFrameChange = trigger;
}

void ReelsetOverlays::SetOverlayStartFrame(int reelID, int index, float frame) {
  if (SymbolOverlay* o = Overlay(reelID, index)) o->startFrame = frame;
}

void ReelsetOverlays::SetOverlayAnimationSpeed(int reelID, int index, float speed) {
  if (SymbolOverlay* o = Overlay(reelID, index)) {
    o->animationSpeed = speed;
    // Speed 0 stops the overlay on its current frame, and any other speed starts it again; a
    // negative one plays backwards.
    o->animated = speed != 0;
  }
}

int ReelsetOverlays::GetOverlay(int reelID, int index) const {
  const SymbolOverlay* o = Overlay(reelID, index);
  // Template IDs start at 0, so this result alone does not tell a missing overlay from one of
  // template 0.
  return o ? o->overlayID : 0;
}

float ReelsetOverlays::GetOverlayAnimationFrame(int reelID, int index) const {
  const SymbolOverlay* o = Overlay(reelID, index);
  return o ? o->currentFrame : 0.0f;
}

float ReelsetOverlays::GetOverlayAnimationSpeed(int reelID, int index) const {
  const SymbolOverlay* o = Overlay(reelID, index);
  return o ? o->animationSpeed : 0.0f;
}

float ReelsetOverlays::GetOverlayOffset(int reelID, int index) const {
  const SymbolOverlay* o = Overlay(reelID, index);
  return o ? o->offset : 0.0f;
}

bool ReelsetOverlays::CanDeleteOverlay(int reelID, int index) const {
  const SymbolOverlay* o = Overlay(reelID, index);
  // A deleted overlay stays in the list until the purge, so being found is not enough.
  return o && !o->deleted && o->canDelete;
}

void ReelsetOverlays::SetCanDeleteOverlay(int reelID, int index, bool canDelete) {
  SymbolOverlay* o = Overlay(reelID, index);
  if (o && !o->deleted) o->canDelete = canDelete;
}

// ---- deleting -------------------------------------------------------------------------

void ReelsetOverlays::DeleteOverlay(int reelID, int index) {
  if (SymbolOverlay* o = Overlay(reelID, index)) {
    // Marked rather than erased, so the indices of the reel's other overlays hold until the purge.
    o->deleted = true;
    purgeRequired = true;
  }
}

void ReelsetOverlays::DeleteOverlay(int reelID, int row, bool allOverlays) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  const int index = r->VisibleToReel(row);
  for (SymbolOverlay& o : r->overlays) {
    // Each overlay is compared in its own terms: strip index if it spins, window row if not.
    if (o.deleted || o.symbolID != (o.spin ? index : row)) continue;
    // Without `allOverlays` the first deletable overlay on the row goes and the search ends there;
    // with it, overlays protected by `canDelete` go as well.
    if (!allOverlays && !o.canDelete) continue;
    o.deleted = true;
    purgeRequired = true;
    if (!allOverlays) return;
  }
}

void ReelsetOverlays::DeleteAllOverlays(ReelData& reel) {
  for (SymbolOverlay& o : reel.overlays)
    if (o.canDelete && !o.deleted) {
      o.deleted = true;
      purgeRequired = true;
    }
}

void ReelsetOverlays::DeleteAllOverlays() {
  for (ReelData& r : reels) DeleteAllOverlays(r);
}

void ReelsetOverlays::PurgeOverlays() {
  // One flag serves all reels, so it is cleared after the whole pass. The purge of a single reel
  // leaves it set, since other reels may still hold marked overlays.
  if (!purgeRequired) return;
  for (ReelData& reel : reels)
    if (!reel.overlays.empty()) PurgeOverlays(reel);
  purgeRequired = false;
}

void ReelsetOverlays::PurgeOverlays(ReelData& reel) {
  // Materials go back before the erase, which would drop the pointers along with the entries.
  for (SymbolOverlay& o : reel.overlays)
    if (o.deleted) ReleaseMaterial(o.material);
  std::erase_if(reel.overlays, [](const SymbolOverlay& o) { return o.deleted; });
}

// ---- automatic overlays ------------------------------------------------------------------

void ReelsetOverlays::PopulateWithOverlays(bool deleteAll) {
  for (ReelData& r : reels) PopulateWithOverlays(r, deleteAll);
}

void ReelsetOverlays::UpdateOverlayLinks() {
  OverlayManager* manager = overlays.Get();
  if (!manager) return;
  // The table from symbol to template IDs is built again when the manager reports a change, or
  // while it is empty.
  if (!manager->dirtyLinks && !overlayLinks.empty()) return;
  overlayLinks.clear();
  for (int id = 0; id < manager->OverlayCount(); ++id) {
    const OverlayData& t = manager->overlays[static_cast<std::size_t>(id)];
    if (t.SymbolID() >= 0 && t.AutoGenerate()) overlayLinks[t.SymbolID()].push_back(id);
  }
  manager->dirtyLinks = false;
}

void ReelsetOverlays::PopulateWithOverlays(ReelData& reel, bool deleteAll) {
  if (!overlays) UpdateLinks();
  OverlayManager* manager = overlays.Get();
  // The marks serve two ends: an overlay no longer wanted is purged, and one whose template is
  // needed again is revived below. Those with `canDelete` off are not touched.
  for (SymbolOverlay& o : reel.overlays)
    if (o.canDelete) {
      o.deleted = true;
      purgeRequired = true;
    }
  // Purging first leaves nothing to revive, so the overlays are then built from new.
  if (deleteAll) PurgeOverlays(reel);
  if (!manager) return;
  UpdateOverlayLinks();
  // The search for reuse stops at the old entries, as those appended below are in use already.
  const std::size_t n = reel.overlays.size();
  const bool fresh = deleteAll || n == 0;
  for (int i = 0; i < reel.Height(); ++i) {
    const ReelSymbol& cell = reel.symbols[static_cast<std::size_t>(i)];
    // Continuation rows are invisible, so a tall symbol gets its overlays once, on its head.
    if (!cell.visible) continue;
    const auto links = overlayLinks.find(cell.symbolID);
    if (links == overlayLinks.end()) continue;
    for (int id : links->second) {
      const OverlayData* source = manager->GetOverlayData(id);
      if (!source) continue;
      SymbolOverlay* o = nullptr;
      // With three old overlays of a template and two cells that need it, two are revived and the
      // third is purged. With five cells, three are revived and two are added.
      if (!fresh)
        for (std::size_t k = 0; k < n; ++k)
          if (reel.overlays[k].deleted && reel.overlays[k].overlayID == id) {
            o = &reel.overlays[k];
            o->deleted = false;
            ResetOverlay(*o, *source);
            break;
          }
      if (!o) {
        o = &reel.overlays.emplace_back();
        InitOverlay(*o, id, *source);
      }
      o->symbolID = i;
      // Needed for revived overlays too: ping-pong playback may have left the speed negated, and
      // ResetOverlay does not restore it.
      o->animationSpeed = source->animSpeed;
    }
  }
  if (!deleteAll) PurgeOverlays(reel);
}

void ReelsetOverlays::InitOverlay(SymbolOverlay& overlay, int overlayID, const OverlayData& source) {
  overlay.overlayID = overlayID;
  overlay.underlay = source.underlay;
  overlay.popup = source.popup;
  overlay.triggerAnimEnd = true;
  if (source.prefab3d)
    ReleaseMaterial(overlay.material);  // drawn by its instance
  else
    TakeOverlayMaterial(overlay, source, 0);
}

void ReelsetOverlays::ResetOverlay(SymbolOverlay& overlay, const OverlayData& source) {
  // The caller matched the template ID, so the material can stay and just its picture is set back,
  // if it had moved on.
  if (overlay.currentFrame != 0 && overlay.material)
    SetSpriteFrame(source.animation, source.material(), overlay.material, 0);
  overlay.currentFrame = 0;
  overlay.animDirection = 1;
  overlay.resetAnimation = false;
  overlay.canDelete = true;
  overlay.clip = true;
  overlay.spin = true;
  overlay.startFrame = 0;
  overlay.animated = false;
  overlay.loop = true;
  overlay.fullBright = true;
  overlay.fallingID = -1;
  overlay.scale = {1, 1};
  overlay.offset = 0;
}

// ---- animation -------------------------------------------------------------------------------

void ReelsetOverlays::UpdateOverlayAnimations(ReelData& data) {
  const int reelID = data.id;
  // The reel must be this reelset's own entry, because the loop below finds it again by its ID.
  if (Reel(reelID) != &data) return;
  for (std::size_t i = 0;; ++i) {
    // A hook may change the reelset: the reel and overlay are looked up again.
    ReelData* reel = Reel(reelID);
    if (!reel || i >= reel->overlays.size()) return;
    SymbolOverlay& o = reel->overlays[i];
    const OverlayData* source = Template(o.overlayID);
    // Overlays without a material, such as those drawn by a prefab, are not animated here.
    if (!o.material || !source) continue;
    float alpha = 1;
    bool ended = false, frameChanged = false;
    const HVSpriteSheet& sheet = source->animation;
    const int frames = sheet.MaxFrames();
    if (o.animated && sheet.canAnimate() && frames > 0) {
      const float last = static_cast<float>(frames - 1);
      // A start at or past the frame count starts on the last frame: the
      // range to loop over would otherwise be empty.
      const float start = std::min(o.startFrame, last);
      const float before = o.currentFrame;
      const float next = before + o.animationSpeed;
      if (o.loop && source->loop != Anim_PlayOnce) {
        if (source->loop == Anim_PingPong) {
          // With 10 frames, frame 8.5 and speed 1 give 9.5, which is held at 9. The difference
          // shows that the end was hit and turns the speed round.
          o.currentFrame = std::clamp(next, start, last);
          if (o.currentFrame != next) o.animationSpeed = -o.animationSpeed;
        } else {
          // The fraction survives the wrap: with 10 frames and a start of 4, 10.5 becomes 4 + (6.5
          // mod 6) = 4.5.
          o.currentFrame = start + FMOD(next - start, static_cast<float>(frames) - start);
        }
      } else {
        o.currentFrame = std::clamp(next, start, last);
        // Both ends count, so playing backwards to the start also finishes. Without
        // `triggerAnimEnd` the overlay stays animated and rests on its end frame.
        if ((o.currentFrame == last || o.currentFrame == start) && o.triggerAnimEnd) {
          o.animated = false;
          ended = true;
        }
      }
      SetSpriteFrame(sheet, source->material(), o.material, WholeFrame(o.currentFrame));
      // Whole frames are compared: going from 2.4 to 2.9 raises nothing, from 2.9 to 3.1 does.
      frameChanged = WholeFrame(before) != WholeFrame(o.currentFrame) && o.triggerFrameChange;
    } else if (o.animated && !sheet.canAnimate() && !source->isStatic) {
      // A still picture pulses its transparency instead.
      o.currentFrame += ALPHA_STEP * o.animDirection;
      if (o.currentFrame < 0 || o.currentFrame > ALPHA_MAX) {
        o.animDirection = -o.animDirection;
        o.currentFrame = std::clamp(o.currentFrame, 0.0f, std::max(0.0f, ALPHA_MAX));
      }
      alpha = 1 - o.currentFrame;
    }
    const platform::Color& tint = o.fullBright ? fullBrightColor : darkColor;
    o.material->SetColor({tint.r, tint.g, tint.b, alpha});
    // Copied before the hooks run: the first may change the list and leave `o` dangling when the
    // second is raised.
    const int overlayID = o.overlayID, instance = static_cast<int>(i);
    if (ended)
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OverlayOnAnimationEnd(this, overlayID, reelID, instance); });
    if (frameChanged)
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OverlayOnFrameChange(this, overlayID, reelID, instance); });
  }
}

// ---- drawing -----------------------------------------------------------------------------------

SymbolData* ReelsetOverlays::OverlayToSymbol(const SymbolOverlay& overlay) const {
  const OverlayData* source = Template(overlay.overlayID);
  return source ? Symbol(source->SymbolID()) : nullptr;
}

int ReelsetOverlays::OverlaySize(const SymbolOverlay& overlay) const {
  const SymbolData* linked = OverlayToSymbol(overlay);
  // An overlay is as tall as the symbol its template is linked to, and one row without a link.
  return linked ? std::max(1, linked->Size()) : 1;
}

bool ReelsetOverlays::UseNoClipLayer(const SymbolOverlay& overlay, const ReelData& reel) const {
  if (!useNoClipLayer || overlay.underlay) return false;
  const int location = GetOverlayLocation(reel.id, overlay);
  const ReelSymbol* cell = reel.Cell(static_cast<long long>(location) + reel.startup);
  // An unclipped overlay, or one on a cell with a valid position object, passes at once. Any other
  // must be fully visible, and either animated or on a reel whose `spin` is below 1.
  if (overlay.clip && !(cell && HVComponentExtensions::isValid(cell->PositionOffset)))
    return (overlay.animated || reel.spin < 1) && FullyVisible(reel.id, location, OverlaySize(overlay));
  return true;
}

bool ReelsetOverlays::UseAnimLayer(const SymbolOverlay& overlay, const ReelData& reel) const {
  // An underlay qualifies when its template pops up; partly visible overlays stay on a clipped
  // layer.
  return useAnimLayer && overlay.animated && (!overlay.underlay || overlay.popup) &&
         FullyVisible(reel.id, GetOverlayLocation(reel.id, overlay), OverlaySize(overlay));
}

void ReelsetOverlays::DrawUnderlays() { DrawPass(true); }

void ReelsetOverlays::DrawOverlays() { DrawPass(false); }

void ReelsetOverlays::DrawPass(bool underlays) {
  const float push = 2 * clipOffset;
  const int ownLayer = OwnLayer();
  for (int r = 0; r < ReelsCount(); ++r)
    for (std::size_t i = 0;; ++i) {
      // A new 3D instance runs its template's creation hooks, which may change the reelset.
      ReelData* reel = Reel(r);
      if (!reel || i >= reel->overlays.size()) break;
      SymbolOverlay& o = reel->overlays[i];
      if (o.deleted || o.underlay != underlays) continue;
      int layer = ownLayer;
      // The animation layer takes precedence over the unclipped one, and underlays keep the
      // reelset's own layer.
      if (!underlays) layer = UseAnimLayer(o, *reel) ? animLayer : UseNoClipLayer(o, *reel) ? noClipLayer : ownLayer;
      DrawOverlay(r, o, layer, push);
    }
}

void ReelsetOverlays::DrawOverlay(int reelID, SymbolOverlay& overlay, int layer, float push) {
  ReelData* reel = Reel(reelID);
  if (!reel || reel->symbols.empty()) return;
  const OverlayData* source = Template(overlay.overlayID);
  if (!source) {
    // The template is gone, so the overlay is marked for the next purge.
    overlay.deleted = true;
    purgeRequired = true;
    return;
  }
  platform::GameObject* prefab = source->prefab3d.Get();
  if (!overlay.material && !prefab) return;
  const long long v = reel->visibleSymbols;
  const long long top = visibleOnly ? 0 : static_cast<long long>(border) + 1 + borderTop + reel->paddingTop;
  const long long bottom = visibleOnly ? 0 : static_cast<long long>(border) + 1 + borderBottom + reel->paddingBottom;
  long long row = GetOverlayLocation(reelID, overlay);
  // Rows past the lower border are taken as lying above the window. With 20 cells, 3 visible rows
  // and `top` and `bottom` of 1, row 19 becomes -1 and is drawn, while row 10 becomes -10 and is
  // skipped.
  if (row >= v + bottom) row -= reel->Height();
  if (row < -top) return;
  const ReelSymbol* cell = reel->Cell(row + reel->startup);
  platform::GameObject* pos = cell ? cell->PositionOffset.Get() : nullptr;
  const bool hasPos = HVComponentExtensions::isValid(pos);
  const bool additiveCell = cell && cell->AdditiveOffset;
  const float rowOffset = CentringOffset(*reel, overlay.spin ? reel->offset : 0.0f);
  // A template may limit itself to moving or to still overlays; a position object on the cell
  // overrides that.
  if ((overlay.animated ? source->nonAnimatedOnly : source->animatedOnly) && !hasPos) return;
  const int drawRow = static_cast<int>(std::clamp<long long>(row, INT_MIN, INT_MAX));
  if (prefab) {
    // The request is cleared as it is read, so the prefab restarts once.
    const bool reset = overlay.resetAnimation;
    overlay.resetAnimation = false;
    Draw3dPrefab(prefab, nullptr, rowOffset, reelID, drawRow, 1, hasPos ? pos : nullptr, false, overlay.animated, reset,
                 !overlay.clip);
    return;
  }
  platform::Mesh* mesh = source->mesh ? source->mesh : DefaultPlane();
  if (!mesh) return;
  const float W = symbolWidth, H = symbolHeight;
  const Vec2 S{source->scale.x * overlay.scale.x, source->scale.y * overlay.scale.y};
  const Vec2 O{source->offset.x, source->offset.y + overlay.offset};
  const int size = OverlaySize(overlay);
  const bool pushed = !overlay.clip || (!overlay.underlay && overlay.animated && FullyVisible(reelID, drawRow, size));
  const float z0 = pushed ? -push : 0.0f;
  const Vec3 o = reel->symbolOffset;
  float x = W * (static_cast<float>(reelID) + S.x * O.x) + o.x;
  // Rows count downwards and y upwards: with 3 visible rows, row 0 lies two symbol heights up and
  // row 2 at 0.
  float y = H * (rowOffset + static_cast<float>(v - row - 1) + S.y * O.y) + o.y;
  float z = 0;
  // The outermost bordering row on each side does not follow position objects. With `top` and
  // `bottom` of 1 and 3 visible rows, the range is rows 0 to 2.
  const long long innerTop = visibleOnly ? 0 : 1 - top;
  const long long innerBottom = v + (visibleOnly ? 0 : bottom - 1);
  int queue = overlay.renderQueue;
  if (row >= innerTop && row < innerBottom && hasPos) {
    const Vec3 lp = pos->GetTransform().LocalPosition();
    // An additive object shifts the overlay from its grid place; otherwise its local position
    // replaces that place, and the template offset is added again.
    if (additiveCell) {
      x += lp.x;
      y += lp.y;
      z = lp.z - push;
    } else {
      x = lp.x + S.x * O.x * W;
      y = lp.y + S.y * O.y * H;
      z = -push;
    }
    queue = overlay.renderQueue + 1;
  } else {
    z = z0 + o.z;
    if (overlay.animated && (!overlay.underlay || overlay.popup)) queue = overlay.renderQueue + kAnimatedQueue;
  }
  // Set at each draw because the raise depends on the current state. `renderQueue` itself is not
  // changed, so raises do not add up.
  overlay.material->SetRenderQueue(queue);
  const Vec2 m = MeshSize(*mesh);
  // A mesh 2 wide with a symbol width of 1 and a gap of 0.1 is scaled by 0.45 and comes out 0.9
  // wide.
  const Vec3 scale{(1 - reelGap) * W / m.x * S.x, H / m.y * S.y, 1};
  Mat4 sprite;
  float angle = overlay.rotation;
  const platform::Material& material = *overlay.material;
  if (material.HasFloat("scaleWidth")) {
    // Standing to the right of the placing matrix, the material's own offset and scale act on the
    // mesh first; its rotation is added to the overlay's.
    sprite = Mat4::TS({material.GetFloat("offsetWidth"), material.GetFloat("offsetHeight"), 0},
                      {material.GetFloat("scaleWidth"), material.GetFloat("scaleHeight"), 1});
    angle += material.GetFloat("rotation");
  }
  // A replaced position goes with the base matrix, while grid and additive places use the offset
  // one.
  const Mat4& base = hasPos && !additiveCell ? baseSymbolMatrix : offsetSymbolMatrix;
  Mat4 model = base * Mat4::TS({x, y, z}, scale) * sprite;
  if (angle != 0) model = model * Mat4::Euler({0, 0, angle});
  platform::Graphics::DrawMesh(
      *mesh, model, material, layer,
      {overlay.underlay ? platform::DrawKind::Underlay : platform::DrawKind::Overlay, reelID, drawRow});
}

}  // namespace HVEngine::Reelsets
