#pragma once
// The overlay layer of the reelset chain: overlays and underlays on the
// reels' cells. Deletion is deferred: an overlay marked deleted stays in its
// reel's list until a purge, after each frame's draw and after each fixed
// step, so list indices stay valid within a step or a frame.
#include "engine/reelsets/ReelsetRendering.h"

namespace HVEngine::Reelsets {

class ReelsetOverlays : public ReelsetRendering {
  HV_COMPONENT(ReelsetOverlays, ReelsetRendering)

 public:
  bool purgeRequired = false;  ///< some overlay was marked deleted

  /// Removes the deleted overlays of every reel when any was marked.
  void PurgeOverlays();
  /// Removes the reel's deleted overlays, giving their copies back.
  void PurgeOverlays(ReelData& reel);

  // Not built yet: overlays are neither placed, animated nor drawn.
  void PopulateWithOverlays(bool deleteAll) {}
  void UpdateOverlayAnimations(ReelData& reel) {}
  void DrawUnderlays() {}
  void DrawOverlays() {}
};

}  // namespace HVEngine::Reelsets
