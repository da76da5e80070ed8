#pragma once
// A sticky snapshot of a cell, drawn at a fixed row while the strip spins past.

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

struct PermanentSymbol {
  int symbolID = 0;                        ///< the visible row it stands on (a row, despite the name)
  int reelSymbol = 0;                      ///< the symbol id shown
  platform::Material* material = nullptr;  ///< its own pooled copy; none for 3D symbols
  bool fullBright = false;
  bool visible = false;
  bool animated = false;
  float frameID = 0;
  bool onTop = false;
  bool overwrite = false;
};

}  // namespace HVEngine::Reelsets
