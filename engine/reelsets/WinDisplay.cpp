// The win display of ReelsetPaylines: scatter wins animated at once, one
// payline shown or highlighted at a time, and the queries of the display.
#include <algorithm>

#include "engine/reelsets/ReelsetPaylines.h"
#include "engine/reelsets/SpriteFrames.h"
#include "platform/core/Log.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
// Multiplies channel by channel, alpha included, so opaque white leaves a colour unchanged.
platform::Color Tinted(platform::Color a, platform::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// A member of this class missing from the list starts at its default in the copy, so a new field
// that should be copied must be added here.
ReelsetPaylines::ReelsetPaylines(const ReelsetPaylines& other)
    : ReelsetFallingSymbols(other),
      paylineBox(other.paylineBox),
      paylineLine(other.paylineLine),
      drawWildAndScatterBox(other.drawWildAndScatterBox),
      drawPaylineLines(other.drawPaylineLines),
      paylinesContainer(other.paylinesContainer),
      drawPayLineNoBox(other.drawPayLineNoBox),
      paylineLineHeight(other.paylineLineHeight),
      paylineLineBias(other.paylineLineBias),
      paylineLineFrame(other.paylineLineFrame),
      paylineAnimDirection(other.paylineAnimDirection),
      useRandomPaylineColor(other.useRandomPaylineColor),
      currentPaylineMatches(other.currentPaylineMatches) {}

void ReelsetPaylines::OnDestroy() {
  ClearPaylineBoxes();
  ReelsetFallingSymbols::OnDestroy();
}

void ReelsetPaylines::FullHighlight() {
  ReelsetFallingSymbols::FullHighlight();
  ClearPaylineBoxes();
}

// Finds the visible cell that stands for a symbol covering several cells. From the given cell it
// climbs while the cell above has the same symbol, then steps one reel to the left in the same row
// and climbs again, until it meets a visible cell. For a symbol two reels by two rows with its
// head at reel 1, row 0, a start at reel 2, row 1 goes to reel 2, row 0 and then to reel 1, row 0.
// The head may lie above the window, so headRow can be negative.
bool ReelsetPaylines::FindHead(int reelID, int row, int& headReel, int& headRow) const {
  const ReelData* reel = Reel(reelID);
  if (!reel || reel->symbols.empty()) return false;
  const int id = reel->Cell(static_cast<long long>(row) + reel->startup)->symbolID;
  if (!Symbol(id)) return false;
  long long budget = 0;  // every cell of every strip once at most
  for (const ReelData& r : reels) budget += r.Height();
  int r = reelID;
  long long w = row;
  // The budget ends a walk that meets neither a visible cell nor a different symbol.
  for (; budget > 0; --budget) {
    const ReelData& at = reels[static_cast<std::size_t>(r)];
    if (at.symbols.empty()) return false;
    const ReelSymbol& cell = *at.Cell(w + at.startup);
    if (cell.symbolID != id) return false;
    if (cell.visible) {
      headReel = r;
      headRow = static_cast<int>(w);
      return true;
    }
    if (at.Cell(w - 1 + at.startup)->symbolID == id) {
      --w;
      continue;
    }
    // A symbol wider than one reel keeps its head on its first reel.
    if (r == 0) return false;
    --r;
  }
  return false;
}

// ---- scatters ------------------------------------------------------------------------------

bool ReelsetPaylines::AnimateWinningScatters() {
  bool any = false;
  // The call stands left of `||` so that later reels are still animated once one has paid.
  for (int r = 0; r < ReelsCount(); ++r) any = AnimateWinningReelScatters(r) || any;
  return any;
}

bool ReelsetPaylines::AnimateWinningReelScatters(int rID) {
  const ReelData* check = Reel(rID);
  const SymbolManager* table = symbols.Get();
  if (!check || check->symbols.empty() || !table) return false;
  bool paying = false;
  for (int id = 0; id < table->SymbolCount(); ++id) {
    SymbolData* data = Symbol(id);
    if (!data) continue;
    const bool forced = data->forceAnimation;
    // A symbol that merely animates on landing is animated too, but the result becomes true only
    // for a cell whose symbol has pays or is forced.
    if (!(data->animateOnLand || forced || (data->scatter && data->pays > 0))) continue;
    for (int row = 0; row < GetVisibleSymbols(rID); ++row) {
      // Fetched again for each row, because the sound call below can reach a listener and an older
      // pointer might no longer hold.
      ReelData* reel = Reel(rID);
      if (!reel) return paying;
      ReelSymbol& cell = *reel->Cell(static_cast<long long>(reel->TargetStartup()) + row);
      if (cell.symbolID != id) continue;
      cell.animDirection = 1;
      cell.animated = true;
      cell.fullBright = true;
      cell.resetAnimation = true;
      if (data->pays > 0 || forced) paying = true;
      PlaySymbolAnimationSound(data, nullptr);
    }
    ReelData* reel = Reel(rID);
    if (!reel) return paying;
    for (SymbolOverlay& o : reel->overlays) {
      if (o.deleted || OverlayToSymbol(o) != data) continue;
      const int row = GetOverlayLocation(rID, o);
      if (row < 0 || row >= reel->visibleSymbols) continue;
      // The overlay follows its symbol only where the cell under it is animated.
      if (!reel->Cell(static_cast<long long>(row) + reel->startup)->animated) continue;
      o.animated = true;
      o.loop = true;
      o.fullBright = true;
      o.resetAnimation = true;
    }
  }
  return paying;
}

// ---- one line -----------------------------------------------------------------------------

void ReelsetPaylines::AnimatePayline(int paylineID) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  const PaylineData* found = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!found) return;
  // Kept aside, in storage reused from line to line: a listener of the
  // sound may change the configuration.
  shownLine_ = *found;
  const PaylineData& line = shownLine_;
  NoHighlights();

  // Only what animates on landing, and scatters, keep animating.
  for (int r = 0; r < ReelsCount(); ++r) {
    for (int row = 0; row < GetVisibleSymbols(r); ++row) {
      int hr = 0, hw = 0;
      if (!FindHead(r, row, hr, hw)) continue;
      ReelData& at = reels[static_cast<std::size_t>(hr)];
      ReelSymbol& head = *at.Cell(static_cast<long long>(hw) + at.startup);
      const SymbolData* data = Symbol(head.symbolID);
      // No null test is needed: FindHead succeeds only for a cell whose symbol is in the table. A
      // scatter that is also wild is stopped like an ordinary symbol unless it animates on
      // landing.
      if (data->animateOnLand || (data->scatter && !data->wildcard)) {
        if (head.animated) head.fullBright = true;
        continue;
      }
      // Must precede the next line, which clears the flag it tests.
      if (head.animated) head.resetAnimation = data->resetAnimation;
      head.animated = false;
      head.frameID = 0;
      if (data->animation.canAnimate()) SetSpriteFrame(data->animation, data->material(), head.material, 0);
    }
    ReelData& reel = reels[static_cast<std::size_t>(r)];
    for (SymbolOverlay& o : reel.overlays) {
      if (o.deleted || reel.symbols.empty()) continue;
      const ReelSymbol& cell = *reel.Cell(static_cast<long long>(GetOverlayLocation(r, o)) + reel.startup);
      // Runs after this reel's cells are settled, because the overlay takes over the cell's final
      // `animated`.
      o.animated = o.fullBright = cell.animated;
      if (o.animated) {
        const SymbolData* data = OverlayToSymbol(o);
        if (!data || !data->scatter) o.resetAnimation = true;
      } else if (o.animationSpeed != 0) {
        o.currentFrame = o.startFrame;
        if (const OverlayData* source = Template(o.overlayID); source && source->animation.canAnimate())
          SetSpriteFrame(source->animation, source->material(), o.material, 0);
      }
    }
  }

  // The line's winning cells, each at its visible head.
  for (int i = 0; i < ReelsCount() && i < static_cast<int>(line.elements.size()); ++i) {
    // Line elements count rows from 1 while window rows count from 0: element 3 is row 2.
    const int row = line.elements[static_cast<std::size_t>(i)] - 1;
    ReelData& reel = reels[static_cast<std::size_t>(i)];
    if (reel.symbols.empty()) continue;
    // A line need not win on each reel it crosses. The cell under the line holds the mark, while
    // the animation goes to its head, possibly on another reel.
    if (!reel.Cell(static_cast<long long>(row) + reel.startup)->validPaylines.contains(paylineID)) continue;
    int hr = 0, hw = 0;
    if (!FindHead(i, row, hr, hw)) continue;
    ReelData& at = reels[static_cast<std::size_t>(hr)];
    const int index = at.VisibleToReel(hw);
    ReelSymbol& head = at.symbols[static_cast<std::size_t>(index)];
    head.fullBright = true;
    head.animated = true;
    head.frameID = 0;
    head.animDirection = 1;
    const SymbolData* data = Symbol(head.symbolID);
    for (SymbolOverlay& o : at.overlays) {
      // An overlay bound to the strip is matched by strip index, a fixed one by window row: with
      // the head at index 17 and the line on row 2, they need symbolID 17 and 2.
      if (o.deleted || OverlayToSymbol(o) != data || o.symbolID != (o.spin ? index : row)) continue;
      o.fullBright = true;
      o.animated = true;
      o.currentFrame = o.startFrame;
      if (const OverlayData* source = Template(o.overlayID); source && source->animation.canAnimate())
        SetSpriteFrame(source->animation, source->material(), o.material, 0);
    }
    PlaySymbolAnimationSound(data, &line);
  }

  ClearPaylineBoxes();
  ShowPaylineBoxes(paylineID, Tinted(line.color, LineTint()));
}

