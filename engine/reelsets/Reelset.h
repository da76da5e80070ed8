#pragma once
// The reel machine of a game scene, top of the reelset chain: creation, the
// per-frame and per-fixed-step handlers, the spin motion and the strip texts
// and stops of the server. Reel speeds are cells per fixed step. The
// gameplay starts a spin with a very long distance, re-times it when the
// answer arrives, places the stops and lets the reels land; the reelset
// raises the reel hooks on its listeners meanwhile.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reelsets/ReelsetPaylines.h"

namespace platform {
class Material;
}

namespace HVEngine::Reelsets {

class Reelset : public ReelsetPaylines {
  HV_COMPONENT(Reelset, ReelsetPaylines)

 public:
  static void Describe(platform::TypeBuilder<Reelset>& t);

  // Set in the scene.
  platform::Material* symbolBack = nullptr;      ///< behind each lit cell
  platform::Material* symbolBackDark = nullptr;  ///< behind each dimmed cell
  platform::Material* reelsetEdges = nullptr;
  platform::Material* reelsetGap = nullptr;
  float edgesSize = 0;        ///< edge strip width, a fraction of symbolWidth against the plane's width
  float separatorSize = 0;    ///< separator strip width, the same way
  float spinSpeed = 0;        ///< cells per fixed step while spinning; 0.35 when 0 at creation
  float bounceBackSpeed = 0;  ///< cells per fixed step bouncing back; 0.2 when 0 at creation
  bool useClipPlanes = false;
  int multiReelsetIndex = 0;
  bool spinBackground = false;
  bool offline = false;  ///< takes no part in the server exchange

  // Written by the gameplay and the network.
  bool canSpin = true;
  bool canRespin = true;                        ///< the running spin may still be cut short or lengthened
  std::optional<std::string> nextSpinStops;     ///< stop text of the spin in progress
  std::optional<std::string> currentSpinStops;  ///< stop text of the spin that landed
  std::optional<std::string> reelIDs;           ///< strip ids to apply, one per reel
  std::optional<std::string> currentReelIDs;    ///< strip ids last applied
  double currentBet = 0;                        ///< coins
  double currentMultiplier = 1;
  std::optional<std::string> currentSpinID;
  double currentWin = 0;  ///< coins

  /// Takes the player back to the lobby when a strip text cannot be merged.
  /// Tests replace it.
  static inline std::function<void()> returnToLobby = &HVSharedMethods::LoadLobby;
  HV_STATICS(Reelset);

  /// The frame's draw pass: clip quads, backs, edges and separators,
  /// underlays, cells, sliding and sticky cells, overlays, payline boxes.
  void Draw() override;
  /// The controller's owner becomes this reelset.
  void SetControllerOwner(SymbolController* controller) override;
  /// A back behind every drawn row of every reel: dark behind a dimmed head cell.
  void DrawSymbolBack();
  /// Strips between neighbouring reels and at the window's two edges.
  void DrawReelEdgesAndSeparators();

  // ---- strip texts and stops ---------------------------------------------------

  /// Gives each reel the stored strip text its entry of `reelIDs` names.
  void ApplyReelIDs();
  /// The strip length a reel will have once ApplyReelIDs has run: the known
  /// symbols of the strip text its entry names, else its length now; 0 outside the reels.
  int AppliedReelHeight(int reelID);
  /// Writes the stored strip texts of a strip id list over the strips, cell by
  /// cell; an unknown symbol name sends the player back to the lobby.
  void MergeWithReelIDs(std::string_view newReelIDs);
  /// ApplyReelIDs, random start rows, full highlight.
  void ApplyReelsAndRandomize();
  /// Places every reel on its entry of `currentSpinStops`.
  void ApplyCurrentStops();

  // ---- motion -------------------------------------------------------------------

  /// One fixed step: cell and overlay animations and motion of every reel.
  void Animate();
  /// With reset a new spin of `amount` cells; else `amount` more cells, with
  /// `adjustStartup` landing on the same strip index all the same.
  void Spin(int reelID, float amount, bool reset, bool adjustStartup);
  /// Re-times the spinning reels: the last lands after about `time` seconds,
  /// each before it `spacing` cells sooner.
  void NormalizeSpin(double time, int spacing, bool adjustStartup);
  /// The player's stop: shortens the spin to the last visible rows.
  bool Stop(int reelID);
  bool Stop();
  /// Ends the spins now: with `bounce` each reel finishes its cell and bounces.
  void Terminate(bool bounce);
  void Terminate(int reelID, bool bounce);
  /// Copies another reelset's motion, reel by reel.
  void SynchronizeSpin(const Reelset& other);
  using ReelsetCore::SynchronizeSpin;
  bool Spinning() const;

  // ---- per-step cell update ------------------------------------------------------

  /// Scale, position offset and material of every drawn row of a reel.
  void UpdateSymbolAnimations(ReelData& data);
  void UpdateAnimations(ReelData& data);
  void UpdateScale(ReelSymbol& s, ReelData& data, SymbolData* sData, int id);
  void UpdateOffsets(ReelSymbol& s, ReelData& data, int id);
  void UpdateMaterial(ReelSymbol& s, ReelData& data, SymbolData* sData, int id);

  // ---- cell animation and visits ---------------------------------------------------

  /// Starts symbol `symbolID`'s animation on the cells of the window showing
  /// it now (hidden continuations too), on reel `reelID` (every reel when
  /// negative) at visible row `reelPosition` (every row when negative), with
  /// its sound once per spin, and on the overlays linked to it there. True
  /// when a cell was started; overlays do not count.
  bool AnimateSymbol(int symbolID, int reelID, int reelPosition);
  /// Lights the cell at a visible row (the second argument is a row); nothing else is dimmed.
  void HighlightSymbol(int reelID, int symbolID);
  /// Stops every cell and overlay animation: with `reset` back to frame 0
  /// silently, else a running cell stops at its end frame and reports it.
  void TerminateAnimations(bool reset);
  /// The reelset spins, or a cell in the window still plays a non-looping
  /// animation (a spin-animated symbol's cell while it animates at all).
  bool Running() const;
  /// SymbolCallback for every window cell that wins on a line or whose
  /// symbol pays; rows are landing rows. The number of cells reported.
  int ForEachWinningItem();
  /// The cells of line `paylineID` of the active configuration (only the
  /// winning ones, or those of paying symbols, with `winningOnly`); 0 for a
  /// line outside it.
  int ForEachPaylineItem(int paylineID, bool winningOnly);
  /// The window cells holding `symbolID`; reported to every listener, active or not.
  int ForEachSymbol(int symbolID, bool winningOnly);

 protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  bool noSymbolsLogged = false;
  void UpdateSpin(int reelIndex);
  void UpdateCells(int reelIndex);
  /// Ends one reel's spin at once on its landing index.
  void StopAtTarget(ReelData& reel);
  /// Keeps only the fraction of a spinning reel's travel; a reel on a cell lands now.
  void FinishCell(int reelIndex);
  void RaiseSpinEnd(bool activeOnly);
  /// NormalizeSpin's work on the reels it chose, in index order.
  void RetimeListed(const std::vector<int>& listed, double time, int spacing, bool adjustStartup);
  /// A cell visit's report: SymbolCallback for landing row `row` of reel `reelID`.
  void ReportCell(int reelID, int row, bool activeOnly);

  bool spinEnded = false;          ///< OnSpinEnd was raised in the current fixed step
  std::vector<int> normalizeList;  ///< NormalizeSpin's reels, kept between calls
};

}  // namespace HVEngine::Reelsets
