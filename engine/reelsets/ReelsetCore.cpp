/*
 * Keeps the strips of a reel machine and edits them by whole symbols, where a tall symbol is one
 * visible head cell followed by hidden cells with the same id. Most row-based calls turn a visible
 * or landing row into a strip index through the reel's startup, so changing startup moves the
 * window without moving cells. Random fills draw from a candidate list built from the symbol table
 * and place heads one after another down the strip. Cells, overlays, permanent and falling symbols
 * hold material copies borrowed from this object's pool, and code that drops such an entry gives
 * its copy back first. UpdateLinks has to run before a fill, since without a symbol table there
 * are no candidates.
 */
#include "engine/reelsets/ReelsetCore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/reelsets/ReelMath.h"
#include "engine/reelsets/SpriteFrames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
/// Cells a tall symbol covers after its head on a strip of `length` cells:
/// never so many that they wrap onto the head itself.
int ContinuationCells(const SymbolData* data, int length) {
  const long long size = data ? data->Size() : 1;
  // Size 3 on a strip of 10 gives 2, size 12 gives 9, and an empty strip or a missing symbol gives
  // 0. The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  return static_cast<int>(std::clamp(size - 1, 0LL, static_cast<long long>(std::max(length - 1, 0))));
}

// Resets a cell to an empty, lit head. The material pointer is left as it was, so the caller must
// then replace or release that copy.
void EmptyCell(ReelSymbol& cell) {
  cell.symbolID = -1;
  cell.visible = true;
  cell.fullBright = true;
  cell.animated = false;
  cell.frameID = 0;
  cell.scale = 1;
  cell.targetScale = 1;
  cell.validPaylines.clear();
  cell.PositionOffset.Reset();
  cell.OffsetOverlaysOnly = false;
}
}  // namespace

// The derived geometry, such as symbolWidth and maxVisibleSymbols, is not registered here;
// AdoptReels computes it again from the reels.
void ReelsetCore::Describe(platform::TypeBuilder<ReelsetCore>& t) {
  t.Field("randomizeOnAwake", &ReelsetCore::randomizeOnAwake);
  t.Field("stackedSymbols", &ReelsetCore::stackedSymbols);
  t.Field("border", &ReelsetCore::border);
  t.Field("borderTop", &ReelsetCore::borderTop);
  t.Field("borderBottom", &ReelsetCore::borderBottom);
  t.Field("ALPHA_STEP", &ReelsetCore::ALPHA_STEP);
  t.Field("ALPHA_MAX", &ReelsetCore::ALPHA_MAX);
  t.Field("fullBrightColor", &ReelsetCore::fullBrightColor);
  t.Field("darkColor", &ReelsetCore::darkColor);
  t.Field("reels", &ReelsetCore::reels);
}

// The pool exists from construction on, so the material functions use it without a null check.
ReelsetCore::ReelsetCore() : materialPool(std::make_unique<MaterialPool>()) {}

// The links to sibling components and the listener list are not copied, because they point at the
// original's object. UpdateLinks fills them for the copy.
ReelsetCore::ReelsetCore(const ReelsetCore& other)
    : HVComponent(other),
      randomizeOnAwake(other.randomizeOnAwake),
      stackedSymbols(other.stackedSymbols),
      border(other.border),
      borderTop(other.borderTop),
      borderBottom(other.borderBottom),
      ALPHA_STEP(other.ALPHA_STEP),
      ALPHA_MAX(other.ALPHA_MAX),
      fullBrightColor(other.fullBrightColor),
      darkColor(other.darkColor),
      maxVisibleSymbols(other.maxVisibleSymbols),
      symbolWidth(other.symbolWidth),
      symbolHeight(other.symbolHeight),
      symbolOffset(other.symbolOffset),
      reels(other.reels),
      materialPool(std::make_unique<MaterialPool>()),
      isInactive(other.isInactive) {
  // The original's copies belong to the original's pool.
  for (ReelData& r : reels) {
    // The pointers are nulled directly, not passed to ReleaseMaterial, which would hand the
    // original's materials to this object's new pool.
    for (ReelSymbol& s : r.symbols) s.material = nullptr;
    for (SymbolOverlay& o : r.overlays) o.material = nullptr;
    for (PermanentSymbol& p : r.permanentSymbols) p.material = nullptr;
    for (FallingSymbol& f : r.fallingSymbols) f.material = nullptr;
  }
  materialsLost = true;
}

