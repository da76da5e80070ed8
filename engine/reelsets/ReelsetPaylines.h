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
// Display: scatter wins animate at once; a payline is shown with every
// other cell dimmed, its winning cells animated and the line drawn over the
// window, in one of three ways: boxes round its cells joined by segments
// across the reel gaps (the default), one blinking ribbon mesh without boxes
// (`drawPayLineNoBox`), or prepared scene objects "Line_" + number shown and
// hidden (`paylinesContainer`). The lines to draw are records filled by
// ShowPaylineBoxes and emptied by ClearPaylineBoxes; the frame draws them,
// the fixed step advances the blink. The PaylineAnimator cycles the lines.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/network/SSSpinResponse.h"
#include "engine/reelsets/ReelsetFallingSymbols.h"

namespace HVEngine::Reelsets {

class ReelsetPaylines : public ReelsetFallingSymbols {
  HV_COMPONENT(ReelsetPaylines, ReelsetFallingSymbols)

 public:
  static void Describe(platform::TypeBuilder<ReelsetPaylines>& t) {
    t.Field("drawWildAndScatterBox", &ReelsetPaylines::drawWildAndScatterBox);
    t.Field("drawPaylineLines", &ReelsetPaylines::drawPaylineLines);
    t.Field("paylinesContainer", &ReelsetPaylines::paylinesContainer);
    t.Field("drawPayLineNoBox", &ReelsetPaylines::drawPayLineNoBox);
    t.Field("paylineLineHeight", &ReelsetPaylines::paylineLineHeight);
    t.Field("paylineLineBias", &ReelsetPaylines::paylineLineBias);
    t.Field("useRandomPaylineColor", &ReelsetPaylines::useRandomPaylineColor);
  }

  ReelsetPaylines() = default;
  /// A copy keeps the scene's settings and starts with no lines drawn and no
  /// ribbons of its own: those belong to the original's pool.
  ReelsetPaylines(const ReelsetPaylines& other);

  /// Symbol id to cells of one reading, in the order first recorded.
  using SymbolCounts = std::vector<std::pair<int, int>>;

  /// A ribbon mesh kept for its line shape, with the frame it was last drawn in.
  struct CachedRibbon {
    std::unique_ptr<platform::Mesh> mesh;
    std::int64_t lastDrawn = 0;
  };
  /// Ribbon shapes kept at most, beyond those drawn in one frame: dynamic
  /// lines change shape every spin.
  static constexpr std::size_t kMaxCachedRibbons = 256;

  // Set in the scene.
  platform::Material* paylineBox = nullptr;   ///< template of the box round a winning cell
  platform::Material* paylineLine = nullptr;  ///< template of line segments; its colour tints line colours
  bool drawWildAndScatterBox = true;          ///< false: boxes on cells of symbol 0 or 1 are transparent
  bool drawPaylineLines = true;               ///< segments between the boxes
  platform::Handle<platform::GameObject> paylinesContainer;  ///< prepared "Line_" objects shown instead of drawing
  bool drawPayLineNoBox = false;                             ///< one blinking ribbon per line, no boxes
  float paylineLineHeight = 0.03f;                           ///< half the ribbon's thickness, rows
  std::vector<float> paylineLineBias;                        ///< per reel vertical shift of the ribbon, rows
  float paylineLineFrame = 0;                                ///< blink phase, 0 to ALPHA_MAX; lines show below 0.5
  float paylineAnimDirection = 0;                            ///< +1, -1, or 0 frozen
  bool useRandomPaylineColor = false;                        ///< offline, lines built at evaluation get a random colour
  /// The server's matches of the current spin; replaced by every spin answer
  /// (through SetPaylineMatches, which keeps their storage between spins).
  std::optional<Network::SSMatchDataSet> currentPaylineMatches;
  /// Takes a spin answer's matches; a win after a spin without one reuses the
  /// storage the last win's matches had.
  void SetPaylineMatches(const std::optional<Network::SSMatchDataSet>& matches);
  std::vector<PaylineBox> paylineBoxes;  ///< box i belongs to reel i
  std::vector<PaylineLine> paylineLines;
  /// Ribbon meshes by segment key ("2-1,1-0,"): at most kMaxCachedRibbons
  /// beyond the shapes of one frame, the least recently drawn going first.
  std::unordered_map<std::string, CachedRibbon> paylineCache;

  /// Symbol sounds played this spin, by their clip's key: each plays once a
  /// spin. Cleared whenever a reel starts spinning with reset.
  static inline std::map<std::size_t, bool> alreadyAnimated;
  /// Every symbol sound may play again.
  static void ResetAnimationSounds() { alreadyAnimated.clear(); }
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

