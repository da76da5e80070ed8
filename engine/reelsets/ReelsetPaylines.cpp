/*
 * Evaluates paylines over the cells the reels will land on, or imports the wins a server reports,
 * and writes the results into the active configuration's lines and the cells' validPaylines marks.
 * Client evaluation snapshots the landing window, reads each line from one or both ends, prices
 * the run and then pays scatters. A dynamic configuration has its lines built from the window or
 * from the matches instead of using fixed paths. Listeners are called in the middle of this work
 * and may change shared state, so managers and configurations are looked up again after hooks.
 * Scratch lists are members, so their storage is reused between spins.
 */
#include "engine/reelsets/ReelsetPaylines.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/HVMusicSource.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/reelsets/ReelMath.h"
#include "platform/core/Log.h"
#include "platform/data/CommaParts.h"
#include "platform/core/Random.h"
#include "platform/data/Number.h"
#include "platform/media/Material.h"

namespace HVEngine::Reelsets {
namespace {
/// The most lines a server match may grow a fixed configuration to: far
/// beyond any game, yet a line number the server got wrong cannot make the
/// client allocate without bound.
constexpr std::int64_t kMaxServerLine = 10000;

// Multiplies channel by channel, so a tint component of 1 leaves that channel of the line colour
// as it was.
platform::Color Multiply(platform::Color a, platform::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Adds `count` to the entry of `symbol`, appending it when absent.
void Add(ReelsetPaylines::SymbolCounts& counts, int symbol, int count) {
  // A linear scan over a small list that keeps the order of first appearance. A `count` of 0 still
  // registers the symbol, which is how ReadLine notes the wild kinds of a run before its length is
  // known.
  for (auto& [s, c] : counts)
    if (s == symbol) {
      c += count;
      return;
    }
  counts.emplace_back(symbol, count);
}

/// A location pair "reel:row", both 0-based whole numbers.
bool ParseLocation(std::string_view pair, int& reel, int& row) {
  // "2:1" gives reel 2, row 1. The outputs are written only once both numbers have parsed and
  // passed the range check, so a rejected pair leaves them unchanged. Whether the reel exists is
  // for the caller to check.
  const std::size_t colon = pair.find(':');
  if (colon == std::string_view::npos) return false;
  std::int64_t r = 0, w = 0;
  if (!platform::ParseInt64(pair.substr(0, colon), r) || !platform::ParseInt64(pair.substr(colon + 1), w)) return false;
  // The row becomes row + 1 in an int.
  if (r < 0 || r > std::numeric_limits<int>::max() || w < 0 || w >= std::numeric_limits<int>::max()) return false;
  reel = static_cast<int>(r);
  row = static_cast<int>(w);
  return true;
}
}  // namespace

// PlaySymbolAnimationSound stays silent for a clip whose key is in this map, so emptying it lets
// the clips sound again.
void ReelsetPaylines::ResetStatics() { alreadyAnimated.clear(); }

// ---- helpers ---------------------------------------------------------------------------

PaylineConfig* ReelsetPaylines::EvaluatedConfig() {
  // Lines are read with one row per reel, so a configuration made for another number of reels is
  // refused here. Callers must handle null, which stands for both a missing and a mismatched
  // configuration.
  PaylineManager* manager = paylines.Get();
  PaylineConfig* config = manager ? manager->CurrentConfig() : nullptr;
  if (!config) {
    platform::LogWarning("Null payline config");
    return nullptr;
  }
  if (config->ReelCount() != ReelsCount()) {
    platform::LogWarning("Payline config doesn't match reelset");
    return nullptr;
  }
  return config;
}

// Walks whole strips and not just the window, because cells marked for an earlier landing may
// since have moved out of view.
void ReelsetPaylines::ClearCellMarks() {
  for (ReelData& r : reels)
    for (ReelSymbol& s : r.symbols)
      if (!s.validPaylines.empty()) s.validPaylines.clear();
}

// Counts in the window the reel is due to stop at, taken from TargetStartup. A reel without
// symbols is skipped because the cell is dereferenced without a check.
int ReelsetPaylines::CountInWindow(int symbolID) const {
  int n = 0;
  for (const ReelData& r : reels) {
    if (r.symbols.empty()) continue;
    const int top = r.TargetStartup();
    for (int row = 0; row < r.visibleSymbols; ++row)
      n += r.Cell(static_cast<long long>(top) + row)->symbolID == symbolID;
  }
  return n;
}

platform::Color ReelsetPaylines::LineTint() const { return paylineLine ? paylineLine->GetColor() : platform::Color{}; }

// The returned reference is good only until the list grows again, so fill the line before
// appending another. Server colours take precedence and apply whatever `randomColour` says; a
// random colour is drawn only when the option is on and the network is absent or offline.
// Otherwise the line keeps the colour SetPaylineCount gave it.
PaylineData& ReelsetPaylines::AppendLine(PaylineConfig& config, bool randomColour) {
  config.SetPaylineCount(config.PaylineCount() + 1);
  PaylineData& line = config.paylines.back();
  line.Enabled = true;
  const Network::HVNetworkCore* network = Network::HVNetworkCore::Current();
  if (!config.fromServerColors.empty()) {
    const int pick = platform::Random::Range(0, static_cast<int>(config.fromServerColors.size()));
    line.color = Multiply(config.fromServerColors[static_cast<std::size_t>(pick)], LineTint());
  } else if (randomColour && useRandomPaylineColor && !(network && network->online)) {
    // The lower bound of 0.2 for each channel keeps a random line from coming out nearly black
    // before the tint is applied.
    const float red = platform::Random::Range(0.2f, 1.0f), green = platform::Random::Range(0.2f, 1.0f);
    const float blue = platform::Random::Range(0.2f, 1.0f);
    line.color = Multiply({red, green, blue, 1}, LineTint());
  }
  return line;
}

// ---- reading one line -------------------------------------------------------------------

void ReelsetPaylines::CaptureLanding() {
  // Copies what ReadLine needs into flat arrays, so that reading many lines does not look up the
  // strip and symbol table for every cell. The copy is a snapshot: it has to be taken again after
  // the stops, strips or symbol table change.
  const SymbolManager* table = symbols.Get();
  traits_.resize(table ? table->symbols.size() : 0);
  for (std::size_t s = 0; s < traits_.size(); ++s) {
    const SymbolData& data = table->symbols[s];
    traits_[s] = {data.wildcard, data.scatter, data.multiplier};
  }
  const std::size_t count = reels.size();
  // The stride is the tallest window of all reels, so reels of different heights share one array.
  // With a stride of 4, reel 2 row 1 is at 2 * 4 + 1 = 9. Slots below a shorter reel's last row
  // are not refreshed and may hold old values; landingRows_ tells which rows are valid.
  landingStride_ = 0;
  for (const ReelData& reel : reels) landingStride_ = std::max(landingStride_, reel.visibleSymbols);
  landingTops_.resize(count);
  landingRows_.resize(count);
  landingSymbols_.resize(count * static_cast<std::size_t>(landingStride_));
  landingIndices_.resize(landingSymbols_.size());
  for (std::size_t r = 0; r < count; ++r) {
    const ReelData& reel = reels[r];
    landingTops_[r] = reel.TargetStartup();
    landingRows_[r] = reel.symbols.empty() ? 0 : std::max(reel.visibleSymbols, 0);
    for (int row = 0; row < landingRows_[r]; ++row) {
      const std::size_t at = r * static_cast<std::size_t>(landingStride_) + static_cast<std::size_t>(row);
      landingIndices_[at] = reel.Wrap(static_cast<long long>(landingTops_[r]) + row);
      landingSymbols_[at] = reel.symbols[static_cast<std::size_t>(landingIndices_[at])].symbolID;
    }
  }
}

void ReelsetPaylines::BuildPaylineInstances(const PaylineData& payline, PaylineOrder order, SymbolCounts& counts,
                                            std::vector<int>* items, double* multiplier) {
  // ReadLine works on the snapshot alone for cells in the window, so a single reading from outside
  // CheckValidPaylines must refresh it first.
  CaptureLanding();
  ReadLine(payline, order, counts, items, multiplier);
}

// Follows the line from one end until the run breaks. `counts` is replaced, but `items` is
// appended to and `multiplier` is multiplied into, so callers start them empty and at 1. For wild,
// wild, 7, 7, K the result is one entry, symbol 7 with count 4, and `items` holds four strip
// indices in reading order.
void ReelsetPaylines::ReadLine(const PaylineData& payline, PaylineOrder order, SymbolCounts& counts,
                               std::vector<int>* items, double* multiplier) {
  counts.clear();
  const int count = std::min(ReelsCount(), static_cast<int>(landingTops_.size()));
  const int entries = static_cast<int>(payline.elements.size());
  const int symbolCount = static_cast<int>(traits_.size());
  const bool leftToRight = order != Payline_RightToLeft;
  // Every cell of a run shows the line symbol or a wild, so the run's length
  // is the line symbol's count with the wilds before and after it; a run of
  // wilds only gives that length to every wild kind in it.
  int lineSymbol = -1, length = 0;
  double product = 1;
  for (int j = 0; j < std::min(entries, count); ++j) {
    // Right to left starts at the last reel: with 5 reels, j = 0 reads reel 4. A line with fewer
    // entries than there are reels has no row there, so that direction ends at once with an empty
    // run.
    const int r = leftToRight ? j : count - 1 - j;
    if (r >= entries) break;  // the line has no row on that reel
    const std::size_t reel = static_cast<std::size_t>(r);
    // Elements are 1-based rows, so 1 is the top of the window. Smaller or larger values fall to
    // the strip lookup below.
    const int row = payline.elements[reel] - 1;
    int index = 0, s = -1;
    if (row >= 0 && row < landingRows_[reel]) {
      const std::size_t at = reel * static_cast<std::size_t>(landingStride_) + static_cast<std::size_t>(row);
      index = landingIndices_[at];
      s = landingSymbols_[at];
    } else {
      // A row outside the window still names a cell of the strip.
      const ReelData& data = reels[reel];
      if (data.symbols.empty()) break;
      index = data.Wrap(static_cast<long long>(landingTops_[reel]) + row);
      s = data.symbols[static_cast<std::size_t>(index)].symbolID;
    }
    // An empty cell pays nothing and ends the run.
    if (s < 0 || s >= symbolCount) break;
    const Traits& data = traits_[static_cast<std::size_t>(s)];
    // A leading wild is noted with count 0, since the run's final length is not known yet. Wilds
    // after the line symbol need no entry because `length` covers them.
    if (data.wildcard) {
      if (lineSymbol < 0) Add(counts, s, 0);
    } else if (lineSymbol < 0) {
      // A scatter cannot become the line symbol, so it ends a run of leading wilds as well. After
      // a line symbol is set, the mismatch test below ends the run.
      if (data.scatter) break;
      lineSymbol = s;
    } else if (s != lineSymbol) {
      break;
    }
    if (items) items->push_back(index);
    product *= static_cast<double>(data.multiplier);
    ++length;
  }
  if (multiplier) *multiplier *= product;
  if (lineSymbol >= 0) {
    counts.assign(1, {lineSymbol, length});
    return;
  }
  // Only wilds were read. Two cells of different wild kinds give both kinds a count of 2, and the
  // payout step then picks the better paying one.
  for (auto& [s, c] : counts) c = length;
}

double ReelsetPaylines::CalculatePaylinePayout(const SymbolCounts& counts, int& selected) {
  // `selected` is 0 when nothing pays, and 0 is also a symbol id, so it means something only when
  // the returned payout is above 0. Between equal payouts the earlier entry wins.
  double best = 0;
  selected = 0;
  const PayoutManager* table = payouts.Get();
  // By index: a listener may evaluate again from its hook, reusing the scratch lists.
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto [s, n] = counts[i];
    double pay = table ? table->GetPayout(table->activePayout, s, n) : 0.0;
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolPaylineCallback(this, s, n, pay); });
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolFeatureCallback(this, s, n, pay); });
    if (pay > best) {
      best = pay;
      selected = s;
    }
    // The hooks above may have replaced the payout manager, so the pointer is fetched again for
    // the next entry.
    table = payouts.Get();
  }
  return best;
}

