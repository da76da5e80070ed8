// Client win evaluation per landing window: CheckValidPaylines on a reelset
// built from scene data (random strips of 30 cells, a paytable, one
// listener), cycling through 256 precomputed stops, for
//   BM_Paylines/5/3/20/0:  5x3, 20 lines left to right   (goal 500,000 evaluations/s)
//   BM_Paylines/5/3/50/1:  5x3, 50 lines both ways       (goal 200,000/s)
//   BM_Paylines/6/4/50/1:  6x4, 50 lines both ways       (goal 150,000/s)
//   BM_Paylines/6/4/0/2:   6x4, dynamic lines            (goal  50,000/s)
// Each prints its evaluations per second beside a flat reference measured in
// the same run: the same reading rules on plain arrays (window, lines,
// paytable, per-cell marks), no hooks, no records, as the ratio
// real_over_flat of the times per evaluation (fastest of 16 interleaved
// blocks of 256 windows each side). Both sides must agree on the
// total pay of every window (mismatches, expected 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Core.h"
#include "platform/scene/SceneData.h"

namespace {
using namespace HVEngine::Reelsets;

// Symbols are plain indices 0 to 6 in this order; kNames, kPays, kMultiplier, the strips and the
// window are all indexed by them, so a new symbol needs an entry in each table.
constexpr int kSymbols = 7;  // A B C D E W S
constexpr int kWild = 5, kScatter = 6;
constexpr int kStrip = 30;
constexpr int kStops = 256;
// Array bounds of the flat side, and the fixed row stride of its marks. A benchmark case with more
// than 8 reels or 8 rows would write past window and the line arrays.
constexpr int kMaxReels = 8, kMaxRows = 8;
const char* const kNames[kSymbols] = {"A", "B", "C", "D", "E", "W", "S"};
// Row is the symbol, column is the count minus one. The last column also serves higher counts,
// through the clamp in PayOf.
const double kPays[kSymbols][6] = {{0, 0, 5, 10, 20, 40}, {0, 0, 4, 8, 16, 32}, {0, 0, 3, 6, 12, 24},
                                   {0, 2, 3, 4, 5, 10},   {0, 0, 1, 2, 3, 6},   {0, 0, 50, 100, 200, 400},
                                   {0, 2, 5, 10, 50, 100}};
// Multipliers of the cells in a run are multiplied together, so two wilds in one run make its pay
// four times as large.
const float kMultiplier[kSymbols] = {1, 1, 1, 1, 1, 2, 1};
/// Pays of up to 64 cells, so that no scatter count falls outside the paytable.
constexpr int kPayCount = kMaxReels * kMaxRows;
// Pay for count equal symbols: PayOf(3, 2) reads column 1 of D and gives 2, while PayOf(6, 9) is
// clamped to column 5 and gives 100. A count of zero pays nothing and never reaches the table.
double PayOf(int symbol, int count) { return count > 0 ? kPays[symbol][std::min(count, 6) - 1] : 0.0; }

/// The same rules on plain arrays.
struct Flat {
  int reels = 0, rows = 0;
  int window[kMaxReels][kMaxRows] = {};
  // In dynamic mode a line that stops early holds -1 at the first reel it does not reach; the
  // entries after that carry no meaning.
  std::vector<std::array<int, kMaxReels>> lines;  // 0-based rows
  std::vector<PaylineOrder> orders;
  std::vector<unsigned char> marks;  // [reel][row][line]
  // Kept apart from the returned line total, because the real side also reports scatter pay
  // separately, on the symbol's data.
  double scatterPay = 0;

  struct Run {
    int symbol = -1;  // -1: wilds only
    int length = 0;
    double product = 1;
    int wildKinds = 0;
  };

