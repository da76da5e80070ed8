#pragma once
// A reel listener that, while a reel is about to land, replaces blocks of a
// source symbol in the reel's landing window by one larger symbol covering
// several rows and possibly several reels; reels the block reaches to the
// right land together with the first. Placed symbols are turned back into
// their source at the next spin start.
//
// The pass of a reel runs at the end of the frame in which its top strip
// index changed, after the fixed steps of that frame and the waits they
// resumed: the gameplay places the stops there, so the pass reads the
// landing window the reel will really show. Main thread only.
#include <map>
#include <vector>

#include "engine/reelsets/ReelsetEventHandler.h"
#include "platform/core/Task.h"

namespace HVEngine::Reelsets {

/// One larger symbol and the block it covers (reels x rows).
struct SymbolReplacement {
  int symbolID = 0;
  int xSize = 1;  ///< reels covered
  int ySize = 1;  ///< rows covered

  template <class F>
  void Fields(F&& f) {
    f("symbolID", symbolID);
    f("xSize", xSize);
    f("ySize", ySize);
  }
};

/// The larger symbols that may replace blocks of one source symbol.
struct ReplacementList {
  int sourceSymbol = 0;
  std::vector<SymbolReplacement> replacements;

  template <class F>
  void Fields(F&& f) {
    f("sourceSymbol", sourceSymbol);
    f("replacements", replacements);
  }
};

class OversizedSymbolsHandler : public ReelsetEventHandler {
  HV_COMPONENT(OversizedSymbolsHandler, ReelsetEventHandler)

 public:
  static void Describe(platform::TypeBuilder<OversizedSymbolsHandler>& t) {
    t.Field("replacements", &OversizedSymbolsHandler::replacements);
  }

  std::map<int, bool> placeReplacements;      ///< reels already handled in this spin
  std::vector<ReplacementList> replacements;  ///< in priority order; set in the scene
  bool hasReplacements = false;               ///< a larger symbol was placed in this spin

  /// Forgets the spin's reels and turns placed symbols back.
  void OnSpinStart(Reelset* reelset, int reelID) override;
  /// Runs the reel's pass at the end of this frame.
  void OnStartupChange(ReelsetCore* reelset, int reelID) override;

  /// Writes the block into the landing window: the first cell (first reel,
  /// first row) visible, the others hidden; cells outside the block keep
  /// what they hold.
  virtual void Place(Reelset* reelset, int symbolID, int reelID, int startPos, int xSize, int ySize);
  /// The placement pass of one reel, once per spin, when its remaining
  /// travel is within its window height.
  virtual platform::Task DoReplacements(Reelset* reelset, int reelID);

  /// Whether the block lies inside the reels' windows and holds `symbolID`
  /// in every landing cell; false for a block of no reels or rows.
  static bool CanPlace(const Reelset* reelset, int symbolID, int reelID, int startPos, int xSize, int ySize);
  /// Every cell of every reel's visible window holding `current` shows `source`.
  static void Revert(Reelset* reelset, int current, int source);

 private:
  /// Reels whose pass waits for the end of this frame: one pass a reel a frame.
  std::vector<int> pending_;
};

}  // namespace HVEngine::Reelsets