// ---- client evaluation -------------------------------------------------------------------

void ReelsetPaylines::CheckValidPaylines() {
  PaylineConfig* config = EvaluatedConfig();
  if (!config) return;
  // The lines must exist before the loop, and they depend on where the reels land, so they are
  // rebuilt on each evaluation.
  if (config->Dynamic()) BuildDynamicPaylines(*config);
  ClearCellMarks();
  CaptureLanding();
  for (int k = 0;; ++k) {
    // Listeners are called in between: the configuration is looked up again after them.
    if (!config || k >= config->PaylineCount()) break;
    const PaylineData& line = config->paylines[static_cast<std::size_t>(k)];
    if (!line.Enabled) continue;
    const bool readLeft = line.order != Payline_RightToLeft, readRight = line.order != Payline_LeftToRight;
    // Both directions in double precision, so a symmetric line never picks a side by rounding.
    double productLeft = 1, productRight = 1;
    countsLeft_.clear();
    countsRight_.clear();
    itemsLeft_.clear();
    itemsRight_.clear();
    if (readLeft) ReadLine(line, Payline_LeftToRight, countsLeft_, &itemsLeft_, &productLeft);
    if (readRight) ReadLine(line, Payline_RightToLeft, countsRight_, &itemsRight_, &productRight);
    // `line` is not used below: the listeners have their say in between.
    double left = 0, right = 0;
    int leftSymbol = 0, rightSymbol = 0;
    // The run's multiplier scales the table payout after the listeners were called. With a payout
    // of 10 and a single x2 wild among x1 symbols, the line yields 20.
    if (readLeft) left = productLeft * CalculatePaylinePayout(countsLeft_, leftSymbol);
    if (readRight) right = productRight * CalculatePaylinePayout(countsRight_, rightSymbol);
    PaylineManager* manager = paylines.Get();
    config = manager ? manager->CurrentConfig() : nullptr;
    PaylineData* result = config ? config->GetPaylineData(k) : nullptr;
    if (!result) break;
    // The two directions compete and are not summed: 20 from the left and 30 from the right pay
    // 30.
    result->PayAmount = std::max(left, right);
    result->Active = result->PayAmount > 0;
    if (!result->Active) continue;
    const bool fromLeft = result->PayAmount == left;  // a tie goes left to right
    result->SymbolID = fromLeft ? leftSymbol : rightSymbol;
    result->SymbolCount = 0;
    for (const auto& [symbol, count] : fromLeft ? countsLeft_ : countsRight_)
      if (symbol == result->SymbolID) result->SymbolCount = count;
    const std::vector<int>& run = fromLeft ? itemsLeft_ : itemsRight_;
    const int count = ReelsCount();
    for (int i = 0; i < static_cast<int>(run.size()) && i < count; ++i) {
      // `run` is in reading order, so entry i of a right-to-left run belongs to reel count - 1 -
      // i. Its values are already strip indices, not visible rows.
      ReelData& reel = reels[static_cast<std::size_t>(fromLeft ? i : count - 1 - i)];
      if (ReelSymbol* cell = reel.Cell(run[static_cast<std::size_t>(i)])) cell->validPaylines[k] = true;
    }
  }
  CalculateScatterPayout();
}

