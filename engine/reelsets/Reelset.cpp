/*
 * Runs a set of reels: Update draws them, while FixedUpdate moves them and advances their cells,
 * so motion does not depend on the frame rate. A spin passes through three states, the travel
 * itself, half a cell too far and half a cell back, and its end is announced when the last moving
 * reel comes to rest. Stopping, extending and re-timing change startup and spin together where the
 * landing cells must stay the same. Strips and stops are also read here from comma-separated
 * texts. Listeners called through RaiseHook may change the reels, so code that goes on after a
 * hook looks its reel up again.
 */
#include "engine/reelsets/Reelset.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/reelsets/ReelMath.h"
#include "engine/reelsets/SpriteFrames.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
/// Below this a distance counts as travelled (cells).
constexpr float kAtRest = 0.001f;
using detail::SplitCommas;
}  // namespace

// These are the fields offered to scene data under the given names; renaming one here breaks
// scenes that use the old name.
void Reelset::Describe(platform::TypeBuilder<Reelset>& t) {
  t.Field("edgesSize", &Reelset::edgesSize);
  t.Field("separatorSize", &Reelset::separatorSize);
  t.Field("spinSpeed", &Reelset::spinSpeed);
  t.Field("bounceBackSpeed", &Reelset::bounceBackSpeed);
  t.Field("useClipPlanes", &Reelset::useClipPlanes);
  t.Field("multiReelsetIndex", &Reelset::multiReelsetIndex);
  t.Field("spinBackground", &Reelset::spinBackground);
  t.Field("offline", &Reelset::offline);
}

// ---- life -----------------------------------------------------------------------

void Reelset::Awake() {
  ReelsetPaylines::Awake();
  UpdateLinks();
  AdoptReels();
  // A reelset without reels of its own starts with five, so the loops below have something to
  // prepare.
  if (reels.empty()) SetReelsCount(5);
  // A speed that is not forward (negative, NaN) would spin the reels for ever.
  if (!(spinSpeed > 0)) spinSpeed = 0.35f;
  // Written as a negated comparison because NaN fails every comparison: a test for <= 0 would let
  // it through.
  if (!(bounceBackSpeed > 0)) bounceBackSpeed = 0.2f;
  CreateDefaultMeshes();
  // Cells given by scene data, or copied from another reelset, hold no copy
  // of this reelset's pool yet.
  for (ReelData& r : reels)
    for (ReelSymbol& cell : r.symbols)
      if (cell.visible && !cell.material && cell.symbolID >= 0) TakeSymbolMaterial(cell, cell.symbolID);
  materialsLost = false;
  if (randomizeOnAwake) {
    RandomizeReels();
  } else {
    // Without randomizeOnAwake the strips keep their cells and only the position they start from
    // is random.
    for (ReelData& r : reels) r.startup = platform::Random::Range(0, r.Height());
    if (IsInactive())
      NoHighlights();
    else
      FullHighlight();
  }
  if (PaylineManager* manager = paylines.Get()) manager->UpdateFromServer();
}

void Reelset::Update() {
  ResetSymbolAvailability();
  Draw();
  PurgeOverlays();
  PurgeSymbolInstances();
}

void Reelset::FixedUpdate() {
  Animate();
  PurgeOverlays();
}

void Reelset::Draw() {
  ReelsetRendering::Draw();
  const SymbolManager* table = symbols.Get();
  // The base class has drawn by now; the rest is skipped because there is nothing to show in the
  // cells.
  if (!table || table->SymbolCount() == 0) {
    // Drawn every frame: said once until symbols come back.
    if (!noSymbolsLogged) platform::LogWarning("There are no symbols on '" + GetGameObject().Name() + "'");
    noSymbolsLogged = true;
    return;
  }
  noSymbolsLogged = false;
  // The order below goes from back to front: backs, edges and separators, underlays, symbols, then
  // what lies over them.
  if (!visibleOnly && useClipPlanes) DrawClipAreas(clipOffset);
  DrawSymbolBack();
  DrawReelEdgesAndSeparators();
  DrawUnderlays();
  DrawSymbols();
  DrawFallingSymbols();
  DrawPermanentSymbols();
  DrawOverlays();
  DrawPaylineBoxes();
}

void Reelset::SetControllerOwner(SymbolController* controller) {
  if (controller) controller->owner = this;
}