  // Reads one line from either end and stops at the first cell that breaks the run. Wilds extend
  // it without fixing its symbol; the first other cell fixes it. W W A A B gives symbol A, length
  // 4 and product 2 * 2 * 1 * 1 = 4. The first length entries of line must be valid rows, since
  // they index window unchecked.
  Run Read(const std::array<int, kMaxReels>& line, int length, bool leftToRight) const {
    Run run;
    for (int j = 0; j < length; ++j) {
      const int r = leftToRight ? j : length - 1 - j;
      const int s = window[r][line[static_cast<std::size_t>(r)]];
      if (s != kWild) {
        // A scatter cannot become the run's symbol, even after leading wilds. Once a symbol is
        // fixed, the next test stops at a scatter as at any other mismatch.
        if (run.symbol < 0 && s == kScatter) break;
        if (run.symbol >= 0 && s != run.symbol) break;
        run.symbol = s;
      }
      ++run.length;
      run.product *= static_cast<double>(kMultiplier[s]);
    }
    return run;
  }
  // A run of wilds alone is paid from the wild's own row: five of them give 200 * 32 = 6400. With
  // another symbol in it, the run is paid wholly as that symbol, so W W A A pays 4 * 10 = 40.
  static double Pay(const Run& run) {
    if (run.length == 0) return 0;
    const int s = run.symbol >= 0 ? run.symbol : kWild;
    return run.product * PayOf(s, run.length);
  }

  // Evaluates the fixed lines on the current window, so PlaceFlat must run first. It only clears
  // marks and does not resize it; the buffer must already fit the number of lines.
  double Evaluate(int lineLength) {
    std::fill(marks.begin(), marks.end(), 0);
    const std::size_t n = lines.size();
    double total = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const PaylineOrder order = orders[k];
      // The direction a line does not use stays an empty Run, which pays 0 and so cannot win the
      // comparison below.
      const Run left = order != Payline_RightToLeft ? Read(lines[k], lineLength, true) : Run{};
      const Run right = order != Payline_LeftToRight ? Read(lines[k], lineLength, false) : Run{};
      const double l = Pay(left), r = Pay(right);
      // A line read both ways pays its better direction once, not the sum. A A A B B gives 5 from
      // the left and 0 from the right, so it pays 5.
      const double pay = std::max(l, r);
      if (pay <= 0) continue;
      total += pay;
      // The exact comparison is sound because max returned one of these two values unchanged. On a
      // tie the left run wins and its cells are marked.
      const bool fromLeft = pay == l;
      const Run& won = fromLeft ? left : right;
      for (int i = 0; i < won.length; ++i) {
        const int reel = fromLeft ? i : lineLength - 1 - i;
        marks[(static_cast<std::size_t>(reel) * kMaxRows +
               static_cast<std::size_t>(lines[k][static_cast<std::size_t>(reel)])) *
                  n +
              k] = 1;
      }
    }
    // Scatters count anywhere in the visible window, independent of lines.
    int scatters = 0;
    for (int r = 0; r < reels; ++r)
      for (int row = 0; row < rows; ++row) scatters += window[r][row] == kScatter;
    scatterPay = PayOf(kScatter, scatters);
    return total;
  }