void ReelsetPaylines::CalculateScatterPayout() {
  for (int id = 0;; ++id) {
    // Fetched anew for each id because the hooks of the previous scatter may have changed the
    // symbol table. A scatter pays by its count anywhere in the window, without regard to lines,
    // and `pays` is written even when it is 0, which clears an earlier win.
    SymbolManager* table = symbols.Get();
    if (!table || id >= table->SymbolCount()) return;
    if (!table->GetSymbolData(id)->scatter) continue;
    const int count = CountInWindow(id);
    const PayoutManager* payTable = payouts.Get();
    double pay = payTable ? payTable->GetPayout(payTable->activePayout, id, count) : 0.0;
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolFeatureCallback(this, id, count, pay); });
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.SymbolPaylineCallback(this, id, count, pay); });
    if (SymbolData* data = Symbol(id)) data->pays = pay;
  }
}

// ---- dynamic lines ---------------------------------------------------------------------------

void ReelsetPaylines::BuildDynamicPaylines(PaylineConfig& config) {
  // Every non-scatter cell in the first reel's window starts a line, which BuildPaylines extends
  // and branches. With reel 0 showing A, K and reel 1 showing A, wild, the lines on two reels are
  // A-A, A-wild and K-wild. An empty first reel leaves the configuration without lines.
  config.ClearPaylines();
  if (reels.empty() || reels.front().symbols.empty()) return;
  const int starts = reels.front().visibleSymbols;
  for (int row = 0; row < starts; ++row) {
    const ReelData& first = reels.front();
    const int s = first.Cell(static_cast<long long>(first.TargetStartup()) + row)->symbolID;
    const SymbolData* data = Symbol(s);
    if (!data || data->scatter) continue;
    PaylineData& line = AppendLine(config, true);
    line.elements.assign(1, row);
    // -1 means that only wilds have been met so far and the line symbol is still open. `line` must
    // not be used after this call, which may grow the list.
    BuildPaylines(config, config.PaylineCount() - 1, data->wildcard ? -1 : s);
  }
  // Rows are 0-based while building; the shift to the 1-based form ReadLine expects happens once,
  // after the last line is complete.
  for (PaylineData& line : config.paylines)
    for (int& e : line.elements) ++e;
}