// After OnDestroy has run, the pointers are already null and this second pass does nothing. It
// matters for an object destroyed without that call.
ReelsetCore::~ReelsetCore() { GiveBackMaterials(); }

void ReelsetCore::Start() { UpdateLinks(); }

void ReelsetCore::OnDestroy() {
  HVComponent::OnDestroy();
  // Copies go back before the pool is terminated, which also leaves no cell pointing at a material
  // the pool has destroyed.
  GiveBackMaterials();
  materialPool->Terminate();
}

// Takes the pointer by reference and nulls it, so releasing the same cell twice returns its copy
// only once.
void ReelsetCore::ReleaseMaterial(platform::Material*& material) {
  if (!material) return;
  materialPool->Release(material);
  material = nullptr;
}

void ReelsetCore::GiveBackMaterials() {
  for (ReelData& r : reels) {
    for (ReelSymbol& s : r.symbols) ReleaseMaterial(s.material);
    for (SymbolOverlay& o : r.overlays) ReleaseMaterial(o.material);
    for (PermanentSymbol& p : r.permanentSymbols) ReleaseMaterial(p.material);
    for (FallingSymbol& f : r.fallingSymbols) ReleaseMaterial(f.material);
  }
}

// The old copy is released first, so a cell whose new symbol is unknown or has no template ends up
// with no material instead of the previous symbol's picture.
void ReelsetCore::TakeSymbolMaterial(ReelSymbol& cell, int symbolID) {
  ReleaseMaterial(cell.material);
  const SymbolData* data = Symbol(symbolID);
  if (!data || !data->material()) return;
  cell.material = materialPool->Get(data->material());
  if (!cell.material) return;
  SetSpriteFrame(data->animation, data->material(), cell.material, 0);
  // Depth is added to the copy's own queue and not to the shared template: a queue of 3000 with
  // depth 2 becomes 3002 for this cell alone.
  cell.material->SetRenderQueue(cell.material->RenderQueue() + data->depth);
}

// ---- links and geometry ---------------------------------------------------------

void ReelsetCore::UpdateLinks() {
  platform::GameObject& go = GetGameObject();
  symbols = go.GetComponent<SymbolManager>();
  overlays = go.GetComponent<OverlayManager>();
  paylines = go.GetComponent<PaylineManager>();
  payouts = go.GetComponent<PayoutManager>();
  // Cleared first so that a repeated call does not list a listener twice, which would make
  // RaiseHook call it twice.
  handlers.clear();
  for (ReelsetEventHandler* h : go.GetComponents<ReelsetEventHandler>()) handlers.emplace_back(h);
  const std::string on = " on '" + go.Name() + "'";
  // A missing component is only reported. Lookups through Symbol() then answer null, and the code
  // here treats that as an unknown symbol.
  if (!symbols) platform::LogWarning("Symbol Manager Missing" + on);
  if (!overlays) platform::LogWarning("Overlays Manager Missing" + on);
  if (!paylines) platform::LogWarning("Payline Manager Missing" + on);
  if (!payouts) platform::LogWarning("Payout Manager Missing" + on);
  if (handlers.empty()) platform::LogWarning("No Event Handler" + on);
}