// Lights a line without animating it or playing a sound: the cells of whole strips, not just of
// the window, go dark and still at frame 0, then the heads under the line are lit whether or not
// they win.
void ReelsetPaylines::HighlightPayline(int paylineID) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->GetPaylineConfig(manager->activeConfig) : nullptr;
  const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!line) {
    platform::LogWarning("Invalid payline id");
    return;
  }
  if (config->ReelCount() != ReelsCount()) {
    platform::LogWarning("Payline configuration doesn't match reelset");
    return;
  }
  for (ReelData& reel : reels) {
    for (ReelSymbol& cell : reel.symbols) {
      cell.fullBright = false;
      cell.animated = false;
      cell.frameID = 0;
      if (const SymbolData* data = Symbol(cell.symbolID); data && cell.material)
        SetSpriteFrame(data->animation, data->material(), cell.material, 0);
    }
  }
  const int covered = std::min(static_cast<int>(line->elements.size()), ReelsCount());
  for (int i = 0; i < covered; ++i) {
    int hr = 0, hw = 0;
    if (!FindHead(i, line->elements[static_cast<std::size_t>(i)] - 1, hr, hw)) continue;
    ReelData& at = reels[static_cast<std::size_t>(hr)];
    at.Cell(static_cast<long long>(hw) + at.startup)->fullBright = true;
  }
  ClearPaylineBoxes();
  ShowPaylineBoxes(paylineID, line->color);
}