// Extends line `ID` by one reel and recurses. The line's length tells which reel comes next, so
// the recursion ends at the last reel. When no cell of the reel matches, the line simply stays
// short.
void ReelsetPaylines::BuildPaylines(PaylineConfig& config, int ID, int symbolID) {
  const PaylineData* line = config.GetPaylineData(ID);
  if (!line) return;
  const int next = static_cast<int>(line->elements.size());
  if (next >= ReelsCount()) return;
  const ReelData& reel = reels[static_cast<std::size_t>(next)];
  if (reel.symbols.empty()) return;
  // (line, symbol it goes on with) for every line extended onto this reel: in
  // this call's own frame for the rows a window has, so that the lines of a
  // spin are built without allocating once their storage is warm.
  constexpr int kInlineRows = 16;
  std::array<std::pair<int, int>, kInlineRows> inlineExtended;
  std::vector<std::pair<int, int>> moreExtended;
  int extended = 0;
  const int top = reel.TargetStartup();
  for (int row = 0; row < reel.visibleSymbols; ++row) {
    const int s = reel.Cell(static_cast<long long>(top) + row)->symbolID;
    const SymbolData* data = Symbol(s);
    if (!data || data->scatter || !(symbolID == -1 || s == symbolID || data->wildcard)) continue;
    int target = ID;
    // The first matching row continues the line itself; each further match needs a line of its
    // own.
    if (extended == 0) {
      config.paylines[static_cast<std::size_t>(ID)].elements.push_back(row);
    } else {
      // A branch: the line's rows before this reel, then this row (the list may move as it grows).
      AppendLine(config, true);
      target = config.PaylineCount() - 1;
      const std::vector<int>& stem = config.paylines[static_cast<std::size_t>(ID)].elements;
      std::vector<int>& branch = config.paylines[static_cast<std::size_t>(target)].elements;
      // The stem already has this reel's first match appended, so only its first `next` rows are
      // shared.
      branch.assign(stem.begin(), stem.begin() + next);
      branch.push_back(row);
    }
    // An open line takes on the first plain symbol it meets, while a wild leaves it open. With
    // symbolID -1 and cells 5 and wild, one line goes on with 5 and the other with -1.
    const std::pair<int, int> entry{target, symbolID == -1 && !data->wildcard ? s : symbolID};
    if (extended < kInlineRows) {
      inlineExtended[static_cast<std::size_t>(extended)] = entry;
    } else {
      moreExtended.push_back(entry);
    }
    ++extended;
  }
  // Recursion waits until all rows of this reel are placed, so branches made on the same reel get
  // consecutive line numbers.
  for (int i = 0; i < extended; ++i) {
    const auto [target, s] =
        i < kInlineRows ? inlineExtended[static_cast<std::size_t>(i)] : moreExtended[static_cast<std::size_t>(i - kInlineRows)];
    BuildPaylines(config, target, s);
  }
}