void Reelset::DrawSymbolBack() {
  if (!symbolBack && !symbolBackDark) return;
  platform::Mesh* plane = DefaultPlane();
  const int layer = OwnLayer();
  for (int r = 0; r < ReelsCount(); ++r) {
    const ReelData& reel = reels[static_cast<std::size_t>(r)];
    const long long v = reel.visibleSymbols;
    // With spinBackground the backs travel with the strip; otherwise they stand still while the
    // symbols pass.
    const float rowOffset = CentringOffset(reel, spinBackground ? reel.offset : 0.0f);
    const long long b = spinBackground ? 1 : 0;
    // While spinning without clip quads one more row shows at each end.
    const long long e = reel.spin != 0 && !useClipPlanes ? 1 : 0;
    // With 3 rows, border 1 and no other border or padding, a reel that spins its background
    // without clip planes starts at row -3. At rest with a fixed background it starts at row -1.
    const long long first = -(b + e + borderTop + border + reel.paddingTop);
    const long long end = DrawnRowsEnd(first, v + border + borderBottom + reel.paddingBottom + b);
    for (long long row = first; row < end; ++row) {
      // Only a visible, dimmed cell gets the dark back. Hidden continuations of tall symbols and
      // the null cell of an empty strip get the normal one.
      const ReelSymbol* cell = reel.Cell(row + reel.startup);
      platform::Material* back = cell && cell->visible && !cell->fullBright ? symbolBackDark : symbolBack;
      DrawSymbolMesh(plane, back, rowOffset, r, static_cast<int>(std::clamp<long long>(row, INT_MIN, INT_MAX)), layer,
                     1, baseScale, baseOffset, nullptr, 0, false, platform::DrawKind::Back);
    }
  }
}

void Reelset::DrawReelEdgesAndSeparators() {
  if (symbolBack) {
    // The strips draw over the backs.
    if (reelsetGap) reelsetGap->SetRenderQueue(symbolBack->RenderQueue() + 1);
    if (reelsetEdges) reelsetEdges->SetRenderQueue(symbolBack->RenderQueue() + 1);
  }
  platform::Mesh* plane = DefaultPlane();
  if (!plane || reels.empty()) return;
  const platform::Vec3 size = plane->bounds.max - plane->bounds.min;
  // Strip widths are divided by the plane's own width to give a scale, so a flat or empty plane
  // falls back to 1 instead of dividing by zero.
  const float w = size.x != 0 ? size.x : 1.0f;
  const int layer = OwnLayer();
  const int count = ReelsCount();
  // Separators stand between neighbours, so 5 reels have 4 of them, each as tall as the taller
  // reel beside it.
  if (separatorSize != 0 && reelsetGap)
    for (int r = 1; r < count; ++r)
      DrawStrip(plane, reelsetGap, symbolWidth * separatorSize / w, r,
                std::max(GetVisibleSymbols(r - 1), GetVisibleSymbols(r)), layer, platform::DrawKind::Separator);
  if (edgesSize != 0 && reelsetEdges) {
    const float width = symbolWidth * edgesSize / w;
    DrawStrip(plane, reelsetEdges, width, 0, GetVisibleSymbols(0), layer, platform::DrawKind::Edge);
    DrawStrip(plane, reelsetEdges, width, count, GetVisibleSymbols(count - 1), layer, platform::DrawKind::Edge);
  }
}

// ---- strip texts and stops ---------------------------------------------------------

void Reelset::ApplyReelIDs() {
  // Texts already applied are not applied again, so calling this repeatedly does not reset the
  // strips and their positions.
  if (!reelIDs || reelIDs == currentReelIDs || offline) return;
  currentReelIDs = reelIDs;
  SymbolManager* table = symbols.Get();
  if (!table) return;
  const std::vector<std::string_view> ids = SplitCommas(*reelIDs);
  const int count = std::min(static_cast<int>(ids.size()), ReelsCount());
  for (int i = 0; i < count; ++i) {
    const std::string key = "reel" + std::string(ids[static_cast<std::size_t>(i)]);
    if (!HVPlayerPrefs::HasKey(key)) continue;
    const std::optional<std::string> text = HVPlayerPrefs::GetString(key);
    if (!text) continue;
    const std::vector<std::string_view> entries = SplitCommas(*text);
    int known = 0;
    // The known names decide the strip's length. A tall symbol is written once for each cell it
    // covers, so its continuations count too.
    for (std::string_view e : entries) known += table->GetSymbolID(e) >= 0;
    const int unknown = static_cast<int>(entries.size()) - known;
    if (unknown > 0)
      platform::LogError(std::to_string(unknown) + " incorrect symbols on reel " +
                         std::string(ids[static_cast<std::size_t>(i)]));
    if (known == 0) continue;  // nothing to build: the reel keeps its strip
    // The old position means nothing on the new strip, whose length may differ.
    reels[static_cast<std::size_t>(i)].startup = 0;
    SetReelHeight(i, known, false);
    long long c = 0;  // a tall size from scene data must not overflow the count
    for (std::size_t e = 0; e < entries.size(); ++e) {
      const int s = table->GetSymbolID(entries[e]);
      if (s < 0) continue;
      const int size = std::max(1, table->GetSymbolData(s)->Size());
      // A head at the strip's end wraps its continuation to the start; a text
      // with an unknown continuation names more cells than it counts, and
      // those beyond the strip are dropped.
      if (c < known) SetDirectReelItem(i, static_cast<int>(c), s, false, true);
      c += size;
      // Skips the entries that repeat a tall symbol. With A two cells tall, "A,A,B" makes a strip
      // of 3: A at 0 covering 0 and 1, the second A passed over, and B at 2.
      e += static_cast<std::size_t>(size - 1);
    }
  }
  PopulateWithOverlays(false);
}