// Stops and darkens only the heads of cells that win on this line. frameID returns to 0 without
// the picture being written here, and overlays and boxes are left alone.
void ReelsetPaylines::StopPaylineAnimation(int paylineID) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!line) return;
  const int covered = std::min(static_cast<int>(line->elements.size()), ReelsCount());
  for (int i = 0; i < covered; ++i) {
    const int row = line->elements[static_cast<std::size_t>(i)] - 1;
    const ReelData& reel = reels[static_cast<std::size_t>(i)];
    if (reel.symbols.empty() ||
        !reel.Cell(static_cast<long long>(row) + reel.startup)->validPaylines.contains(paylineID))
      continue;
    int hr = 0, hw = 0;
    if (!FindHead(i, row, hr, hw)) continue;
    ReelData& at = reels[static_cast<std::size_t>(hr)];
    ReelSymbol& head = *at.Cell(static_cast<long long>(hw) + at.startup);
    head.animated = false;
    head.fullBright = false;
    head.frameID = 0;
    head.animDirection = 1;
  }
}

// False as soon as one head on the line, winning or not, still has frames to run. Sheets that
// cannot animate, looping cells and cells without a head do not hold it back, and an unknown line
// counts as completed.
bool ReelsetPaylines::PaylineAnimationCompleted(int paylineID) {
  PaylineManager* manager = paylines.Get();
  const PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  const PaylineData* line = config ? config->GetPaylineData(paylineID) : nullptr;
  if (!line) return true;
  const int covered = std::min(static_cast<int>(line->elements.size()), ReelsCount());
  for (int i = 0; i < covered; ++i) {
    int hr = 0, hw = 0;
    if (!FindHead(i, line->elements[static_cast<std::size_t>(i)] - 1, hr, hw)) continue;
    const ReelData& at = reels[static_cast<std::size_t>(hr)];
    const ReelSymbol& head = *at.Cell(static_cast<long long>(hw) + at.startup);
    const SymbolData* data = Symbol(head.symbolID);
    const HVSpriteSheet& sheet = data->animation;
    // The cast drops the fraction: with 12 frames, frameID 11.25 is on the last frame and done,
    // while 10.75 is still running.
    if (!sheet.canAnimate() || head.loopAnimation || static_cast<int>(head.frameID) == sheet.MaxFrames() - 1) continue;
    return false;
  }
  return true;
}

}  // namespace HVEngine::Reelsets