// Growing refills the existing reels too, so their strips, starts and remaining spin are lost;
// shrinking leaves the remaining strips alone.
void ReelsetCore::SetReelsCount(int n) {
  n = std::max(n, 0);
  if (n == ReelsCount()) return;
  if (n > ReelsCount()) {
    // New reels take the row count of the first reel, or 3 when there is none yet.
    const int rows = reels.empty() ? 3 : reels.front().visibleSymbols;
    while (ReelsCount() < n) {
      const int id = ReelsCount();
      reels.push_back(AllocateReel(10));
      reels.back().id = id;
      SetVisibleSymbols(id, rows);
    }
    // The per-reel instance limits must cover the new reels before the refill, because
    // BuildCandidatesList asks for them by reel index.
    if (SymbolManager* table = symbols.Get()) table->SyncMaxInstances(n);
    RandomizeReels();
  } else {
    while (ReelsCount() > n) {
      ReelData& last = reels.back();
      // pop_back discards the material pointers, so the copies have to return to the pool
      // beforehand.
      for (ReelSymbol& s : last.symbols) ReleaseMaterial(s.material);
      for (SymbolOverlay& o : last.overlays) ReleaseMaterial(o.material);
      for (PermanentSymbol& p : last.permanentSymbols) ReleaseMaterial(p.material);
      for (FallingSymbol& f : last.fallingSymbols) ReleaseMaterial(f.material);
      reels.pop_back();
    }
    if (SymbolManager* table = symbols.Get()) table->SyncMaxInstances(n);
  }
  // Five reels give a width of 0.2; the test avoids dividing by zero when the last reel is
  // removed.
  symbolWidth = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
  UpdateSymbolOffset();
}

void ReelsetCore::SetVisibleSymbols(int reelID, int value) {
  ReelData* r = Reel(reelID);
  if (!r || r->visibleSymbols == value) return;
  r->visibleSymbols = value;
  // The maximum is rebuilt over all reels because lowering the tallest one can lower it. With rows
  // 3, 4, 3, setting the middle reel to 3 changes the maximum from 4 to 3 and the height from 0.25
  // to about 0.333.
  maxVisibleSymbols = 0;
  for (const ReelData& reel : reels) maxVisibleSymbols = std::max(maxVisibleSymbols, reel.visibleSymbols);
  symbolHeight = maxVisibleSymbols > 0 ? 1.0f / static_cast<float>(maxVisibleSymbols) : 0.0f;
  UpdateSymbolOffset();
}

int ReelsetCore::GetPaddingTop(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->paddingTop : 0;
}

int ReelsetCore::GetPaddingBottom(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->paddingBottom : 0;
}

void ReelsetCore::SetPaddingTop(int reelID, int value) {
  if (ReelData* r = Reel(reelID)) r->paddingTop = value;
}

void ReelsetCore::SetPaddingBottom(int reelID, int value) {
  if (ReelData* r = Reel(reelID)) r->paddingBottom = value;
}

platform::Vec3 ReelsetCore::GetSymbolOffset(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->symbolOffset : platform::Vec3{};
}

void ReelsetCore::SetSymbolOffset(int reelID, platform::Vec3 value) {
  if (ReelData* r = Reel(reelID)) r->symbolOffset = value;
}

platform::Vec3 ReelsetCore::Get3DSymbolOffset(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->symbolOffset3D : platform::Vec3{};
}

void ReelsetCore::Set3DSymbolOffset(int reelID, platform::Vec3 value) {
  if (ReelData* r = Reel(reelID)) r->symbolOffset3D = value;
}

int ReelsetCore::GetReelStartSymbol(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->startup : 0;
}

float ReelsetCore::GetRemainingSpin(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->spin : 0.0f;
}

eSpinState ReelsetCore::GetSpinState(int reelID) const {
  const ReelData* r = Reel(reelID);
  // An invalid reel reports the state that ResetOffset gives a reel with no spin left.
  return r ? r->spinState : SpinState_BounceBack;
}

float ReelsetCore::GetReelOffset(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->offset : 0.0f;
}

int ReelsetCore::TargetStartup(int reelID) const {
  const ReelData* r = Reel(reelID);
  return r ? r->TargetStartup() : 0;
}

int ReelsetCore::TargetToReel(int reelID, int target) const {
  const ReelData* r = Reel(reelID);
  return r ? r->TargetToReel(target) : 0;
}

int ReelsetCore::VisibleToReel(int reelID, int visible) const {
  const ReelData* r = Reel(reelID);
  return r ? r->VisibleToReel(visible) : 0;
}

int ReelsetCore::GetDirectSymbolID(int rID, int index) const {
  const ReelData* r = Reel(rID);
  const ReelSymbol* c = r ? r->Cell(index) : nullptr;
  return c ? c->symbolID : -1;
}

int ReelsetCore::GetTargetSymbolID(int rID, int row) const {
  const ReelData* r = Reel(rID);
  // The sum is made in long long so that a large row cannot overflow int before the cell lookup
  // reduces it to the strip.
  const ReelSymbol* c = r ? r->Cell(static_cast<long long>(row) + r->TargetStartup()) : nullptr;
  return c ? c->symbolID : -1;
}

