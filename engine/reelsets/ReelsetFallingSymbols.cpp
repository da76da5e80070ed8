/*
 * Removes cells from the reels and closes the gaps they leave. RemoveReelItem empties a symbol,
 * CascadeReel turns the cells after the gaps into entries of `fallingSymbols`, and
 * UpdateFallingSymbols spends their delay, then their distance, until Land writes them back into
 * the strip. The Explode methods choose what goes and then run that pair. While a cell slides, its
 * target already holds the symbol but stays invisible, and its overlays follow it by list index.
 * Land raises a hook that may change the reelset, so reels are looked up again after it.
 */
#include "engine/reelsets/ReelsetFallingSymbols.h"

#include <algorithm>

#include "engine/reelsets/PaylineManager.h"

namespace HVEngine::Reelsets {
namespace {
/// Delay units between two sliding cells of a cascade, and between reels.
constexpr float kStagger = 0.5f;
/// Fixed steps a cascade's delay counts per second.
constexpr float kDelayStepsPerSecond = 60;
/// Below this a delay or distance counts as spent (rows): steps of 0.01 in
/// single precision leave dust that would cost one more step.
constexpr float kSpent = 1e-5f;

// With a speed of 0.25 an amount of 0.6 becomes 0.35, then 0.1, then 0, as an overshoot also
// counts as spent.
float Spend(float amount, float speed) {
  const float left = amount - speed;
  return left < kSpent ? 0.0f : left;
}

/// A cell nothing is drawn from: removed, or left behind by a sliding cell.
void Vacate(ReelSymbol& cell) {
  // The material pointer is left alone: a caller releases it afterwards, or has handed it on and
  // cleared it before the call.
  cell.symbolID = -1;
  cell.visible = false;
  cell.animated = false;
  cell.frameID = 0;
  cell.fullBright = true;
  cell.validPaylines.clear();
}
}  // namespace

// ---- per step and per frame ---------------------------------------------------------

bool ReelsetFallingSymbols::UpdateFallingSymbols() {
  for (std::size_t r = 0; r < reels.size(); ++r) {
    // Land erases an entry and its hook may change the reels, so both bounds are tested again on
    // each pass and `f` is not touched after it.
    for (std::size_t i = 0; r < reels.size() && i < reels[r].fallingSymbols.size();) {
      FallingSymbol& f = reels[r].fallingSymbols[i];
      if (f.delay > 0) {
        f.delay = Spend(f.delay, fallingSpeed);
        ++i;
        continue;
      }
      // The step that spends the last of the distance does not land the cell, the following one
      // does. At speed 0.25 a cell one row away without delay slides for four steps and lands in
      // the fifth.
      if (f.offset > 0) {
        f.offset = Spend(f.offset, fallingSpeed);
        ++i;
        continue;
      }
      // The next one moves into place `i` and is handled in this step too.
      Land(static_cast<int>(r), static_cast<int>(i));
    }
  }
  // Asked after the pass, since a landing hook may have started a cascade on a reel already
  // handled.
  for (const ReelData& reel : reels)
    if (!reel.fallingSymbols.empty()) return true;
  return false;
}

void ReelsetFallingSymbols::Land(int reelID, int index) {
  ReelData* reel = Reel(reelID);
  if (!reel || index < 0 || index >= static_cast<int>(reel->fallingSymbols.size())) return;
  const FallingSymbol landed = reel->fallingSymbols[static_cast<std::size_t>(index)];
  reel->fallingSymbols.erase(reel->fallingSymbols.begin() + index);
  // Overlays name their sliding cell by list index, so erasing entry 1 turns links 2 and 3 into 1
  // and 2. An overlay of the landed cell settles on its target, kept as a strip index if it spins
  // with the reel and as a window row if not.
  for (SymbolOverlay& o : reel->overlays) {
    if (o.fallingID == index) {
      o.symbolID = o.spin ? landed.symbolID : reel->ReelToVisible(landed.symbolID);
      o.fallingID = -1;
    } else if (o.fallingID > index) {
      --o.fallingID;
    }
  }
  if (ReelSymbol* cell = reel->Cell(landed.symbolID)) {
    cell->symbolID = landed.reelSymbol;
    cell->visible = landed.visible;
    cell->validPaylines.clear();
    // The cell takes over the carried material, so its former one goes back first; overwriting the
    // pointer would lose it.
    ReleaseMaterial(cell->material);
    cell->material = landed.material;
    // A cell that came in without a copy gets one, so that it is drawn.
    if (!cell->material && cell->visible) TakeSymbolMaterial(*cell, cell->symbolID);
  } else {
    // With no cell to land in, the carried material is given back here.
    platform::Material* unused = landed.material;
    ReleaseMaterial(unused);
  }
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnSymbolLand(this); });
}

