#pragma once
// The overlay layer of the reelset chain: textured planes (or pooled 3D
// instances) drawn on reel cells over the symbols, and underlays drawn
// before them. Live overlays belong to a reel; each is bound to a strip index
// (it spins with the reel) or to a visible row (it stays while the reel spins
// under it). Games address them by reel id and index in the reel's list.
//
// Deletion is deferred: an overlay marked deleted stays in its reel's list
// (skipped by drawing and by GetOverlayLocation) until a purge, after each
// frame's draw and after each fixed step, so indices stay valid within a step
// or a frame. A reel id outside the reelset or an index outside the reel's
// list is ignored by every setter; getters answer the default noted.
#include <map>
#include <vector>

#include "engine/reelsets/OverlayManager.h"
#include "engine/reelsets/ReelsetRendering.h"

namespace HVEngine::Reelsets {

class ReelsetOverlays : public ReelsetRendering {
  HV_COMPONENT(ReelsetOverlays, ReelsetRendering)

 public:
  bool purgeRequired = false;                    ///< some overlay was marked deleted
  std::map<int, std::vector<int>> overlayLinks;  ///< symbol id to its automatic templates, in template order

  // ---- placing and changing ------------------------------------------------------

  /// A live overlay of template `overlayID` at visible row `symbolID` (kept as
  /// a strip index when `spin`). Ignored for an unknown template or a row not
  /// below the strip length.
  void AddOverlay(int reelID, int symbolID, int overlayID, bool clip, bool loop, float startFrame, bool spin,
                  float offset, float scale, bool canDelete, bool triggerAnimEnd, bool triggerFrameChange,
                  bool animated);
  /// Switches the overlay to template `sourceID` with a fresh material copy at frame 0.
  void SetOverlay(int reelID, int index, int sourceID);
  /// Moves it to a visible row.
  void SetOverlayLocation(int reelID, int index, int row);
  void SetOverlayRotation(int reelID, int index, float degrees);
  void SetOverlayScale(int reelID, int index, platform::Vec2 scale) {
    if (SymbolOverlay* o = Overlay(reelID, index)) o->scale = scale;
  }
  void SetOverlayAnimationFrame(int reelID, int index, float frame);
  void SetOverlayOffset(int reelID, int index, float rows);
  void SetOverlayClip(int reelID, int index, bool clip);
  void SetOverlayTriggerFrameChange(int reelID, int index, bool trigger);
  void SetOverlayStartFrame(int reelID, int index, float frame);
  /// Also animates it exactly when `speed` is not 0.
  void SetOverlayAnimationSpeed(int reelID, int index, float speed);

  /// The template id (0).
  int GetOverlay(int reelID, int index) const;
  float GetOverlayAnimationFrame(int reelID, int index) const;  ///< (0)
  float GetOverlayAnimationSpeed(int reelID, int index) const;  ///< (0)
  float GetOverlayOffset(int reelID, int index) const;          ///< (0)
  /// ((1, 1))
  platform::Vec2 GetOverlayScale(int reelID, int index) const {
    const SymbolOverlay* o = Overlay(reelID, index);
    return o ? o->scale : platform::Vec2{1, 1};
  }
  /// The visible row (-1, also for a deleted overlay).
  int GetOverlayLocation(int reelID, int index) const {
    const SymbolOverlay* o = Overlay(reelID, index);
    if (!o || o->deleted) return -1;
    return GetOverlayLocation(reelID, *o);
  }
  /// Deleted ones count until purged (0).
  int GetOverlayCount(int reelID) const {
    const ReelData* r = Reel(reelID);
    return r ? static_cast<int>(r->overlays.size()) : 0;
  }
  /// A deleted overlay counts as absent (false).
  bool CanDeleteOverlay(int reelID, int index) const;
  void SetCanDeleteOverlay(int reelID, int index, bool canDelete);

  // ---- deleting ----------------------------------------------------------------------

  /// Marks it deleted, whatever canDelete says.
  void DeleteOverlay(int reelID, int index);
  /// Overlays standing on `row`: with `allOverlays` every one, else the first
  /// deletable one.
  void DeleteOverlay(int reelID, int row, bool allOverlays);
  /// Every deletable overlay of the reel.
  void DeleteAllOverlays(ReelData& reel);
  void DeleteAllOverlays();
  /// Removes the deleted overlays of every reel when any was marked.
  void PurgeOverlays();
  /// Removes the reel's deleted overlays, giving their copies back.
  void PurgeOverlays(ReelData& reel);

  // ---- automatic overlays ----------------------------------------------------------------

  /// Places the linked templates on every head cell of every reel (of one
  /// reel), reviving deleted overlays of the same template in place.
  void PopulateWithOverlays(bool deleteAll);
  void PopulateWithOverlays(ReelData& reel, bool deleteAll);
  void CustomPopulateReel(ReelData& reel, bool reset) override { PopulateWithOverlays(reel, reset); }
  void UpdateOverlayLinks();
  void InitOverlay(SymbolOverlay& overlay, int overlayID, const OverlayData& source);
  void ResetOverlay(SymbolOverlay& overlay, const OverlayData& source);

  // ---- per step and per frame -------------------------------------------------------

  /// One animation step of every overlay of the reel that has a material.
  void UpdateOverlayAnimations(ReelData& reel);
  void DrawUnderlays();
  void DrawOverlays();
  void DrawOverlay(int reelID, SymbolOverlay& overlay, int layer, float push);
  bool UseNoClipLayer(const SymbolOverlay& overlay, const ReelData& reel) const;
  bool UseAnimLayer(const SymbolOverlay& overlay, const ReelData& reel) const;
  /// The symbol the overlay's template is linked to; null when unlinked.
  SymbolData* OverlayToSymbol(const SymbolOverlay& overlay) const;
  /// The overlay's visible row: its row, or where its strip index shows now.
  int GetOverlayLocation(int reelID, const SymbolOverlay& overlay) const {
    if (!overlay.spin) return overlay.symbolID;
    const ReelData* r = Reel(reelID);
    return r ? r->ReelToVisible(overlay.symbolID) : overlay.symbolID;
  }

 protected:
  OverlayData* Template(int overlayID) const;
  SymbolOverlay* Overlay(int reelID, int index) {
    ReelData* r = Reel(reelID);
    if (!r || index < 0 || index >= static_cast<int>(r->overlays.size())) return nullptr;
    return &r->overlays[static_cast<std::size_t>(index)];
  }
  const SymbolOverlay* Overlay(int reelID, int index) const {
    const ReelData* r = Reel(reelID);
    if (!r || index < 0 || index >= static_cast<int>(r->overlays.size())) return nullptr;
    return &r->overlays[static_cast<std::size_t>(index)];
  }
  /// A pooled copy of the template's material at `frame`, its queue moved
  /// above the symbols (below them for an underlay); none without a material.
  void TakeOverlayMaterial(SymbolOverlay& overlay, const OverlayData& source, int frame);

 private:
  /// Rows linked templates count in: the linked symbol's size, else 1.
  int OverlaySize(const SymbolOverlay& overlay) const;
  void DrawPass(bool underlays);
};

}  // namespace HVEngine::Reelsets