// ---- server matches ------------------------------------------------------------------------

void ReelsetPaylines::ProcessCurrentMatches() {
  if (!currentPaylineMatches) return;
  PaylineManager* manager = paylines.Get();
  PaylineConfig* config = manager ? manager->GetPaylineConfig(manager->activeConfig) : nullptr;
  if (!config) {
    platform::LogWarning("Null payline config");
    return;
  }
  // Marks, scatter pays and forced animation from the previous result are dropped before the check
  // for absent lines below, so a spin without wins also ends up cleared.
  ClearCellMarks();
  if (SymbolManager* table = symbols.Get())
    for (SymbolData& s : table->symbols) {
      s.pays = 0;
      s.forceAnimation = false;
    }
  const bool dynamic = config->Dynamic();
  if (dynamic) config->ClearPaylines();
  if (!currentPaylineMatches->paylines) return;
  // A listener may replace the matches from its hook: the walk is over a copy,
  // kept between spins so that its storage is reused (a listener importing
  // again from its hook takes a copy of its own).
  Network::SSMatchDataList nested;
  Network::SSMatchDataList& matches = importing_ ? nested : matchesCopy_;
  matches = *currentPaylineMatches->paylines;
  // Restores the depth on every way out, including the early return inside the loop. Were it left
  // above 0, later imports would no longer use the kept copy.
  struct Importing {
    int& depth;
    explicit Importing(int& d) : depth(d) { ++depth; }
    ~Importing() { --depth; }
  } importing{importing_};
  for (const auto& [key, match] : matches) {
    // The ProcessPaylineSymbol hook of the previous match may have switched or removed the
    // configuration.
    manager = paylines.Get();
    config = manager ? manager->GetPaylineConfig(manager->activeConfig) : nullptr;
    if (!config) return;
    const auto where = [&key, this] {
      return " in match " + platform::Quoted(key) + " on '" + GetGameObject().Name() + "'";
    };

    // The cells of the match; a malformed pair is left out.
    // Shared with a nested import: the hook that may start one comes after their last use.
    std::vector<Location>& locations = locations_;
    locations.clear();
    if (match.symbols_location)
      for (std::string_view pair : platform::CommaParts(*match.symbols_location)) {
        // A bad pair keeps its slot with `valid` false, so that mask flag i still belongs to
        // location i.
        Location& l = locations.emplace_back();
        l.valid = ParseLocation(pair, l.reel, l.row);
        if (l.valid && l.reel >= ReelsCount()) {
          platform::LogError("Location " + platform::Quoted(pair) + " names no reel" + where());
          l.valid = false;
        } else if (!l.valid) {
          platform::LogError("Invalid location " + platform::Quoted(pair) + where());
        }
      }

    int index = 0;
    if (dynamic) {
      PaylineData& line = AppendLine(*config, false);
      line.elements.clear();
      for (const Location& l : locations)
        if (l.valid) line.elements.push_back(l.row + 1);
      // Reels beyond the reported cells repeat the last row, limited to the rows each reel shows.
      // Rows {2, 3} followed by reels of 2 and 4 rows become {2, 3, 2, 2}, as each step starts
      // from the row just added. A line without valid cells stays empty.
      while (!line.elements.empty() && static_cast<int>(line.elements.size()) < ReelsCount())
        line.elements.push_back(
            std::min(line.elements.back(), GetVisibleSymbols(static_cast<int>(line.elements.size()))));
      index = config->PaylineCount() - 1;
    } else {
      std::int64_t number = 0;
      // The first four characters are skipped unchecked and the rest must be a number from 1 up:
      // "line12" gives 12, hence index 11. A key that fails is logged and its match skipped.
      if (key.size() < 5 || !platform::ParseInt64(std::string_view(key).substr(4), number) || number < 1 ||
          number > kMaxServerLine) {
        platform::LogError("Invalid payline key " + platform::Quoted(key) + " on '" + GetGameObject().Name() + "'");
        continue;
      }
      if (config->PaylineCount() < number) config->SetPaylineCount(static_cast<int>(number));
      index = static_cast<int>(number) - 1;
    }
    PaylineData& line = config->paylines[static_cast<std::size_t>(index)];
    line.Active = true;
    line.Enabled = true;
    // A match without details still leaves its line active and enabled, but no listener is told
    // about it.
    if (!match.matches || match.matches->empty()) continue;
    const auto& [entry, info] = *match.matches->begin();
    // Coins are added to what the line already holds, while the symbol and count below are
    // replaced. Only the first entry of the match is read.
    line.PayAmount += info.coins();
    const std::size_t dash = entry.find('-');
    SymbolManager* table = symbols.Get();
    // The symbol name is everything after the first dash, so a name may itself contain dashes.
    // Without a dash or a symbol table the id is -1.
    line.SymbolID =
        dash != std::string::npos && table ? table->GetSymbolID(std::string_view(entry).substr(dash + 1)) : -1;
    line.SymbolCount = 0;
    const std::string* maskText = info.get("match_mask");
    const platform::CommaParts mask(maskText ? std::string_view(*maskText) : std::string_view());
    // With no mask in the match this is 0 and the loop below stops at once, leaving the count at
    // 0.
    const std::size_t maskSize = maskText ? mask.size() : 0;
    if (maskSize > locations.size())
      platform::LogError("Mask " + platform::Quoted(*maskText) + " is longer than the locations" + where());
    std::size_t i = 0;
    for (std::string_view flag : mask) {
      if (i >= maskSize || i >= locations.size()) break;
      // The index advances before the validity test, which keeps flags and locations in step.
      // Locations 0:1, 1:1, 2:0 with mask 1,1,0 give a count of 2 and marks on the first two
      // cells, yet all three rows go into the line, as 2, 2, 1.
      const Location& l = locations[i++];
      if (!l.valid) continue;
      if (flag == "1") {
        ++line.SymbolCount;
        ReelData& reel = reels[static_cast<std::size_t>(l.reel)];
        if (ReelSymbol* cell = reel.Cell(static_cast<long long>(reel.TargetStartup()) + l.row))
          cell->validPaylines[index] = true;
      }
      // The server's cells override the configured path of a fixed line.
      if (static_cast<std::size_t>(l.reel) < line.elements.size())
        line.elements[static_cast<std::size_t>(l.reel)] = l.row + 1;
    }
    // Copied out because a listener may change the configuration that holds `line`.
    const int symbol = line.SymbolID, count = line.SymbolCount;
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.ProcessPaylineSymbol(this, symbol, count); });
  }
}