  /// Every path of matching symbols from reel 0, as the dynamic lines are built.
  void Extend(std::array<int, kMaxReels> line, int reel, int symbol) {
    // The path has matched on all reels, so it is stored without an end mark.
    if (reel == reels) {
      lines.push_back(line);
      return;
    }
    bool any = false;
    for (int row = 0; row < rows; ++row) {
      const int s = window[reel][row];
      // While symbol is negative the path holds only wilds and any cell but a scatter continues
      // it; afterwards only the same symbol or a wild does.
      if (s == kScatter || !(symbol < 0 || s == symbol || s == kWild)) continue;
      line[static_cast<std::size_t>(reel)] = row;
      any = true;
      // The line is passed by value, so each matching row branches into its own path. After a wild
      // on reel 0, an A and a B on reel 1 start two paths, one seeking A and the other B. Line
      // counts multiply: 2 matches and then 3 make 6 lines from one starting cell.
      Extend(line, reel + 1, symbol < 0 && s != kWild ? s : symbol);
    }
    if (!any) {
      line[static_cast<std::size_t>(reel)] = -1;  // ends here
      lines.push_back(line);
    }
  }
  // Rebuilds the lines for the current window before paying them, so their number changes from
  // window to window and marks is sized anew each time. Scatters on reel 0 start no line.
  double EvaluateDynamic() {
    lines.clear();
    for (int row = 0; row < rows; ++row) {
      const int s = window[0][row];
      if (s == kScatter) continue;
      std::array<int, kMaxReels> line{};
      line[0] = row;
      Extend(line, 1, s == kWild ? -1 : s);
    }
    orders.assign(lines.size(), Payline_LeftToRight);
    marks.assign(lines.size() * kMaxReels * kMaxRows, 0);
    double total = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      // Finds the end of the path, since Read must not be given the -1 entry as a row: rows 2, 0,
      // -1 give length 2. Extend added only matching cells, so Read then takes the whole path.
      int length = 0;
      while (length < reels && lines[k][static_cast<std::size_t>(length)] >= 0) ++length;
      const Run run = Read(lines[k], length, true);
      const double pay = Pay(run);
      if (pay <= 0) continue;
      total += pay;
      for (int i = 0; i < run.length; ++i)
        marks[(static_cast<std::size_t>(i) * kMaxRows +
               static_cast<std::size_t>(lines[k][static_cast<std::size_t>(i)])) *
                  lines.size() +
              k] = 1;
    }
    int scatters = 0;
    for (int r = 0; r < reels; ++r)
      for (int row = 0; row < rows; ++row) scatters += window[r][row] == kScatter;
    scatterPay = PayOf(kScatter, scatters);
    return total;
  }
};

// Holds the engine's reelset and the flat model, both filled from the same random draws so that
// their results can be compared. Constructor and destructor reset the shared engine, so only one
// Machine may exist at a time.
struct Machine {
  Reelset* reelset = nullptr;
  PaylineConfig* config = nullptr;
  std::vector<std::vector<int>> strips;  // [reel][cell]
  std::vector<std::vector<int>> stops;   // [stop set][reel]
  Flat flat;