double ReelsetCore::GetSymbolPayInfo(int symbolID) const {
  const SymbolData* s = Symbol(symbolID);
  return s ? s->pays : 0.0;
}

// Compares the symbol's span, in rows from the window's top, with the window widened by its border
// rows. Part of a cell still to travel is added to the lower edge, so with three rows and no
// border, a single cell in row 2 fails at offset 0.25: its edge is at 3.25.
bool ReelsetCore::FullyVisible(int rID, int sID, int size) const {
  const ReelData* r = Reel(rID);
  if (!r || r->Height() == 0) return false;
  const int length = r->Height();
  double top = r->Wrap(sID);
  const double bottom =
      std::fabs(static_cast<double>(r->offset)) + static_cast<double>(r->Wrap(static_cast<long long>(top) + size));
  // A lower edge above the upper one means the span crosses the strip's end, so the top is moved
  // to a negative row. On a strip of 10, row -1 with size 2 wraps to top 9 and bottom 1, and top
  // becomes -1; that passes only with at least one border row above.
  if (bottom < top) top -= static_cast<double>(length);
  const double above = static_cast<double>(border) + borderTop, below = static_cast<double>(border) + borderBottom;
  return top >= std::min(0.0, -above) && bottom <= r->visibleSymbols + std::max(0.0, below);
}

void ReelsetCore::FullHighlight() {
  for (ReelData& r : reels) {
    for (ReelSymbol& s : r.symbols) s.fullBright = true;
    for (PermanentSymbol& p : r.permanentSymbols) p.fullBright = true;
    for (SymbolOverlay& o : r.overlays) o.fullBright = true;
  }
}

// Only strip cells are dimmed; permanent symbols and overlays keep their brightness, although
// FullHighlight lights them as well.
void ReelsetCore::NoHighlights() {
  for (ReelData& r : reels)
    for (ReelSymbol& s : r.symbols) s.fullBright = false;
}

// An unchanged value returns early, so highlights set since the last change are not overwritten.
void ReelsetCore::SetIsInactive(bool value) {
  if (value == isInactive) return;
  isInactive = value;
  if (value)
    NoHighlights();
  else
    FullHighlight();
}

// Scene data fills the reels without going through the setters, so what those would have
// maintained is derived here in one pass.
void ReelsetCore::AdoptReels() {
  for (int i = 0; i < ReelsCount(); ++i) {
    ReelData& r = reels[static_cast<std::size_t>(i)];
    r.id = i;
    // The strip must exist before startup is wrapped, since wrapping needs a length. A start of 13
    // on 10 cells then becomes 3.
    if (r.symbols.empty()) AllocateReel(r, 10);
    r.startup = r.Wrap(r.startup);
  }
  maxVisibleSymbols = 0;
  for (const ReelData& reel : reels) maxVisibleSymbols = std::max(maxVisibleSymbols, reel.visibleSymbols);
  symbolWidth = reels.empty() ? 0.0f : 1.0f / static_cast<float>(ReelsCount());
  symbolHeight = maxVisibleSymbols > 0 ? 1.0f / static_cast<float>(maxVisibleSymbols) : 0.0f;
  UpdateSymbolOffset();
}

void ReelsetCore::Reset() {
  SetReelsCount(5);
  // Needed even after the count is set: existing reels keep their own row counts, and added ones
  // copy the first reel's.
  for (int r = 0; r < ReelsCount(); ++r) SetVisibleSymbols(r, 3);
}

void ReelsetCore::EmptyPool() {
  materialPool->Terminate();
  materialPool = std::make_unique<MaterialPool>();
}

void ReelsetCore::UpdateSymbolOffset() { symbolOffset = {symbolWidth * 0.5f, symbolHeight * 0.5f, 0}; }

// ---- strips -----------------------------------------------------------------------

