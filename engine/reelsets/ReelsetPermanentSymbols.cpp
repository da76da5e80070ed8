#include "engine/reelsets/ReelsetPermanentSymbols.h"

#include <algorithm>
#include <string>

#include "engine/reelsets/SpriteFrames.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
/// Render queue shift of a snapshot against the strip's cells.
constexpr int kSnapshotQueue = 2;
}  // namespace

platform::Material* ReelsetPermanentSymbols::SnapshotMaterial(const ReelSymbol& cell, int queueShift) {
  if (!cell.material) return nullptr;
  // Taken from the template's queue, not keyed by the cell's own copy, so
  // that snapshots of many cells share one queue of copies.
  platform::Material* source = materialPool->SourceOf(cell.material);
  platform::Material* copy = materialPool->Get(source ? source : cell.material);
  if (!copy) return nullptr;
  *copy = *cell.material;
  copy->SetRenderQueue(cell.material->RenderQueue() + queueShift);
  return copy;
}

void ReelsetPermanentSymbols::StorePermanentSymbol(int reelID, int symbolID, bool animated, bool ontop, bool fromtarget,
                                                   bool overwrite) {
  ReelData* reel = Reel(reelID);
  if (!reel || reel->symbols.empty() || symbolID < 0 || symbolID >= reel->visibleSymbols) return;
  const ReelSymbol& cell = reel->symbols[static_cast<std::size_t>(fromtarget ? reel->TargetToReel(symbolID)
                                                                             : reel->VisibleToReel(symbolID))];
  const SymbolData* data = Symbol(cell.symbolID);
  const bool is3D = data && data->prefab3d;
  for (PermanentSymbol& p : reel->permanentSymbols) {
    if (p.symbolID != symbolID) continue;
    p.reelSymbol = cell.symbolID;
    // The old copy goes back also when the new symbol is 3D (it would be held
    // until the reelset's end); the new copy keeps the cell material's queue.
    ReleaseMaterial(p.material);
    if (!is3D) p.material = SnapshotMaterial(cell, 0);
    return;
  }
  PermanentSymbol& p = reel->permanentSymbols.emplace_back();
  p.symbolID = symbolID;
  p.reelSymbol = cell.symbolID;
  p.fullBright = cell.fullBright;
  p.visible = cell.visible;
  p.animated = animated && data && data->animation.canAnimate();
  p.frameID = 0;
  p.onTop = ontop;
  p.overwrite = overwrite;
  if (!is3D) p.material = SnapshotMaterial(cell, ontop ? kSnapshotQueue : -kSnapshotQueue);
}

void ReelsetPermanentSymbols::DeleteAllPermanentSymbols() {
  for (ReelData& reel : reels) {
    // A 3D symbol's snapshot holds no copy, so releasing its null is a no-op.
    for (PermanentSymbol& p : reel.permanentSymbols) ReleaseMaterial(p.material);
    reel.permanentSymbols.clear();
  }
}

void ReelsetPermanentSymbols::PlacePermanentSymbols() {
  OverlayManager* manager = overlays.Get();
  UpdateOverlayLinks();
  for (ReelData& reel : reels) {
    if (reel.symbols.empty()) continue;
    for (const PermanentSymbol& p : reel.permanentSymbols) {
      if (!p.overwrite) continue;
      // The cell the snapshot lands on: while the reel spins, not the one shown at its row now.
      const int index = reel.TargetToReel(p.symbolID);
      ReelSymbol& cell = reel.symbols[static_cast<std::size_t>(index)];
      cell.symbolID = p.reelSymbol;
      cell.visible = p.visible;
      const SymbolData* data = Symbol(p.reelSymbol);
      if (data && data->prefab3d) continue;
      // A copy of the symbol's template at frame 0, at the template's queue:
      // unlike a cell copy of the strip, the symbol's depth is not added.
      ReleaseMaterial(cell.material);
      if (data && data->material()) {
        cell.material = materialPool->Get(data->material());
        if (cell.material) {
          SetSpriteFrame(data->animation, data->material(), cell.material, 0);
          cell.material->SetRenderQueue(data->material()->RenderQueue());
          cell.material->SetName(std::to_string(reel.id) + ", " + std::to_string(p.symbolID) + ", " + data->name());
        }
      }
      for (SymbolOverlay& o : reel.overlays)
        if (!o.deleted && o.symbolID == (o.spin ? index : p.symbolID)) {
          o.deleted = true;
          purgeRequired = true;
        }
      const auto links = overlayLinks.find(p.reelSymbol);
      if (!manager || links == overlayLinks.end()) continue;
      for (int id : links->second) {
        const OverlayData* source = manager->GetOverlayData(id);
        if (!source) continue;
        SymbolOverlay& o = reel.overlays.emplace_back();
        o.overlayID = id;
        o.symbolID = index;
        o.spin = true;
        o.clip = false;
        o.underlay = source->underlay;
        o.popup = source->popup;
        o.triggerAnimEnd = true;
        o.fullBright = true;
        o.animationSpeed = source->animSpeed;
        TakeOverlayMaterial(o, *source, 0);
      }
    }
  }
}

void ReelsetPermanentSymbols::UpdatePermanentSymbols() {
  for (ReelData& reel : reels) {
    for (PermanentSymbol& p : reel.permanentSymbols) {
      if (!p.animated) continue;
      const SymbolData* data = Symbol(p.reelSymbol);
      if (!data || data->prefab3d) continue;
      const int frames = data->animation.MaxFrames();
      p.frameID = frames > 0 ? FMOD(p.frameID + data->animSpeed, static_cast<float>(frames)) : 0;
      SetSpriteFrame(data->animation, data->material(), p.material, static_cast<int>(p.frameID));
    }
  }
}

void ReelsetPermanentSymbols::DrawPermanentSymbols() {
  const int ownLayer = OwnLayer();
  for (int r = 0; r < ReelsCount(); ++r) {
    for (std::size_t i = 0;; ++i) {
      // A new 3D instance runs its template's creation hooks, which may change the reelset.
      ReelData* reel = Reel(r);
      if (!reel || i >= reel->permanentSymbols.size()) break;
      PermanentSymbol& p = reel->permanentSymbols[i];
      const SymbolData* data = Symbol(p.reelSymbol);
      if (!p.visible || !data) continue;
      const float rowOffset = CentringOffset(*reel, spinPermanentSymbols ? reel->offset : 0.0f);
      const int size = std::max(1, data->Size());
      if (platform::GameObject* prefab = data->prefab3d.Get()) {
        Draw3dPrefab(prefab, data->prefabContainer.Get(), rowOffset, r, p.symbolID, size, nullptr, false, false, false,
                     !spinPermanentSymbols);
        continue;
      }
      const bool betweenCells = spinPermanentSymbols && reel->offset != 0;
      const int layer = useNoClipLayer && p.onTop && !betweenCells ? noClipLayer : ownLayer;
      platform::Mesh* mesh = data->mesh ? data->mesh : DefaultPlane();
      DrawSymbolMesh(mesh, p.material, rowOffset, r, p.symbolID, layer, size, data->scale * symbolScale, data->offset,
                     nullptr, 0, false, platform::DrawKind::Permanent);
    }
  }
}

}  // namespace HVEngine::Reelsets