// ---- offline counts ---------------------------------------------------------------------------

void ReelsetPaylines::ProcessPaylines() {
  PaylineConfig* config = EvaluatedConfig();
  if (!config) return;
  // Existing dynamic lines are kept, so lines already built or imported are the ones counted.
  if (config->Dynamic() && config->PaylineCount() == 0) BuildDynamicPaylines(*config);
  SymbolCounts most;
  for (const PaylineData& line : config->paylines) {
    if (!line.Enabled) continue;
    for (PaylineOrder order : {Payline_LeftToRight, Payline_RightToLeft}) {
      if (line.order != Payline_BothWays && line.order != order) continue;
      BuildPaylineInstances(line, order, countsLeft_, nullptr, nullptr);
      for (const auto& [s, c] : countsLeft_) {
        // Keeps the longest run per symbol instead of a sum: 3 on one line and 5 on another report
        // 5.
        auto it = std::find_if(most.begin(), most.end(), [symbol = s](const auto& e) { return e.first == symbol; });
        if (it == most.end())
          most.emplace_back(s, c);
        else
          it->second = std::max(it->second, c);
      }
    }
  }
  if (const SymbolManager* table = symbols.Get())
    for (int id = 0; id < table->SymbolCount(); ++id)
      if (table->GetSymbolData(id)->scatter)
        if (const int n = CountInWindow(id); n > 0) Add(most, id, n);
  // Listeners are told only after all counting is done, and `most` is local, so they may evaluate
  // again without disturbing this walk.
  for (const auto& [s, c] : most) {
    const int symbol = s, count = c;
    RaiseHook(true, [&](ReelsetEventHandler& h) { h.ProcessPaylineSymbol(this, symbol, count); });
  }
}