void ReelsetCore::SetReelStartSymbol(int reelID, int value, bool relative) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  if (relative)
    r->OffsetStartup(value);
  else
    r->startup = r->Wrap(value);
  // Raised last, with nothing read from the reel afterwards, because a listener may change the
  // reelset and invalidate the pointer. It is raised even when startup ends up unchanged.
  RaiseHook(true, [&](ReelsetEventHandler& h) { h.OnStartupChange(this, reelID); });
}

void ReelsetCore::SetReelHeight(int reelID, int height, bool randomize) {
  ReelData* r = Reel(reelID);
  height = std::max(height, 0);
  // An equal height keeps the present strip, even when randomize is set.
  if (!r || r->Height() == height) return;
  AllocateReel(*r, height);
  if (randomize) RandomizeReel(reelID);
}

ReelData ReelsetCore::AllocateReel(int height) {
  ReelData data;
  AllocateReel(data, height);
  return data;
}

ReelData& ReelsetCore::AllocateReel(ReelData& data, int height) {
  // assign overwrites the cells together with their material pointers, so the copies are given
  // back first.
  for (ReelSymbol& s : data.symbols) ReleaseMaterial(s.material);
  data.symbols.assign(static_cast<std::size_t>(std::max(height, 0)), ReelSymbol{});
  return data;
}

void ReelsetCore::ResetSymbols(ReelData& data, int offset) {
  for (int i = std::max(offset, 0); i < data.Height(); ++i) EmptyCell(data.symbols[static_cast<std::size_t>(i)]);
}

// The head's index is not wrapped: one outside the strip is ignored. Callers that work with rows
// convert them first.
void ReelsetCore::SetDirectReelItem(int rID, int sID, int reelSymbol, bool force, bool visible) {
  ReelData* r = Reel(rID);
  if (!r || sID < 0 || sID >= r->Height()) return;
  ReelSymbol& cell = r->symbols[static_cast<std::size_t>(sID)];
  // A hidden cell with the same id does not count as already set, so a continuation cell can be
  // turned into a head of its own.
  if (cell.symbolID == reelSymbol && cell.visible && !force) return;
  cell.symbolID = reelSymbol;
  cell.scaleSpeed = 0;
  cell.animated = false;
  cell.visible = visible;
  cell.scale = 1;
  cell.targetScale = 1;
  cell.frameID = 0;
  const SymbolData* data = Symbol(reelSymbol);
  TakeSymbolMaterial(cell, reelSymbol);
  if (cell.material && data)
    cell.material->SetName(std::to_string(rID) + ", " + std::to_string(sID) + ", " + data->name());
  const int more = ContinuationCells(data, r->Height());
  // Size 3 written at index 9 of a 10-cell strip hides cells 0 and 1. Hidden cells hold no
  // material, since the head's picture stands for the whole symbol.
  for (int k = 1; k <= more; ++k) {
    ReelSymbol* next = r->Cell(static_cast<long long>(sID) + k);
    next->symbolID = reelSymbol;
    next->visible = false;
    ReleaseMaterial(next->material);
  }
}

void ReelsetCore::SetReelItem(int rID, int sID, int reelSymbol, bool force) {
  const ReelData* r = Reel(rID);
  if (!r) return;
  SetDirectReelItem(rID, r->VisibleToReel(sID), reelSymbol, force, true);
}

void ReelsetCore::SetTargetReelItem(int rID, int sID, int reelSymbol, bool visible) {
  const ReelData* r = Reel(rID);
  if (!r) return;
  SetDirectReelItem(rID, r->TargetToReel(sID), reelSymbol, false, visible);
}

// The offset is stored in the cell now at that row, not in the row itself, so it travels with the
// cell when startup changes. GetPositionOffset with the same row then looks at a different cell.
void ReelsetCore::SetPositionOffset(int rID, int sID, platform::GameObject* offset, bool overlaysOnly, bool additive,
                                    std::function<bool(int, int, platform::GameObject*)> update) {
  ReelData* r = Reel(rID);
  ReelSymbol* cell = r ? r->Cell(static_cast<long long>(sID) + r->startup) : nullptr;
  if (!cell) return;
  cell->PositionOffset = offset;
  cell->OffsetOverlaysOnly = overlaysOnly;
  cell->AdditiveOffset = additive;
  cell->UpdateOffset = std::move(update);
}