// Answers how long the strip would be after ApplyReelIDs, without changing anything. It repeats
// that method's conditions and its count of known names, so the two must be changed together.
// Where ApplyReelIDs would keep the strip, this returns the present length, and for an invalid
// reel 0.
int Reelset::AppliedReelHeight(int reelID) {
  if (!ValidReel(reelID)) return 0;
  const int now = GetReelHeight(reelID);
  SymbolManager* table = symbols.Get();
  if (!reelIDs || reelIDs == currentReelIDs || offline || !table) return now;
  const std::vector<std::string_view> ids = SplitCommas(*reelIDs);
  if (static_cast<std::size_t>(reelID) >= ids.size()) return now;
  const std::optional<std::string> text =
      HVPlayerPrefs::GetString("reel" + std::string(ids[static_cast<std::size_t>(reelID)]));
  if (!text) return now;
  int known = 0;
  for (std::string_view e : SplitCommas(*text)) known += table->GetSymbolID(e) >= 0;
  return known > 0 ? known : now;
}

// Writes new symbols over the existing cells without changing a strip's length, startup or motion.
// Entries beyond the strip are ignored, and cells beyond the text keep their symbols.
void Reelset::MergeWithReelIDs(std::string_view newReelIDs) {
  if (offline) return;
  SymbolManager* table = symbols.Get();
  if (!table) return;
  const std::vector<std::string_view> ids = SplitCommas(newReelIDs);
  const int count = std::min(static_cast<int>(ids.size()), ReelsCount());
  for (int i = 0; i < count; ++i) {
    const std::string key = "reel" + std::string(ids[static_cast<std::size_t>(i)]);
    if (!HVPlayerPrefs::HasKey(key)) continue;
    const std::optional<std::string> text = HVPlayerPrefs::GetString(key);
    if (!text) continue;
    const std::vector<std::string_view> entries = SplitCommas(*text);
    const int length = GetReelHeight(i);
    const int m = std::min(static_cast<int>(entries.size()), length);
    for (long long c = 0; c < m;) {
      const int s = table->GetSymbolID(entries[static_cast<std::size_t>(c)]);
      // Unlike ApplyReelIDs, one unknown name ends the whole merge: the target game is cleared and
      // the lobby callback, if set, is called. Cells written before that point keep their new
      // symbols.
      if (s < 0) {
        platform::LogError("Incorrect symbol name " + platform::Quoted(entries[static_cast<std::size_t>(c)]));
        TargetGameShortName = std::nullopt;
        if (returnToLobby) returnToLobby();
        return;
      }
      const int size = std::max(1, table->GetSymbolData(s)->Size());
      SetDirectReelItem(i, static_cast<int>(c), s, false, true);  // c < m: inside the strip
      c += size;
    }
  }
}

void Reelset::ApplyReelsAndRandomize() {
  // The strips come first, because the random range is taken from their new lengths.
  ApplyReelIDs();
  for (int r = 0; r < ReelsCount(); ++r) SetReelStartSymbol(r, platform::Random::Range(0, GetReelHeight(r)), true);
  FullHighlight();
}

void Reelset::ApplyCurrentStops() {
  if (!currentSpinStops) return;
  const std::vector<std::string_view> stops = SplitCommas(*currentSpinStops);
  const int count = std::min(static_cast<int>(stops.size()), ReelsCount());
  for (int i = 0; i < count; ++i) {
    std::int64_t stop = 0;
    if (!platform::ParseInt64(stops[static_cast<std::size_t>(i)], stop)) {
      platform::LogError("Invalid stop " + platform::Quoted(stops[static_cast<std::size_t>(i)]) + " on reel " +
                         std::to_string(i));
      continue;
    }
    // Any whole number names a stop: on a strip of 10 cells, 12 becomes 2 and -1 becomes 9. A stop
    // that could not be read leaves its reel where it was.
    SetReelStartSymbol(i, detail::Wrap(stop, GetReelHeight(i)), false);
  }
}

// ---- motion ------------------------------------------------------------------------

void Reelset::Animate() {
  UpdatePaylineBoxes();
  // Cleared at the start of each step, so that after the hooks it tells whether the end was
  // already announced during this one.
  spinEnded = false;
  bool moved = false, moving = false;
  for (std::size_t i = 0; i < reels.size(); ++i) {
    UpdateCells(static_cast<int>(i));
    if (i >= reels.size()) break;
    UpdateOverlayAnimations(reels[i]);
    if (i >= reels.size()) break;
    // Motion is sampled before and after UpdateSpin. Moved but no longer moving means that the
    // last reel came to rest in this very step, which is what makes the end come once and not on
    // every step at rest.
    if (std::fabs(reels[i].spin) >= kAtRest) moved = true;
    UpdateSpin(static_cast<int>(i));
    if (i < reels.size() && std::fabs(reels[i].spin) >= kAtRest) moving = true;
  }
  const bool falling = UpdateFallingSymbols();
  UpdatePermanentSymbols();
  // A listener that ended the spin from a hook of this step has had its end.
  if (moved && !moving && !falling && !spinEnded) {
    DeleteAllPermanentSymbols();
    RaiseSpinEnd(true);
  }
}

