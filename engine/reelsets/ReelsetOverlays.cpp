#include "engine/reelsets/ReelsetOverlays.h"

#include <algorithm>

namespace HVEngine::Reelsets {

void ReelsetOverlays::PurgeOverlays() {
  if (!purgeRequired) return;
  for (ReelData& reel : reels)
    if (!reel.overlays.empty()) PurgeOverlays(reel);
  purgeRequired = false;
}

void ReelsetOverlays::PurgeOverlays(ReelData& reel) {
  for (SymbolOverlay& o : reel.overlays)
    if (o.deleted) ReleaseMaterial(o.material);
  std::erase_if(reel.overlays, [](const SymbolOverlay& o) { return o.deleted; });
}

}  // namespace HVEngine::Reelsets