void ReelsetFallingSymbols::LandAll(int reelID) {
  // Landing entry 0 moves the rest down, so index 0 is right until the list is empty.
  for (ReelData* reel = Reel(reelID); reel && !reel->fallingSymbols.empty(); reel = Reel(reelID)) Land(reelID, 0);
}

void ReelsetFallingSymbols::DrawFallingSymbols() {
  const int layer = OwnLayer();
  for (int r = 0; r < ReelsCount(); ++r) {
    ReelData& reel = reels[static_cast<std::size_t>(r)];
    if (reel.fallingSymbols.empty() || reel.symbols.empty()) continue;
    for (FallingSymbol& f : reel.fallingSymbols) {
      const SymbolData* data = Symbol(f.reelSymbol);
      if (!f.visible || !data) continue;
      // The target is a strip index; the drawing places rows.
      const int at = reel.ReelToVisible(f.symbolID);
      const float rowOffset = CentringOffset(reel, f.offset);
      if (platform::GameObject* prefab = data->prefab3d.Get()) {
        Draw3dPrefab(prefab, data->prefabContainer.Get(), rowOffset, r, at, data->Size(), nullptr, false, false, false,
                     false);
        continue;
      }
      // Cells that come in from past the walked rows carry no material until they land, so those
      // drawn by mesh are not shown sliding.
      if (!f.material) continue;
      platform::Mesh* mesh = data->mesh ? data->mesh : DefaultPlane();
      const platform::Vec2 scale{symbolScale * data->scale.x, symbolScale * data->scale.y};
      DrawSymbolMesh(mesh, f.material, rowOffset, r, at, layer, data->Size(), scale, data->offset, nullptr, 0, false,
                     platform::DrawKind::Falling);
    }
  }
}

// ---- starting a cascade ----------------------------------------------------------------

void ReelsetFallingSymbols::RemoveReelItem(int reelID, int symbolID) {
  const ReelData* check = Reel(reelID);
  if (!check || check->symbols.empty() || symbolID < 0 || symbolID >= check->visibleSymbols) return;
  // Landing writes into the strip, so it must precede the reading of the cell below.
  LandAll(reelID);
  ReelData* r = Reel(reelID);
  if (!r || r->symbols.empty()) return;
  long long index = static_cast<long long>(symbolID) + r->startup;
  const int id = r->Cell(index)->symbolID;
  const SymbolData* data = Symbol(id);
  // For a symbol of size 3 with its head at row 0, a call for row 2 steps back twice and then
  // empties rows 0 to 2.
  const int size = std::clamp(data ? data->Size() : 1, 1, r->Height());
  // A continuation row is removed with its whole symbol, from its head.
  for (int up = 1; up < size && !r->Cell(index)->visible && r->Cell(index - 1)->symbolID == id; ++up) --index;
  DeleteOverlay(reelID, static_cast<int>(index - r->startup), true);
  for (int k = 0; k < size; ++k) {
    ReelSymbol& cell = *r->Cell(index + k);
    Vacate(cell);
    ReleaseMaterial(cell.material);
  }
}