// Moves one reel by one fixed step. Forward travel adds to offset, and each whole cell passed
// lowers startup by one, so the strip runs down the window: at offset 0.8 a step of 0.35 gives
// 1.15, which becomes one cell and offset 0.15.
void Reelset::UpdateSpin(int reelIndex) {
  ReelData& r = reels[static_cast<std::size_t>(reelIndex)];
  if (std::fabs(r.spin) < kAtRest) return;
  const bool back = r.spinState == SpinState_BounceBack;
  const float speed = back ? bounceBackSpeed : spinSpeed;
  // The last step is cut to what remains, so the reel does not overshoot. Half a cell back at
  // speed 0.2 takes steps of 0.2, 0.2 and 0.1.
  const float step = std::min(speed, r.spin);
  r.spin -= step;
  const float p = back ? r.offset - step : r.offset + step;
  std::int64_t whole = detail::WholePart(p);
  r.offset = p - static_cast<float>(whole);
  // Rounding can leave the reel a hair short of a cell: an offset of 0.9995 is taken as the next
  // cell, with offset 0.
  if (std::fabs(1 - r.offset) < kAtRest) {
    r.offset = 0;
    ++whole;
  } else if (std::fabs(r.offset) < kAtRest) {
    r.offset = 0;
  }
  // On a cell the remaining travel is kept whole, absorbing rounding drift.
  if (r.offset == 0) r.spin = static_cast<float>(detail::RoundHalfEven(r.spin));
  r.startup = r.Wrap(static_cast<long long>(r.startup) - whole);
  // Copied because a hook may resize the reels, after which r could refer to freed memory; q below
  // is looked up anew for the same reason.
  const int id = r.id;
  if (whole != 0) {
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, id); });
    if (!ValidReel(reelIndex)) return;
  }
  ReelData& q = reels[static_cast<std::size_t>(reelIndex)];
  if (std::fabs(q.spin) >= kAtRest) return;
  switch (q.spinState) {
    case SpinState_Spin:
      q.spinState = SpinState_Bounce;
      // Setting half a cell of travel keeps the reel counted as moving, so the spin cannot end
      // between landing and bouncing back.
      q.spin = 0.5f;
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnReelLand(this, id); });
      break;
    case SpinState_Bounce:
      q.spinState = SpinState_BounceBack;
      q.spin = 0.5f;
      break;
    case SpinState_BounceBack:
      // Must be exactly 0, not just below kAtRest, since Spinning and Terminate compare spin with
      // 0.
      q.spin = 0;
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnReelSpinEnd(this, id); });
      break;
  }
}

void Reelset::Spin(int reelID, float amount, bool reset, bool adjustStartup) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  if (!reset) {
    // Without a reset the reel simply travels further, in whatever state it is.
    r->spin += amount;
    if (adjustStartup) {
      // Moving startup on by the same whole cells keeps the landing place: startup 14 with spin 10
      // lands on 4, and after adding 5, startup 19 with spin 15 still lands on 4. The cells now in
      // view change instead.
      r->startup = r->Wrap(static_cast<long long>(r->startup) + detail::WholePart(amount));
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, reelID); });
    }
    return;
  }
  SymbolManager* table = symbols.Get();
  // A new spin lights all cells and lets only symbols marked spinAnimated play while the reel
  // turns.
  for (ReelSymbol& cell : r->symbols) {
    const SymbolData* data = table ? table->GetSymbolData(cell.symbolID) : nullptr;
    cell.fullBright = true;
    cell.loopAnimation = true;
    cell.frameID = 0;
    cell.animated = data && data->spinAnimated;
  }
  for (SymbolOverlay& o : r->overlays)
    if (o.spin) o.clip = true;
  r->spin = amount;
  r->offset = 0;
  r->spinState = SpinState_Spin;
  // The old wins belong to the window that is about to leave, so they are cleared before listeners
  // hear of the new spin.
  if (PaylineManager* manager = paylines.Get()) manager->ClearWins();
  if (table) table->ClearWins();
  ClearPaylineBoxes();
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnSpinStart(this, reelID); });
  alreadyAnimated.clear();
}

void Reelset::NormalizeSpin(double time, int spacing, bool adjustStartup) {
  // The reels to re-time are fixed before any listener is told of a change.
  // The list's storage is borrowed from the reelset, so that a spin allocates
  // nothing once warm, and a listener re-timing from its hook gets its own.
  std::vector<int> listed;
  listed.swap(normalizeList);
  listed.clear();
  for (int i = 0; i < ReelsCount(); ++i)
    if (reels[static_cast<std::size_t>(i)].spin > 0) listed.push_back(i);
  RetimeListed(listed, time, spacing, adjustStartup);
  normalizeList.swap(listed);
}

