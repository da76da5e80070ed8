#include "engine/reelsets/ReelsetFallingSymbols.h"

#include <algorithm>

namespace HVEngine::Reelsets {

bool ReelsetFallingSymbols::UpdateFallingSymbols() {
  for (std::size_t r = 0; r < reels.size(); ++r) {
    for (std::size_t i = 0; i < reels[r].fallingSymbols.size();) {
      FallingSymbol& f = reels[r].fallingSymbols[i];
      if (f.delay > 0) {
        f.delay = std::max(0.0f, f.delay - fallingSpeed);
        ++i;
        continue;
      }
      if (f.offset > 0) {
        f.offset = std::max(0.0f, f.offset - fallingSpeed);
        ++i;
        continue;
      }
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnSymbolLand(this); });
      if (r >= reels.size() || i >= reels[r].fallingSymbols.size()) break;
      ReelData& reel = reels[r];
      FallingSymbol landed = reel.fallingSymbols[i];
      if (ReelSymbol* cell = reel.Cell(landed.symbolID)) {
        cell->symbolID = landed.reelSymbol;
        cell->visible = true;
        cell->validPaylines.clear();
        // The cell takes over the sliding cell's copy.
        ReleaseMaterial(cell->material);
        cell->material = landed.material;
        landed.material = nullptr;
      }
      ReleaseMaterial(landed.material);
      reel.fallingSymbols.erase(reel.fallingSymbols.begin() + static_cast<std::ptrdiff_t>(i));
      const int index = static_cast<int>(i);
      for (SymbolOverlay& o : reel.overlays) {
        if (o.fallingID == index) {
          o.symbolID = landed.symbolID;
          o.fallingID = -1;
        } else if (o.fallingID > index) {
          --o.fallingID;
        }
      }
    }
  }
  for (const ReelData& reel : reels)
    if (!reel.fallingSymbols.empty()) return true;
  return false;
}

}  // namespace HVEngine::Reelsets