  Machine(int reels, int rows, int lineCount, int mode) {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
    // The fixed seed gives a case the same strips, stops and lines each time the benchmark
    // function is entered. Adding or reordering draws below changes them all.
    platform::Random::Seed(4321);
    platform::Json symbolList = platform::Json::array();
    platform::Json pays = platform::Json::array();
    for (int s = 0; s < kSymbols; ++s) {
      symbolList.push_back({{"name", kNames[s]},
                            {"wildcard", s == kWild},
                            {"scatter", s == kScatter},
                            {"multiplier", kMultiplier[s]},
                            {"maxInstances", std::vector<int>(static_cast<std::size_t>(reels), 5)}});
      std::vector<double> list;
      // Both sides take their pays from PayOf, so the scene's longer list repeats the sixth value
      // from count 7 on.
      for (int n = 1; n <= kPayCount; ++n) list.push_back(PayOf(s, n));
      pays.push_back({{"pays", list}});
    }
    platform::Json reelList = platform::Json::array();
    for (int r = 0; r < reels; ++r) reelList.push_back({{"visibleSymbols", rows}});
    const platform::Json scene = {
        {"objects",
         {{{"name", "Reels"},
           {"components",
            {{{"type", "SymbolManager"}, {"fields", {{"symbols", symbolList}}}},
             {{"type", "OverlayManager"}},
             {{"type", "PaylineManager"}},
             {{"type", "PayoutManager"},
              {"fields",
               {{"_count", kPayCount}, {"activePayout", 0}, {"payouts", {{{"name", "Base"}, {"symbols", pays}}}}}}},
             {{"type", "ReelsetEventHandler"}},
             {{"type", "Reelset"}, {"fields", {{"reels", reelList}}}}}}}}}};
    platform::SceneData::BuildScene(scene, platform::Engine::ActiveScene());
    reelset = platform::GameObject::Find("Reels")->GetComponent<Reelset>();
    platform::Engine::Tick(0);

    strips.assign(static_cast<std::size_t>(reels), std::vector<int>(kStrip));
    for (int r = 0; r < reels; ++r) {
      reelset->SetReelHeight(r, kStrip, false);
      for (int i = 0; i < kStrip; ++i) {
        // The result indexes tables of kSymbols entries, so this relies on Range leaving out its
        // upper bound.
        const int s = platform::Random::Range(0, kSymbols);
        strips[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] = s;
        reelset->SetDirectReelItem(r, i, s, true, true);
      }
    }
    stops.assign(kStops, std::vector<int>(static_cast<std::size_t>(reels)));
    for (auto& set : stops)
      for (int& s : set) s = platform::Random::Range(0, kStrip);

    PaylineManager* manager = reelset->paylines.Get();
    manager->configs.assign(1, PaylineConfig{});
    // Points into the manager's vector, so configs must not grow or be reassigned while this
    // Machine is in use.
    config = &manager->configs[0];
    config->SetReelCount(reels);
    if (mode == 2) config->SetDynamic(true);
    flat.reels = reels;
    flat.rows = rows;
    for (int k = 0; k < lineCount; ++k) {
      PaylineData line;
      line.order = mode == 1 ? Payline_BothWays : Payline_LeftToRight;
      std::array<int, kMaxReels> rowsOf{};
      for (int r = 0; r < reels; ++r) {
        const int row = platform::Random::Range(0, rows);
        // The engine's line takes rows counted from 1, the flat one from 0: row 2 is stored as 3
        // here and as 2 in rowsOf.
        line.elements.push_back(row + 1);
        rowsOf[static_cast<std::size_t>(r)] = row;
      }
      config->AddPayline(line);
      flat.lines.push_back(rowsOf);
      flat.orders.push_back(line.order);
    }
    // Sized once, after the last fixed line is added, as Evaluate relies on it. With no fixed
    // lines it is empty until EvaluateDynamic sizes it.
    flat.marks.assign(flat.lines.size() * kMaxReels * kMaxRows, 0);
  }
  ~Machine() {
    platform::Engine::Reset();
    HVEngine::HVComponent::ResetStatics();
  }

  // Only sets the stops; the results on the reelset stay those of the previous window until
  // CheckValidPaylines runs.
  void Place(int set) {
    for (int r = 0; r < flat.reels; ++r)
      reelset->reels[static_cast<std::size_t>(r)].startup =
          stops[static_cast<std::size_t>(set)][static_cast<std::size_t>(r)];
  }
  // Copies the visible cells out of the strips, wrapping at the end: stop 29 with 4 rows shows
  // cells 29, 0, 1 and 2. This copy is part of the flat side's measured time.
  void PlaceFlat(int set) {
    for (int r = 0; r < flat.reels; ++r)
      for (int row = 0; row < flat.rows; ++row)
        flat.window[r][row] = strips[static_cast<std::size_t>(r)][static_cast<std::size_t>(
            (stops[static_cast<std::size_t>(set)][static_cast<std::size_t>(r)] + row) % kStrip)];
  }
  // Sums what the last CheckValidPaylines left on the lines. Scatter pay is not included and is
  // compared on its own.
  double RealTotal() const {
    double total = 0;
    for (const PaylineData& line : config->paylines) total += line.PayAmount;
    return total;
  }
};