void Reelset::RetimeListed(const std::vector<int>& listed, double time, int spacing, bool adjustStartup) {
  // An empty list means that no reel is moving, so there is nothing to re-time.
  if (listed.empty()) return;
  const double k = static_cast<double>(listed.size());
  // The speed as the decimal the scene gave (0.35, not 0.3499999940...), and
  // a whole product kept whole despite the binary fixed step.
  const double cells = detail::DecimalOf(spinSpeed) * time / platform::Time::kFixedDeltaTime;
  // The small nudge keeps a product such as 34.9999999999 at 35 when the fraction is cut off.
  const double n = static_cast<double>(detail::WholePart(cells + (cells < 0 ? -1e-9 : 1e-9)));
  // The last listed reel gets the full travel and earlier ones stop spacing cells sooner. With n =
  // 35, spacing 5 and five reels the travels are 15, 20, 25, 30 and 35. If time is too short for
  // that, the first reel still travels the rows of reel 0 and the others follow at the same
  // spacing, past the time asked for.
  const double first = std::max(static_cast<double>(GetVisibleSymbols(0)), n - spacing * (k - 1));
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const int reel = listed[i];
    if (!ValidReel(reel)) continue;
    const double spin = first + static_cast<double>(spacing) * static_cast<double>(i);
    ReelData& r = reels[static_cast<std::size_t>(reel)];
    if (adjustStartup) {
      // Startup moves by the change in travel, so the landing place holds: startup 28 with spin 20
      // becomes startup 23 with spin 15, and both land on 8.
      const double d = detail::RoundHalfEven(spin - static_cast<double>(r.spin));
      r.startup = r.Wrap(static_cast<long long>(r.startup) + detail::WholePart(d));
      r.spin = static_cast<float>(spin);
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, reel); });
      continue;
    }
    r.spin = static_cast<float>(spin);
  }
}

// Cuts a spin short without changing where it lands, by skipping the whole cells beyond one window
// of travel. With 3 rows, startup 25 and spin 20, it skips 17 cells: startup becomes 8 and spin 3,
// and the target stays 5. A reel that is bouncing, or has no more than a window left, is refused.
bool Reelset::Stop(int reelID) {
  ReelData* r = Reel(reelID);
  if (!r || r->spinState != SpinState_Spin) return false;
  const std::int64_t n = detail::WholePart(r->spin) - r->visibleSymbols;
  if (n <= 0) return false;
  canRespin = false;
  r->startup = r->Wrap(static_cast<long long>(r->startup) - n);
  // One more cell when between two cells, as TargetStartup counts it.
  r->spin = static_cast<float>(r->visibleSymbols) + (r->offset != 0 ? 1.0f : 0.0f);
  r->offset = 0;
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, reelID); });
  return true;
}

bool Reelset::Stop() {
  if (!canRespin) return false;
  bool any = false;
  // Stop is called first in the expression, so that every reel is asked even after one has
  // stopped. The canRespin flag, which the first success clears, is tested only once, before the
  // loop.
  for (int r = 0; r < ReelsCount(); ++r) any = Stop(r) || any;
  return any;
}

void Reelset::StopAtTarget(ReelData& reel) {
  // Must come first: TargetStartup reads spin and offset, which the next lines clear.
  reel.startup = reel.TargetStartup();
  reel.spin = 0;
  reel.offset = 0;
}

// Drops the whole cells still to travel, so the reel settles on the next cell and not on its
// target. With spin 7.4 only 0.4 remains, after which UpdateSpin lands and bounces it as usual.
// Reels that already bounce are left alone.
void Reelset::FinishCell(int reelIndex) {
  ReelData& r = reels[static_cast<std::size_t>(reelIndex)];
  if (r.spinState != SpinState_Spin || std::fabs(r.spin) < kAtRest) return;
  const float fraction = r.spin - static_cast<float>(detail::WholePart(r.spin));
  if (fraction >= kAtRest) {
    r.spin = fraction;
    return;
  }
  if (r.offset != 0) {
    r.spin = 1 - r.offset;  // finishes the cell it has begun
    return;
  }
  // Standing on a cell with only whole cells left: it lands here and now.
  r.spinState = SpinState_Bounce;
  r.spin = 0.5f;
  const int id = r.id;
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnReelLand(this, id); });
}

// With bounce, the reels finish their motion over the next steps and Animate announces the end.
// Without it they jump to their targets at once, and the end is announced here, after the hooks of
// all the stopped reels.
void Reelset::Terminate(bool bounce) {
  if (reels.empty()) return;
  if (bounce) {
    for (int i = 0; i < ReelsCount(); ++i) FinishCell(i);
    return;
  }
  bool stopped = false;
  for (int i = 0; i < ReelsCount(); ++i) {
    ReelData& r = reels[static_cast<std::size_t>(i)];
    if (r.spin == 0) continue;
    StopAtTarget(r);
    stopped = true;
    const int id = r.id;
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, id); });
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnReelSpinEnd(this, id); });
  }
  // When every reel already stood still there was no spin to end, so no end is announced.
  if (!stopped) return;
  DeleteAllPermanentSymbols();
  RaiseSpinEnd(false);
}

void Reelset::Terminate(int reelID, bool bounce) {
  ReelData* r = Reel(reelID);
  if (!r || r->spin == 0) return;
  if (bounce) {
    FinishCell(reelID);
    return;
  }
  StopAtTarget(*r);
  const int id = r->id;
  // This hook comes before OnStartupChange here, the reverse of the call for all reels, so a
  // listener must not count on one order.
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnReelSpinEnd(this, id); });
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, id); });
  // The spin ends only with its last reel; while another still moves, the end is left to that one.
  if (Spinning()) return;
  DeleteAllPermanentSymbols();
  RaiseSpinEnd(false);
}

