#pragma once
// The win layer of the reelset chain: what won in the landing window, as
// records the win display and the gameplay read. Either the client reads
// every enabled payline of the active payline configuration against the
// active paytable (wilds, scatters, multipliers, both directions) and then
// the scatter pays, or the server's matches of the spin are copied onto the
// lines and cells. Nothing here sums or credits coins: the reelset's
// `currentWin` comes from the server.
//
// Records: per line Active, PayAmount, SymbolID and SymbolCount; per cell
// `validPaylines`; per symbol `pays` (its scatter pay) and `forceAnimation`.
// A spin start with reset clears the line pays and the symbol pays; every
// evaluation or import clears the cell marks first.
//
// Win display and payline boxes come with the layer that shows them:
// clearing, stepping and drawing boxes does nothing yet.
#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/network/SSSpinResponse.h"
#include "engine/reelsets/ReelsetFallingSymbols.h"

namespace HVEngine::Reelsets {

class ReelsetPaylines : public ReelsetFallingSymbols {
  HV_COMPONENT(ReelsetPaylines, ReelsetFallingSymbols)

 public:
  static void Describe(platform::TypeBuilder<ReelsetPaylines>& t) {
    t.Field("useRandomPaylineColor", &ReelsetPaylines::useRandomPaylineColor);
  }

  /// Symbol id to cells of one reading, in the order first recorded.
  using SymbolCounts = std::vector<std::pair<int, int>>;

  platform::Material* paylineLine = nullptr;  ///< set in the scene; its colour tints line colours
  bool useRandomPaylineColor = false;         ///< offline, lines built at evaluation get a random colour
  /// The server's matches of the current spin; replaced by every spin answer.
  std::optional<Network::SSMatchDataSet> currentPaylineMatches;

  /// Symbol sounds played this spin, by their clip's key: each plays once a
  /// spin. Cleared whenever a reel starts spinning with reset.
  static inline std::map<std::size_t, bool> alreadyAnimated;
  HV_STATICS(ReelsetPaylines);

  // ---- evaluation ----------------------------------------------------------------------

  /// Client evaluation of the active payline configuration: every enabled
  /// line's records, the cells' marks and every scatter symbol's pay. Only
  /// warns ("Null payline config", "Payline config doesn't match reelset")
  /// when there is no usable configuration.
  void CheckValidPaylines();
  /// Copies the server's payline matches of the spin onto the lines and
  /// cells. A malformed match key or location is skipped with a logged error.
  void ProcessCurrentMatches();
  /// Offline: reports each symbol's longest run on the enabled lines (plus
  /// its scatter cells) through ProcessPaylineSymbol.
  void ProcessPaylines();

  /// One line read in one direction on the landing window: counts by symbol
  /// into `counts`; the strip index of every cell of the run appended to
  /// `items` and its symbol's multiplier multiplied into `multiplier` (each
  /// when given). The walk stops at the last reel, at a reel the line has no
  /// row for, and at an empty cell.
  void BuildPaylineInstances(const PaylineData& payline, PaylineOrder order, SymbolCounts& counts,
                             std::vector<int>* items, double* multiplier);
  /// The best pay of the counts after the listeners' say, and the symbol
  /// that gives it (the first met on a tie); 0 and symbol 0 when none pays.
  double CalculatePaylinePayout(const SymbolCounts& counts, int& selected);
  /// Every scatter symbol's pay from its cells in the landing window.
  void CalculateScatterPayout();
  /// Rebuilds a dynamic configuration: one line per path of matching
  /// symbols through the landing window.
  void BuildDynamicPaylines(PaylineConfig& config);
  /// Extends line `ID` of a dynamic configuration over the next reels with
  /// `symbolID` (-1: any symbol), branching at every further matching row.
  void BuildPaylines(PaylineConfig& config, int ID, int symbolID);
  static bool IsEqual(int symbolA, int symbolB) { return symbolA == symbolB; }

  /// Plays a symbol's sound once per spin; a wild on a line without a sound
  /// of its own plays the line's paying symbol's. A deferred sound is left to
  /// the win display for lines and scatters.
  void PlaySymbolAnimationSound(const SymbolData* sData, const PaylineData* payline);

  // ---- display --------------------------------------------------------------------------

  /// Lights everything, then clears the payline boxes.
  void FullHighlight() override {
    ReelsetFallingSymbols::FullHighlight();
    ClearPaylineBoxes();
  }

  void ClearPaylineBoxes() {}
  void UpdatePaylineBoxes() {}
  void DrawPaylineBoxes() {}

 protected:
  /// The active configuration when it is made for this reelset's reels; null after the warning.
  PaylineConfig* EvaluatedConfig();
  /// Every cell of every strip wins on no line.
  void ClearCellMarks();
  /// Cells of `symbolID` in the landing windows of all reels.
  int CountInWindow(int symbolID) const;

 private:
  /// BuildPaylineInstances on the landing window taken last (CaptureLanding).
  void ReadLine(const PaylineData& payline, PaylineOrder order, SymbolCounts& counts, std::vector<int>* items,
                double* multiplier);
  /// The landing window and what the reading needs of each symbol, taken
  /// once per evaluation into compact lists: reading a line then touches
  /// neither the strips' cell records nor the symbol records.
  void CaptureLanding();
  /// A line the evaluation makes: its creation colour, then one of the
  /// server colours or, offline, a random one when asked for.
  PaylineData& AppendLine(PaylineConfig& config, bool randomColour);
  platform::Color LineTint() const;

  // Scratch of the evaluation, kept so that an evaluation allocates nothing once warm.
  SymbolCounts countsLeft_, countsRight_;
  std::vector<int> itemsLeft_, itemsRight_;
  /// What a reading needs of a symbol.
  struct Traits {
    bool wildcard = false, scatter = false;
    float multiplier = 1;
  };
  std::vector<Traits> traits_;       ///< by symbol id
  std::vector<int> landingTops_;     ///< by reel: the strip index that will rest on top
  std::vector<int> landingRows_;     ///< by reel: its window's rows
  std::vector<int> landingSymbols_;  ///< [reel * landingStride_ + row]
  std::vector<int> landingIndices_;  ///< strip index of each of those cells
  int landingStride_ = 0;
};

}  // namespace HVEngine::Reelsets