void ReelsetFallingSymbols::CascadeReel(int reelID, float delay, int offset, int symbolPadding) {
  const ReelData* check = Reel(reelID);
  if (!check || check->symbols.empty()) return;
  const long long walk = static_cast<long long>(symbolPadding) + 2LL * check->visibleSymbols;
  if (walk <= 0) return;
  LandAll(reelID);
  ReelData* r = Reel(reelID);
  if (!r || r->symbols.empty()) return;
  const SymbolManager* table = symbols.Get();
  const int count = table ? table->SymbolCount() : 0;
  // Seconds become delay units, which are spent at `fallingSpeed` per step: 0.5 s at speed 0.01
  // gives 0.3 units, gone after 30 steps whatever the speed.
  const float base = fallingSpeed * delay * kDelayStepsPerSecond;
  // Each cell once, however short the strip.
  const int walked = static_cast<int>(std::min<long long>(walk, r->Height()));

  // Rows, not strip indices: the refill below re-bases the strip and keeps rows.
  struct Move {
    long long to;
    int symbol;
    float gaps;
    bool head;
    platform::Material* material;
  };
  std::vector<Move> moves;
  const int firstLink = static_cast<int>(r->fallingSymbols.size());
  int gaps = 0;
  for (int p = 0; p < walked; ++p) {
    const long long row = static_cast<long long>(offset) + p;
    ReelSymbol& cell = *r->Cell(row + r->startup);
    // A gap is invisible and holds no valid symbol. A continuation row is invisible too but has a
    // valid ID, so it slides along with its head.
    if (!cell.visible && (cell.symbolID < 0 || cell.symbolID >= count)) {
      ++gaps;
      continue;
    }
    if (gaps == 0) continue;
    // With rows A, gap, B, gap, C, D, B moves to row 1 by one gap, and C and D move to rows 2 and
    // 3 by two. The link uses the index the entry will get in `fallingSymbols`, so it is made
    // before the move is stored.
    LinkOverlays(reelID, r->Wrap(row + r->startup), firstLink + static_cast<int>(moves.size()));
    moves.push_back({row - gaps, cell.symbolID, static_cast<float>(gaps), cell.visible, cell.material});
    cell.material = nullptr;  // carried by the sliding cell
    Vacate(cell);
    ReelSymbol& target = *r->Cell(row - gaps + r->startup);
    ReleaseMaterial(target.material);
    target.symbolID = moves.back().symbol;
    target.visible = false;
  }
  if (gaps == 0) return;

  // The refill rebuilds the automatic overlays: those travelling with a
  // sliding cell are kept through it.
  std::vector<bool> deletable;
  for (SymbolOverlay& o : r->overlays)
    if (o.fallingID >= firstLink) {
      deletable.push_back(o.canDelete);
      o.canDelete = false;
    }
  RandomizeReelBack(reelID, 0);
  r = Reel(reelID);
  if (!r) return;
  std::size_t kept = 0;
  // Flags are restored by position, which relies on the refill keeping these overlays in their
  // order.
  for (SymbolOverlay& o : r->overlays)
    if (o.fallingID >= firstLink && kept < deletable.size()) o.canDelete = deletable[kept++];

  const float reelStagger = static_cast<float>(reelID) * kStagger;
  for (std::size_t k = 0; k < moves.size(); ++k) {
    const Move& m = moves[k];
    r->fallingSymbols.push_back({r->Wrap(m.to + r->startup), m.symbol, m.material, m.gaps,
                                 base + reelStagger + static_cast<float>(k) * kStagger, m.head});
  }
  // New cells come from past the walked rows, as the refill left them; they
  // stay there too, and take a copy when they land.
  const int incoming = std::min(gaps, r->Height() - walked);
  for (int j = 0; j < incoming; ++j) {
    const long long row = static_cast<long long>(offset) + walked + j;
    const ReelSymbol& source = *r->Cell(row + r->startup);
    if (!Symbol(source.symbolID)) continue;
    const FallingSymbol f{
        r->Wrap(row - gaps + r->startup),
        source.symbolID,
        nullptr,
        static_cast<float>(gaps),
        base + reelStagger + static_cast<float>(moves.size() + static_cast<std::size_t>(j)) * kStagger,
        source.visible};
    ReelSymbol& target = *r->Cell(row - gaps + r->startup);
    ReleaseMaterial(target.material);
    target.symbolID = f.reelSymbol;
    target.visible = false;
    r->fallingSymbols.push_back(f);
  }
}