void Reelset::SynchronizeSpin(const Reelset& other) {
  // Only reels that both sets have are matched. Startup and spinState are not copied, so the sets
  // may show different cells.
  const std::size_t count = std::min(reels.size(), other.reels.size());
  for (std::size_t i = 0; i < count; ++i) {
    reels[i].spin = other.reels[i].spin;
    reels[i].offset = other.reels[i].offset;
  }
}

bool Reelset::Spinning() const {
  return std::any_of(reels.begin(), reels.end(), [](const ReelData& r) { return r.spin != 0; });
}

void Reelset::RaiseSpinEnd(bool activeOnly) {
  // Set before the hook runs, so Animate sees it even when the end was raised from inside one of
  // its own hooks.
  spinEnded = true;
  RaiseHook(activeOnly, [&](ReelsetEventHandler& h) { h.OnSpinEnd(this); });
}

// ---- per-step cell update ------------------------------------------------------------

void Reelset::UpdateAnimations(ReelData& data) {
  UpdateSymbolAnimations(data);
  if (ReelData* r = Reel(data.id)) UpdateOverlayAnimations(*r);
}

void Reelset::UpdateSymbolAnimations(ReelData& data) {
  // Acts only on a reel that belongs to this set; a copy or another set's reel is ignored.
  if (Reel(data.id) == &data) UpdateCells(data.id);
}

void Reelset::UpdateCells(int reelIndex) {
  const ReelData* start = Reel(reelIndex);
  SymbolManager* table = symbols.Get();
  if (!start || !table) return;
  // Counted wide: scene data may give any border or padding.
  const long long first = -(static_cast<long long>(border) + borderTop + start->paddingTop + 1);
  // Listeners may change the reel from inside a hook, so the reel and cell
  // are looked up again after each part of the update.
  for (long long row = first;; ++row) {
    // A row is updated in three parts, scale, offset and material, because the first and last can
    // call listeners.
    for (int part = 0; part < 3; ++part) {
      ReelData* r = Reel(reelIndex);
      if (!r || r->symbols.empty()) return;
      // With 3 rows, border 1 and no other border or padding, rows -2 to 4 are updated; a strip of
      // 5 cells stops after row 2.
      const long long last = static_cast<long long>(r->visibleSymbols) + border + borderBottom + r->paddingBottom;
      // Rows past the strip's length would update its cells a second time in one step.
      if (row > last || row - first >= r->Height()) return;
      ReelSymbol& cell = *r->Cell(row + r->startup);
      SymbolData* data = table->GetSymbolData(cell.symbolID);
      // An empty cell ends only its own row; the loop goes on with the next.
      if (!data) break;
      const int at = static_cast<int>(std::clamp<long long>(row, INT_MIN, INT_MAX));
      if (part == 0)
        UpdateScale(cell, *r, data, at);
      else if (part == 1)
        UpdateOffsets(cell, *r, at);
      else
        UpdateMaterial(cell, *r, data, at);
    }
  }
}

void Reelset::UpdateScale(ReelSymbol& s, ReelData& data, SymbolData* sData, int id) {
  bool reached = false;
  if (s.scale < s.targetScale) {
    s.scale = std::min(s.targetScale, s.scale + s.scaleSpeed);
    // True only in the step that arrives, so listeners hear of it once. From 0.5 to 1 at speed 0.2
    // the scale goes 0.7, 0.9, 1, and min returns the target itself, which makes the comparison
    // exact.
    reached = s.scale == s.targetScale;
  } else if (s.scale > s.targetScale) {
    s.scale = std::max(s.targetScale, s.scale - s.scaleSpeed);
    reached = s.scale == s.targetScale;
  }
  if (!reached) return;
  const int reel = data.id;
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnSymbolScaleComplete(this, reel, id); });
}

void Reelset::UpdateOffsets(ReelSymbol& s, ReelData& data, int id) {
  platform::GameObject* holder = s.PositionOffset.Get();
  if (!s.UpdateOffset || !HVComponentExtensions::isValid(holder)) return;
  // The callback must leave the strips as they are: `s` is used after it.
  const auto ask = s.UpdateOffset;
  if (ask(data.id, id, holder)) return;
  // The handle is let go before its object is destroyed, so the cell does not keep pointing at it.
  s.PositionOffset.Reset();
  SafeDestroy(holder);
}

