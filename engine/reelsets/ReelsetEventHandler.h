#pragma once
// The hooks a reelset raises on the reel listeners of its scene object: spin
// start, strip shift, outcome, landing, reel and spin end, and the cell,
// overlay and payline hooks. Every hook has a default, so a listener
// overrides only what it needs.
#include "engine/core/HVComponent.h"

namespace HVEngine::Reelsets {

class Reelset;
class ReelsetCore;
class ReelsetOverlays;
class ReelsetFallingSymbols;
class ReelsetPaylines;

class ReelsetEventHandler : public HVComponent {
  HV_COMPONENT(ReelsetEventHandler, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ReelsetEventHandler>& t) {
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("bigWinLimit", &ReelsetEventHandler::bigWinLimit);
    t.Field("fiveOfAKind", &ReelsetEventHandler::fiveOfAKind);
  }

  int bigWinLimit = 10;      ///< a win from this multiple of the spin's total bet on is big
  bool fiveOfAKind = false;  ///< a line of five or more of a kind pays this spin

  virtual void OnSpinStart(Reelset* reelset, int reelID) {}
  virtual void OnOutcomeSet(Reelset* reelset) {}
  virtual void OnSpinEnd(Reelset* reelset) {}
  virtual void OnReelSpinEnd(Reelset* reelset, int reelID) {}
  /// The reel arrived on its landing cell, before the overshoot.
  virtual void OnReelLand(Reelset* reelset, int reelID) {}
  virtual void UpdatePaylines(Reelset* reelset) {}
  virtual void OnSymbolLand(ReelsetFallingSymbols* reelset) {}
  /// `symbolID` is the visible row of the cell.
  virtual void OnSymbolScaleComplete(Reelset* reelset, int reelID, int symbolID) {}
  virtual void OnStartupChange(ReelsetCore* reelset, int reelID) {}
  /// The listener may change `amount` (coins).
  virtual bool SymbolPaylineCallback(ReelsetPaylines* reelset, int symbolID, int count, double& amount) {
    return amount > 0;
  }
  virtual bool SymbolFeatureCallback(ReelsetPaylines* reelset, int symbolID, int count, double& amount) {
    return amount > 0;
  }
  /// `sID` is the cell's row.
  virtual void SymbolAnimationEnd(Reelset* reelset, int symbolID, int rID, int sID) {}
  /// `sID` is the landing row.
  virtual void SymbolCallback(Reelset* reelset, int rID, int sID) {}
  virtual bool ProcessPaylineSymbol(ReelsetPaylines* reelset, int symbolID, int count) { return true; }
  virtual void OverlayOnAnimationEnd(ReelsetOverlays* reelset, int overlayID, int reelID, int instanceID) {}
  virtual void OverlayOnFrameChange(ReelsetOverlays* reelset, int overlayID, int reelID, int instanceID) {}
  virtual void OnPaylineAnim(Reelset* reelset, int paylineID) {}
  virtual bool ReadyToProcess() { return true; }
};

}  // namespace HVEngine::Reelsets