 private:
  /// A cell of a server match; a malformed pair is not valid.
  struct Location {
    int reel = 0, row = 0;
    bool valid = false;
  };
  // Storage of the import, kept between spins.
  Network::SSMatchDataList matchesCopy_;
  /// The last win's matches while a spin without any stands.
  Network::SSMatchDataSet spareMatches_;
  std::vector<Location> locations_;
  int importing_ = 0;

 public:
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

  /// Animates, on every reel, the landing cells of paying scatters, of
  /// symbols that animate on landing and of forced symbols, with their
  /// overlays; true when a cell of a paying or forced symbol animated.
  bool AnimateWinningScatters();
  /// The same on one reel; false outside the reels.
  bool AnimateWinningReelScatters(int rID);
  /// Shows one line: everything dimmed, other animations stopped, the
  /// line's winning cells (their head cells) lit and animated with their
  /// overlays and sound, and the line drawn in its colour tinted by the line
  /// material's. Nothing for a line outside the active configuration.
  void AnimatePayline(int paylineID);
  /// Lights one line's cells and draws it in its own colour, without
  /// animation. Warns "Invalid payline id" or "Payline configuration doesn't
  /// match reelset" and does nothing else.
  void HighlightPayline(int paylineID);
  /// Lights everything, then clears the payline boxes.
  void FullHighlight() override;
  /// The line's winning cells stop animating and are dimmed.
  void StopPaylineAnimation(int paylineID);
  /// Every cell of the line is still, loops, or shows its last frame; true
  /// for a line outside the configuration.
  bool PaylineAnimationCompleted(int paylineID);

  // ---- payline drawing ----------------------------------------------------------------------

  /// Adds the boxes and segments of one line of the active configuration.
  void ShowPaylineBoxes(int paylineID, platform::Color color);
  /// Gives the boxes' and segments' copies back, empties both lists and
  /// hides the container's prepared lines.
  void ClearPaylineBoxes();
  /// The blink, once per fixed step (container or ribbon mode only).
  void UpdatePaylineBoxes();
  /// Draws the records, once per frame.
  void DrawPaylineBoxes();
  /// Entry i of paylineLineBias; 0 outside it.
  float GetPaylineLineBias(int i) const;
  /// Where the lines through (ps1, pe1) and (ps2, pe2) meet; false when parallel.
  static bool LineIntersectionPoint(platform::Vec2& intersect, platform::Vec2 ps1, platform::Vec2 pe1,
                                    platform::Vec2 ps2, platform::Vec2 pe2);
  /// The four corners, UVs and two triangles of ribbon quad `quad` from
  /// (x0, y0) to (x1, y1), widened by (ox, oy) on each side.
  static void FillVerts(platform::Mesh& mesh, int quad, float x0, float y0, float x1, float y1, float ox, float oy);
  static void FillTris(platform::Mesh& mesh, int quad);
  /// The ribbon of `count` segments from `first` on, in cells (x reels from
  /// reel 0's left edge, y rows from the window's bottom), caps and joints included.
  platform::Mesh BuildRibbon(std::size_t first, std::size_t count) const;
  /// BuildRibbon into `mesh`, whose storage it keeps (a ribbon shape evicted
  /// from the cache serves the next one).
  void BuildRibbonInto(std::size_t first, std::size_t count, platform::Mesh& mesh) const;
  /// The cache key of that run: "source-destination," per segment.
  void RibbonKey(std::size_t first, std::size_t count, std::string& key) const;

 protected:
  void OnDestroy() override;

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
  /// The visible cell a cell of a winning line animates: up its reel past
  /// hidden cells of its symbol, and onto the reel before where the symbol
  /// continues there; false when no visible cell of it is found.
  bool FindHead(int reelID, int row, int& headReel, int& headRow) const;
  /// The drawn segments' layer: the no-clip layer when used, else the reelset's.
  int BoxLayer() const;
  void DrawRibbons();
  void DrawBoxes();
  /// A ribbon for the run, from the cache or built into it.
  platform::Mesh* Ribbon(std::size_t first, std::size_t count);
  void ShowContainerLines();

  // Scratch of the evaluation, kept so that an evaluation allocates nothing once warm.
  SymbolCounts countsLeft_, countsRight_;
  std::vector<int> itemsLeft_, itemsRight_;
  std::string ribbonKey_;  ///< scratch of DrawRibbons
  PaylineData shownLine_;  ///< scratch of AnimatePayline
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
