#pragma once
// A cell sliding along the strip into the place it settles in.

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

struct FallingSymbol {
  int symbolID = 0;                        ///< strip index it settles in
  int reelSymbol = 0;                      ///< the symbol id it carries
  platform::Material* material = nullptr;  ///< its own pooled copy; none for 3D symbols and continuations
  float offset = 0;                        ///< rows still to travel
  float delay = 0;                         ///< in units of the falling speed per fixed step
  bool visible = true;                     ///< a head, or a tall symbol's continuation (not drawn, lands hidden)
};

}  // namespace HVEngine::Reelsets