// ---- sounds --------------------------------------------------------------------------------------

void ReelsetPaylines::PlaySymbolAnimationSound(const SymbolData* sData, const PaylineData* payline) {
  // A symbol with a deferred sound is silent here when it is on a payline or is a scatter. A wild
  // without a clip of its own borrows the clip of the symbol the line pays for.
  if (!sData || (sData->deferAnimSound && (payline || sData->scatter))) return;
  platform::AudioClipPtr clip = sData->animSound;
  if (!clip && payline && sData->wildcard)
    if (const SymbolData* paying = Symbol(payline->SymbolID)) clip = paying->animSound;
  if (!clip) return;
  // A clip is the asset its name names, whichever symbol holds it.
  const std::size_t key = std::hash<std::string>{}(clip->name);
  if (alreadyAnimated.contains(key)) return;
  alreadyAnimated[key] = true;
  if (HVMusicSource* music = HVMusicSource::instance.Get()) music->PlayOneShot(clip, 1);
}

void ReelsetPaylines::SetPaylineMatches(const std::optional<Network::SSMatchDataSet>& matches) {
  if (!matches) {
    // The old matches are parked instead of destroyed, so that the next result can reuse their
    // storage. Their content never shows again, because the assignment at the end overwrites it
    // right after the emplace.
    if (currentPaylineMatches) spareMatches_ = std::move(*currentPaylineMatches);
    currentPaylineMatches.reset();
    return;
  }
  if (!currentPaylineMatches) currentPaylineMatches.emplace(std::move(spareMatches_));
  *currentPaylineMatches = *matches;
}

}  // namespace HVEngine::Reelsets