// Checks agreement over all stop sets, then runs the library's timed loop, then the interleaved
// blocks. The custom counters come from the blocks; the time the library prints comes from its own
// loop.
void BM_Paylines(benchmark::State& state) {
  const int reels = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  const int lineCount = static_cast<int>(state.range(2)), mode = static_cast<int>(state.range(3));
  Machine m(reels, rows, lineCount, mode);
  const bool dynamic = mode == 2;

  // Both sides agree on every window first.
  int mismatches = 0;
  std::size_t dynamicLines = 0;
  for (int set = 0; set < kStops; ++set) {
    m.Place(set);
    m.reelset->CheckValidPaylines();
    m.PlaceFlat(set);
    const double flatTotal = dynamic ? m.flat.EvaluateDynamic() : m.flat.Evaluate(reels);
    dynamicLines += static_cast<std::size_t>(m.config->PaylineCount());
    const double scatter = m.reelset->symbols.Get()->GetSymbolData(kScatter)->pays;
    // Totals can be compared exactly: the pays are whole numbers and the multipliers powers of
    // two, so the flat sums carry no rounding.
    if (m.RealTotal() != flatTotal || scatter != m.flat.scatterPay) ++mismatches;
  }

  int set = 0;
  for (auto _ : state) {
    m.Place(set);
    m.reelset->CheckValidPaylines();
    set = (set + 1) % kStops;
    benchmark::ClobberMemory();
  }

  // The ratio's two sides, measured in interleaved blocks of every stop set
  // so that a burst of load on this shared machine hits both alike; the
  // fastest block of each side counts.
  using Clock = std::chrono::steady_clock;
  constexpr int kBlocks = 16;
  // The large start values make the first block's time the minimum. The flat totals gather in
  // sink, which is handed to DoNotOptimize so that the evaluations are not removed as unused.
  double real = 1e300, flat = 1e300, sink = 0;
  for (int block = 0; block < kBlocks; ++block) {
    auto t0 = Clock::now();
    for (int i = 0; i < kStops; ++i) {
      m.Place(i);
      m.reelset->CheckValidPaylines();
      benchmark::ClobberMemory();
    }
    // Microseconds per evaluation, so 1e6 divided by it gives evaluations per second: 2 us is
    // 500,000.
    real = std::min(real, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kStops);
    t0 = Clock::now();
    for (int i = 0; i < kStops; ++i) {
      m.PlaceFlat(i);
      sink += dynamic ? m.flat.EvaluateDynamic() : m.flat.Evaluate(reels);
      benchmark::DoNotOptimize(m.flat.marks.data());
      benchmark::ClobberMemory();
    }
    flat = std::min(flat, std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kStops);
  }
  benchmark::DoNotOptimize(sink);

  state.counters["evals_per_s"] = 1e6 / real;
  state.counters["flat_evals_per_s"] = 1e6 / flat;
  state.counters["real_over_flat"] = real / flat;
  state.counters["mismatches"] = mismatches;
  static std::set<std::string> printed;  // once per case, not per setup run
  const std::string name = std::to_string(reels) + "x" + std::to_string(rows) +
                           (dynamic ? " dynamic" : " " + std::to_string(lineCount) + (mode ? " both" : " ltr"));
  // The iteration test must come first: a one-iteration trial run would otherwise insert the name
  // and suppress the line for the longer run.
  if (state.iterations() > 1 && printed.insert(name).second) {
    std::printf("%s: %.0f evaluations/s (%.2f us), flat reference %.0f/s (%.2f us), x%.2f; %d mismatches", name.c_str(),
                1e6 / real, real, 1e6 / flat, flat, real / flat, mismatches);
    if (dynamic) std::printf("; %.1f lines per window", static_cast<double>(dynamicLines) / kStops);
    std::printf("\n");
  }
}
// Arguments are reels, rows, fixed lines and mode, where 0 reads left to right, 1 both ways and 2
// builds dynamic lines. Mode 2 takes 0 fixed lines, as its lines come from each window.
BENCHMARK(BM_Paylines)
    ->Args({5, 3, 20, 0})
    ->Args({5, 3, 50, 1})
    ->Args({6, 4, 50, 1})
    ->Args({6, 4, 0, 2})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