void Reelset::UpdateMaterial(ReelSymbol& s, ReelData& data, SymbolData* sData, int id) {
  if (!s.material || !sData) return;
  float alpha = 1;
  bool ended = false;
  if (s.animated) {
    const HVSpriteSheet& sheet = sData->animation;
    if (sheet.canAnimate()) {
      const float frames = static_cast<float>(sheet.MaxFrames());
      s.frameID += s.animDirection * sData->animSpeed;
      if (s.loopAnimation) {
        if (s.frameID >= frames || s.frameID < 0) s.frameID = FMOD(s.frameID, frames);
        if (s.frameID < 0) s.frameID += frames;  // a backward loop wraps to the last frame
      } else {
        s.frameID = std::clamp(s.frameID, 0.0f, frames - 1);
        // A one-shot ends on either end of the sheet, so it works in both directions: with 10
        // frames it stops at 9 going forward and at 0 going backward.
        if (s.frameID == 0 || s.frameID == frames - 1) {
          s.animated = false;
          ended = true;
        }
      }
      // Every step: the copy may show another frame than frameID says (a
      // frame set mid-sheet, a cell written while it animates).
      SetSpriteFrame(sheet, sData->material(), s.material, static_cast<int>(s.frameID));
    } else {
      // A still image pulses its transparency instead.
      s.frameID += ALPHA_STEP * s.animDirection;
      if (s.frameID > ALPHA_MAX || s.frameID < 0) {
        s.animDirection = -s.animDirection;
        s.frameID = std::clamp(s.frameID, 0.0f, ALPHA_MAX);
      }
      // The frame number serves as the pulse phase: 0 is opaque, and the direction turns at
      // ALPHA_MAX and at 0.
      alpha = 1 - s.frameID;
    }
  }
  const platform::Color& tint = s.fullBright ? fullBrightColor : darkColor;
  // Written in every step, so a pulse that stops is opaque again at the next one.
  s.material->SetColor({tint.r, tint.g, tint.b, alpha});
  // The hook comes last, since a listener may change the cell that s refers to.
  if (!ended) return;
  const int symbolID = s.symbolID, reel = data.id;
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolAnimationEnd(this, symbolID, reel, id); });
}

// ---- cell animation and visits ------------------------------------------------------

bool Reelset::AnimateSymbol(int symbolID, int reelID, int reelPosition) {
  // Empty cells hold -1: an id outside the table starts nothing.
  if (!Symbol(symbolID)) return false;
  // Reports cells only; overlays started below do not set it. A negative reelID or reelPosition
  // matches all reels or rows.
  bool started = false;
  for (int r = 0; r < ReelsCount(); ++r) {
    if (reelID >= 0 && reels[static_cast<std::size_t>(r)].id != reelID) continue;
    for (int row = 0;; ++row) {
      // The sound may reach listeners of the audio object: the reel is looked up again.
      ReelData* reel = Reel(r);
      if (!reel || reel->symbols.empty() || row >= reel->visibleSymbols) break;
      if (reelPosition >= 0 && row != reelPosition) continue;
      ReelSymbol& cell = *reel->Cell(static_cast<long long>(row) + reel->startup);
      if (cell.symbolID != symbolID) continue;
      cell.animated = true;
      cell.resetAnimation = true;
      started = true;
      PlaySymbolAnimationSound(Symbol(symbolID), nullptr);
    }
    ReelData* reel = Reel(r);
    if (!reel) break;
    for (SymbolOverlay& o : reel->overlays) {
      if (o.deleted) continue;
      const int row = GetOverlayLocation(r, o);
      if (row < 0 || row >= reel->visibleSymbols || (reelPosition >= 0 && row != reelPosition)) continue;
      const OverlayData* source = Template(o.overlayID);
      if (!source || source->SymbolID() != symbolID) continue;
      o.fullBright = true;
      o.animated = true;
      o.resetAnimation = true;
      o.currentFrame = o.startFrame;
    }
  }
  return started;
}

void Reelset::HighlightSymbol(int reelID, int symbolID) {
  ReelData* r = Reel(reelID);
  // Here symbolID is a row counted from startup, not a symbol. Rows past the strip's length are
  // refused, as they would wrap round to a cell that was not meant.
  if (!r || symbolID >= r->Height()) return;
  if (ReelSymbol* cell = r->Cell(static_cast<long long>(symbolID) + r->startup)) cell->fullBright = true;
}

void Reelset::TerminateAnimations(bool reset) {
  for (int r = 0; r < ReelsCount(); ++r) {
    for (int sID = 0;; ++sID) {
      // Listeners hear of every stopped cell and may change the reelset meanwhile.
      ReelData* reel = Reel(r);
      if (!reel || sID >= reel->Height()) break;
      ReelSymbol& cell = *reel->Cell(static_cast<long long>(reel->startup) + sID);
      const SymbolData* data = Symbol(cell.symbolID);
      if (!data) continue;
      cell.resetAnimation = true;
      const HVSpriteSheet& sheet = data->animation;
      // A cell that was not playing, or a reset, goes back to its first frame silently. A playing
      // cell is taken to its end below, as if it had finished.
      if (!cell.animated || reset) {
        cell.animated = false;
        if (sheet.canAnimate()) {
          cell.frameID = 0;
          SetSpriteFrame(sheet, data->material(), cell.material, 0);
        } else if (cell.material) {
          cell.material->SetColor({fullBrightColor.r, fullBrightColor.g, fullBrightColor.b, 1});
        }
        continue;
      }
      const int last = std::max(sheet.MaxFrames() - 1, 0);
      // A sheet of 12 frames ends at 11 going forward and at 0 going backward.
      cell.frameID = cell.animDirection == 1 ? static_cast<float>(last) : 0.0f;
      cell.animated = false;
      SetSpriteFrame(sheet, data->material(), cell.material, static_cast<int>(cell.frameID));
      // Looping animations have no end to report, except those of symbols that animate during the
      // spin.
      if (cell.loopAnimation && !data->spinAnimated) continue;
      const int symbolID = cell.symbolID, id = reel->id, row = sID;
      RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolAnimationEnd(this, symbolID, id, row); });
    }
    ReelData* reel = Reel(r);
    if (!reel) break;
    for (SymbolOverlay& o : reel->overlays) {
      o.animated = false;
      o.resetAnimation = true;
      o.currentFrame = o.startFrame;
      if (const OverlayData* source = Template(o.overlayID))
        SetSpriteFrame(source->animation, source->material(), o.material,
                       static_cast<int>(std::clamp(o.startFrame, -2.0e9f, 2.0e9f)));
    }
  }
}