platform::GameObject* ReelsetCore::GetPositionOffset(int rID, int sID) const {
  const ReelData* r = Reel(rID);
  const ReelSymbol* cell = r ? r->Cell(static_cast<long long>(sID) + r->startup) : nullptr;
  return cell ? cell->PositionOffset.Get() : nullptr;
}

// ---- random fill ----------------------------------------------------------------

void ReelsetCore::RandomizeReels() {
  for (int r = 0; r < ReelsCount(); ++r) RandomizeReel(r);
}

void ReelsetCore::RandomizeReel(int reelID) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  // Motion and start are cleared so the new strip is shown from index 0, with no travel left over
  // from the old one.
  r->spin = 0;
  r->offset = 0;
  r->startup = 0;
  ResetSymbols(*r, 0);
  std::vector<int> candidates = BuildCandidatesList(reelID);
  for (int attempt = 0; attempt < 10; ++attempt)
    if (PopulateReel(*r, candidates, 0)) break;
}

// A symbol's number of entries is both its supply and its weight in the draw. With
// randomizeOnAwake that is its instance limit for the reel, 4 entries for a limit of 4; otherwise
// it is the strip's length, so no placeable symbol can run out.
std::vector<int> ReelsetCore::BuildCandidatesList(int reelID) const {
  std::vector<int> candidates;
  const SymbolManager* table = symbols.Get();
  if (!table) return candidates;
  for (int id = 0; id < table->SymbolCount(); ++id) {
    const int most = table->GetSymbolData(id)->GetMaxInstances(reelID);
    if (most <= 0) continue;
    // A scene count far beyond the strip would only exhaust memory and time.
    const int times = randomizeOnAwake ? std::min(most, std::max(GetReelHeight(reelID), 1024)) : GetReelHeight(reelID);
    candidates.insert(candidates.end(), static_cast<std::size_t>(std::max(times, 0)), id);
  }
  return candidates;
}

// With stackedSymbols nothing is refused. Otherwise a tall symbol must end on the strip without
// wrapping: on 10 cells, size 3 fits at index 7 but not at 8.
bool ReelsetCore::CanPlace(const ReelData& data, int id, int item) const {
  if (stackedSymbols) return true;
  const SymbolData* s = Symbol(item);
  if (!s) return false;
  if (data.Height() < static_cast<long long>(id) + s->Size()) return false;
  if (!randomizeOnAwake) return true;
  // Neighbours farther than the strip wrap onto cells already looked at.
  const int v = std::clamp(data.visibleSymbols, 0, std::max(data.Height() - 1, 0));
  for (int d = -v; d <= v; ++d) {
    if (d == 0) continue;
    const ReelSymbol* c = data.Cell(static_cast<long long>(id) + d);
    if (c && c->symbolID == item) return false;
  }
  return true;
}

int ReelsetCore::PickCandidate(ReelData& data, int id, std::vector<int>& candidates) {
  if (candidates.empty() || id < 0 || id >= data.Height()) return -1;
  // Refused entries are struck from a copy, because a symbol that does not fit here may fit at a
  // later cell. Each refusal shortens the copy, so the loop ends.
  std::vector<int> work = candidates;
  while (!work.empty()) {
    const int drawn = platform::Random::Range(0, static_cast<int>(work.size()));
    const int s = work[static_cast<std::size_t>(drawn)];
    if (!CanPlace(data, id, s)) {
      work.erase(work.begin() + drawn);
      continue;
    }
    // Only one entry is used up, so the remaining ones still count towards later cells. The search
    // cannot fail, because the drawn value came from a copy of this list.
    candidates.erase(std::find(candidates.begin(), candidates.end(), s));
    ReelSymbol& cell = data.symbols[static_cast<std::size_t>(id)];
    cell.symbolID = s;
    TakeSymbolMaterial(cell, s);
    const int more = ContinuationCells(Symbol(s), data.Height());
    for (int k = 1; k <= more; ++k) {
      ReelSymbol* next = data.Cell(static_cast<long long>(id) + k);
      next->symbolID = s;
      next->visible = false;
      ReleaseMaterial(next->material);
    }
    return s;
  }
  return -1;
}

