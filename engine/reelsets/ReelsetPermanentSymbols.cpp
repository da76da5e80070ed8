#include "engine/reelsets/ReelsetPermanentSymbols.h"

#include "engine/reelsets/SpriteFrames.h"

namespace HVEngine::Reelsets {

void ReelsetPermanentSymbols::DeleteAllPermanentSymbols() {
  for (ReelData& reel : reels) {
    // A 3D symbol's snapshot holds no copy, so releasing its null is a no-op.
    for (PermanentSymbol& p : reel.permanentSymbols) ReleaseMaterial(p.material);
    reel.permanentSymbols.clear();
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

}  // namespace HVEngine::Reelsets
