#pragma once
// The drawing layer of the reelset chain: the reel window drawn in immediate
// mode each frame, one plane per visible cell with its own material copy,
// plus clip quads and the 3D cell instances. The drawing itself is not built
// yet: every pass below draws nothing, so the frame keeps its order.
#include "engine/reelsets/ReelsetCore.h"

namespace HVEngine::Reelsets {

class SymbolController;

class ReelsetRendering : public ReelsetCore {
  HV_COMPONENT(ReelsetRendering, ReelsetCore)

 public:
  static void Describe(platform::TypeBuilder<ReelsetRendering>& t) {
    t.Field("visibleOnly", &ReelsetRendering::visibleOnly);
    t.Field("clipOffset", &ReelsetRendering::clipOffset);
  }

  bool visibleOnly = false;  ///< draw only the window's rows, without clip quads
  float clipOffset = 0;      ///< depth of the clip quads

  /// Hands a 3D symbol controller its reelset.
  virtual void SetControllerOwner(SymbolController* controller) {}
  /// Begins the frame's draw pass.
  virtual void Draw() {}

  /// Marks every pooled 3D cell instance free at the start of a frame.
  void ResetSymbolAvailability() {}
  /// Parks the 3D cell instances no cell used this frame.
  void PurgeSymbolInstances() {}
  void DrawClipAreas(float depth) {}
  void DrawSymbols() {}
};

}  // namespace HVEngine::Reelsets