bool ReelsetCore::PopulateReel(ReelData& data, std::vector<int>& candidates, int offset) {
  for (int i = std::max(offset, 0); i < data.Height(); ++i) {
    // Skips the continuation cells a tall symbol has just filled: after size 3 at index 0, the
    // next pick is at index 3.
    if (data.symbols[static_cast<std::size_t>(i)].symbolID >= 0) continue;
    if (PickCandidate(data, i, candidates) < 0) {
      platform::LogWarning("Randomization failed on '" + GetGameObject().Name() + "'");
      return false;
    }
  }
  CustomPopulateReel(data, true);
  return true;
}

// ---- refill outside the window ---------------------------------------------------

int ReelsetCore::NormalizeReel(int reelID) {
  ReelData* r = Reel(reelID);
  if (!r || r->Height() == 0) return 0;
  const int length = r->Height();
  int k = 0;
  // A strip of hidden cells only has no head to stop at.
  while (k < length && !r->Cell(r->startup)->visible) {
    r->OffsetStartup(1);
    ++k;
  }
  // After a full turn startup is back where it began, so returning here leaves the reel unchanged.
  if (k == length) return 0;

  struct Collected {
    int symbolID;
    bool head;
    bool hadMaterial;
  };
  // The cells are read into a list before any is written, because source and destination can
  // overlap, as 3 to 6 and 0 to 3 do.
  std::vector<Collected> cells;
  const long long wanted = static_cast<long long>(r->visibleSymbols) + k;
  // Whole symbols: stop only where a head begins, and never go round twice.
  while (static_cast<int>(cells.size()) < length) {
    const ReelSymbol* c = r->Cell(static_cast<long long>(r->startup) + static_cast<long long>(cells.size()));
    if (static_cast<long long>(cells.size()) >= wanted && c->visible) break;
    // Records whether a head had a material, so a cell that was without one does not gain one by
    // being moved.
    cells.push_back({c->symbolID, c->visible, c->visible && c->material != nullptr});
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ReelSymbol& cell = r->symbols[i];
    EmptyCell(cell);
    cell.symbolID = cells[i].symbolID;
    cell.visible = cells[i].head;
    if (cells[i].hadMaterial)
      TakeSymbolMaterial(cell, cell.symbolID);
    else
      ReleaseMaterial(cell.material);
  }
  // The head that was k rows above the window is now at index 0, so the
  // window keeps showing what it showed from index k on. Everything bound to
  // a strip index moves with its cell.
  const int head = r->startup;
  // Only overlays with spin set hold a strip index; the others, like permanent symbols, are bound
  // to a window row and stay put. With the old head at 3, index 5 becomes 2 and index 1 wraps to
  // 8.
  for (SymbolOverlay& o : r->overlays)
    if (o.spin) o.symbolID = r->Wrap(static_cast<long long>(o.symbolID) - head);
  for (FallingSymbol& f : r->fallingSymbols) f.symbolID = r->Wrap(static_cast<long long>(f.symbolID) - head);
  r->startup = k;
  return static_cast<int>(cells.size());
}

void ReelsetCore::FilterCandidates(std::vector<int>& candidates, const ReelData& data, int limit) const {
  const int end = std::min(limit, data.Height());
  for (int i = 0; i < end; ++i) {
    const ReelSymbol& c = data.symbols[static_cast<std::size_t>(i)];
    // Hidden cells are passed over so that a symbol of size 3 costs one candidate, as it did when
    // it was placed.
    if (!c.visible) continue;
    auto it = std::find(candidates.begin(), candidates.end(), c.symbolID);
    if (it != candidates.end()) candidates.erase(it);
  }
}

// Keeps the first n cells that NormalizeReel returns and refills the rest, 4 to 9 when n is 4 on a
// strip of 10. Symbols still in the kept part are taken off the supply first, so they count
// towards the instance limits.
void ReelsetCore::RandomizeReelBack(int reelID, float /*offset*/) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  r->offset = 0;
  const int n = NormalizeReel(reelID);
  std::vector<int> candidates = BuildCandidatesList(reelID);
  FilterCandidates(candidates, *r, n);
  ResetSymbols(*r, n);
  for (int attempt = 0; attempt < 10; ++attempt)
    if (PopulateReel(*r, candidates, n)) break;
}