bool Reelset::Running() const {
  if (Spinning()) return true;
  for (const ReelData& reel : reels) {
    if (reel.symbols.empty()) continue;
    for (int row = -2; row < reel.visibleSymbols; ++row) {
      const ReelSymbol& cell = *reel.Cell(static_cast<long long>(row) + reel.startup);
      const SymbolData* data = Symbol(cell.symbolID);
      // Starting at row -2 finds tall symbols whose head is above the window. A head there three
      // cells tall reaches row 0 and counts; one two cells tall ends at row -1 and does not.
      if (!data || !cell.visible || row + data->Size() <= 0 || !cell.animated) continue;
      if (data->spinAnimated) return true;
      if (!cell.loopAnimation && cell.frameID >= 0 && cell.frameID < static_cast<float>(data->animation.MaxFrames()))
        return true;
    }
  }
  return false;
}

void Reelset::ReportCell(int reelID, int row, bool activeOnly) {
  RaiseHook(activeOnly, [&](ReelsetEventHandler& h) { h.SymbolCallback(this, reelID, row); });
}

int Reelset::ForEachWinningItem() {
  int reported = 0;
  for (int r = 0; r < ReelsCount(); ++r)
    for (int row = 0;; ++row) {
      // A listener may change the reelset from its hook: looked up again for every cell.
      const ReelData* reel = Reel(r);
      if (!reel || reel->symbols.empty() || row >= reel->visibleSymbols) break;
      // Rows are counted from the landing position, so the result is the same while the reels
      // still move. A cell wins through a marked payline or through its symbol's own pay.
      const ReelSymbol& cell = *reel->Cell(static_cast<long long>(reel->TargetStartup()) + row);
      if (cell.validPaylines.empty() && !(GetSymbolPayInfo(cell.symbolID) > 0)) continue;
      ++reported;
      ReportCell(r, row, true);
    }
  return reported;
}

int Reelset::ForEachPaylineItem(int paylineID, bool winningOnly) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  if (!config || !config->GetPaylineData(paylineID)) return 0;
  int reported = 0;
  for (int r = 0;; ++r) {
    // Manager, configuration and line are fetched again for each reel, because the listener called
    // at the end of the loop may replace them.
    manager = paylines.Get();
    config = manager ? manager->CurrentConfig() : nullptr;
    const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr;
    // A line with rows for more reels than there are stops at the last reel.
    if (!line || r >= static_cast<int>(line->elements.size()) || r >= ReelsCount()) break;
    const ReelData& reel = reels[static_cast<std::size_t>(r)];
    if (reel.symbols.empty()) continue;
    // Lines store rows counted from 1, so an element of 1 is the top row, row 0.
    const int row = line->elements[static_cast<std::size_t>(r)] - 1;
    const ReelSymbol& cell = *reel.Cell(static_cast<long long>(reel.TargetStartup()) + row);
    // Needs a mark for this very payline; a win on another line is not enough, though the symbol's
    // own pay is.
    if (winningOnly && !cell.validPaylines.contains(paylineID) && !(GetSymbolPayInfo(cell.symbolID) > 0)) continue;
    ++reported;
    ReportCell(r, row, true);
  }
  return reported;
}

int Reelset::ForEachSymbol(int symbolID, bool winningOnly) {
  if (!Symbol(symbolID)) return 0;
  int reported = 0;
  for (int r = 0; r < ReelsCount(); ++r)
    for (int row = 0;; ++row) {
      const ReelData* reel = Reel(r);
      if (!reel || reel->symbols.empty() || row >= reel->visibleSymbols) break;
      const ReelSymbol& cell = *reel->Cell(static_cast<long long>(reel->TargetStartup()) + row);
      if (cell.symbolID != symbolID) continue;
      if (winningOnly && cell.validPaylines.empty() && !(GetSymbolPayInfo(symbolID) > 0)) continue;
      ++reported;
      // Passes false for activeOnly, where the two visits above pass true.
      ReportCell(r, row, false);
    }
  return reported;
}

// Restores the default way back to the lobby, which MergeWithReelIDs uses when a symbol name is
// unknown.
void Reelset::ResetStatics() { returnToLobby = &HVSharedMethods::LoadLobby; }

}  // namespace HVEngine::Reelsets