void ReelsetFallingSymbols::ExplodeReelItem(int reelID, int symbolID, float delay) {
  RemoveReelItem(reelID, symbolID);
  CascadeReel(reelID, delay, 0, 0);
}

bool ReelsetFallingSymbols::IsWinning(const ReelSymbol& cell) const {
  const SymbolData* data = Symbol(cell.symbolID);
  return !cell.validPaylines.empty() || (data && data->pays > 0);
}

int ReelsetFallingSymbols::ExplodeSymbol(int symbolID, float delay, bool winningOnly) {
  if (!Symbol(symbolID)) return 0;
  int removed = 0;
  for (int r = 0; r < ReelsCount(); ++r) {
    // All removals come before the first cascade, which would otherwise bring new cells into rows
    // still to be scanned. A tall symbol counts once, since removing it also clears its
    // continuation rows.
    for (int row = 0; row < GetVisibleSymbols(r); ++row) {
      const ReelData* reel = Reel(r);
      const ReelSymbol* cell = reel ? reel->Cell(static_cast<long long>(row) + reel->startup) : nullptr;
      if (!cell || cell->symbolID != symbolID || (winningOnly && !IsWinning(*cell))) continue;
      RemoveReelItem(r, row);
      ++removed;
    }
  }
  for (int r = 0; r < ReelsCount(); ++r) CascadeReel(r, delay, 0, 0);
  return removed;
}

int ReelsetFallingSymbols::ExplodePayline(int paylineID, float delay, bool winningOnly) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  const PaylineData* found = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!found) return 0;
  // Kept by value: the landing hooks of a cascade may change the configuration.
  const std::vector<int> rows = found->elements;
  int removed = 0;
  for (int r = 0; r < ReelsCount() && r < static_cast<int>(rows.size()); ++r) {
    // Line elements count rows from 1, so 1 is the top row and 0 leaves the reel out.
    const int row = rows[static_cast<std::size_t>(r)] - 1;
    const ReelData* reel = Reel(r);
    if (!reel || reel->symbols.empty() || row < 0 || row >= reel->visibleSymbols) continue;
    const ReelSymbol& cell = *reel->Cell(static_cast<long long>(row) + reel->startup);
    if (!Symbol(cell.symbolID)) continue;
    if (winningOnly) {
      const SymbolData* data = Symbol(cell.symbolID);
      // Narrower than IsWinning: a win on another line does not qualify the cell.
      if (!cell.validPaylines.contains(paylineID) && !(data->pays > 0)) continue;
    }
    RemoveReelItem(r, row);
    ++removed;
    CascadeReel(r, delay, 0, 0);
  }
  return removed;
}

int ReelsetFallingSymbols::ExplodeWinningItems(float delay) {
  int removed = 0;
  for (int r = 0; r < ReelsCount(); ++r) {
    for (int row = 0; row < GetVisibleSymbols(r); ++row) {
      const ReelData* reel = Reel(r);
      const ReelSymbol* cell = reel ? reel->Cell(static_cast<long long>(row) + reel->startup) : nullptr;
      // The symbol test stands apart because IsWinning accepts a cell with winning lines whatever
      // its ID.
      if (!cell || !Symbol(cell->symbolID) || !IsWinning(*cell)) continue;
      RemoveReelItem(r, row);
      ++removed;
    }
  }
  for (int r = 0; r < ReelsCount(); ++r) CascadeReel(r, delay, 0, 0);
  return removed;
}

void ReelsetFallingSymbols::LinkOverlays(int reelID, int symbolID, int fallingID) {
  ReelData* r = Reel(reelID);
  if (!r || r->symbols.empty()) return;
  const int index = r->Wrap(symbolID);
  for (SymbolOverlay& o : r->overlays) {
    if (o.deleted) continue;
    // A spinning overlay stores a strip index and a fixed one a window row, so the row is
    // converted before comparing.
    const int at = o.spin ? o.symbolID : r->VisibleToReel(o.symbolID);
    if (at == index) o.fallingID = fallingID;
  }
}

}  // namespace HVEngine::Reelsets