void ReelsetCore::RandomizeReelsBack() {
  for (int r = 0; r < ReelsCount(); ++r) RandomizeReelBack(r, 0);
}

// ---- structural edits -------------------------------------------------------------

void ReelsetCore::SwapReels(int reelA, int reelB) {
  if (!ValidReel(reelA) || !ValidReel(reelB)) return;
  std::swap(reels[static_cast<std::size_t>(reelA)], reels[static_cast<std::size_t>(reelB)]);
  reels[static_cast<std::size_t>(reelA)].id = reelA;
  reels[static_cast<std::size_t>(reelB)].id = reelB;
}

void ReelsetCore::SwapRows(int reelID, int rowA, int rowB) {
  ReelData* r = Reel(reelID);
  if (!r || r->Height() == 0) return;
  const int a = r->VisibleToReel(rowA), b = r->VisibleToReel(rowB);
  std::swap(r->symbols[static_cast<std::size_t>(a)], r->symbols[static_cast<std::size_t>(b)]);
  for (SymbolOverlay& o : r->overlays) {
    // Overlays with spin set are compared by strip index, the others by row. With startup 4,
    // swapping rows 0 and 2 means indices 4 and 6 for the first kind and 0 and 2 for the second.
    const int from = o.spin ? a : rowA, to = o.spin ? b : rowB;
    if (o.symbolID == from)
      o.symbolID = to;
    else if (o.symbolID == to)
      o.symbolID = from;
  }
  for (PermanentSymbol& p : r->permanentSymbols) {
    if (p.symbolID == rowA)
      p.symbolID = rowB;
    else if (p.symbolID == rowB)
      p.symbolID = rowA;
  }
}

void ReelsetCore::OffsetReels(int offset) {
  const int n = ReelsCount();
  if (n == 0) return;
  std::vector<ReelData> moved(static_cast<std::size_t>(n));
  // Adding n keeps the sum from going negative for a negative offset: with 5 reels and offset -1,
  // reel 0 goes to (5 - 1 + 0) % 5 = 4, the last place.
  for (int i = 0; i < n; ++i)
    moved[static_cast<std::size_t>((n + offset % n + i) % n)] = std::move(reels[static_cast<std::size_t>(i)]);
  reels = std::move(moved);
  for (int i = 0; i < n; ++i) reels[static_cast<std::size_t>(i)].id = i;
}

// ---- motion -------------------------------------------------------------------------

void ReelsetCore::SynchronizeSpin(int sourceReel, int targetReel) {
  const ReelData* source = Reel(sourceReel);
  ReelData* target = Reel(targetReel);
  if (!source || !target) return;
  // Must be read first, since the lines below overwrite the motion values that the landing index
  // depends on.
  const int landing = target->TargetStartup();
  target->spin = source->spin;
  target->offset = source->offset;
  // The state travels too: a reel at rest given a spin would otherwise run backwards.
  target->spinState = source->spinState;
  // Works back from the landing cell, as startup falls by one per cell crossed. Landing at 2 with
  // 7.5 cells left and a non-zero offset gives 2 + 1 + 7 = 10, index 0 on a strip of 10; eight
  // crossings lead back to 2.
  if (target->spinState == SpinState_Spin)
    target->startup =
        target->Wrap(static_cast<long long>(landing) + (target->offset != 0 ? 1 : 0) + detail::WholePart(target->spin));
  else
    target->startup = landing;
}

void ReelsetCore::ResetOffset() {
  // Back onto the cell at startup: no cell is crossed, so no hook. The landing
  // index may move by one; the gameplay places the stops after this.
  for (ReelData& r : reels) {
    // The fraction is dropped before the state is chosen: 2.7 cells left become 2 and the reel
    // keeps spinning, while 0.4 becomes 0 and puts it at rest.
    r.spin = static_cast<float>(detail::WholePart(r.spin));
    r.offset = 0;
    r.spinState = r.spin > 0 ? SpinState_Spin : SpinState_BounceBack;
  }
}

void ReelsetCore::ResetOffset(int reelID) {
  ReelData* r = Reel(reelID);
  if (!r) return;
  r->spin = static_cast<float>(detail::WholePart(r->spin));
  r->offset = 0;
}

}  // namespace HVEngine::Reelsets
