// Client win evaluation: lines read against the paytable with wilds,
// scatters, multipliers and both directions; dynamic lines; offline counts;
// and every stop of tiny strips against an oracle written from the reading
// rules.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/engine/reelsets/WinFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

using Marks = std::set<std::string>;
constexpr PaylineOrder LTR = Payline_LeftToRight, RTL = Payline_RightToLeft, BOTH = Payline_BothWays;

class WinEvaluationTest : public WinTestBase {};

/// 1.3 in single precision: its products round differently in float and double.
const double w13 = static_cast<double>(1.3f);

TEST_F(WinEvaluationTest, OneLineOfAWindow) {
  // How the hook changes a candidate's amount before the best is chosen: DoubleA doubles A, while
  // ZeroW and ZeroA set the amount of W or A to 0, which drops that candidate.
  enum Listener { None, DoubleA, ZeroW, ZeroA };
  // One window with one line and what it must give. Rows run from top to bottom with one letter
  // per reel. The line counts its rows from 1, the marks are "reel:row" from 0, so row 2 on reel 0
  // is the mark 0:1.
  const struct Case {
    const char* what;
    std::vector<std::string> rows;
    PaylineOrder order;
    std::vector<int> line;
    std::vector<std::pair<char, float>> multipliers;
    Listener listener;
    char symbol;  // '-': the line does not pay
    int count;
    // The pay for the count times the multipliers of all cells in the run, wilds included: C C C
    // pays 3 and doubles three times, 3 * 2 * 2 * 2 = 24; A W A with W at 3 gives 5 * 3 = 15. The
    // amount is compared exactly, so it has to be a double worked out in the same precision.
    double pay;
    Marks marks;
    double scatterPay;
  } cases[] = {
      {"leading wilds count for the line symbol",
       {"DEDED", "WWABC", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'A',
       3,
       5,
       {"0:1", "1:1", "2:1"},
       0},
      {"another symbol ends the run",
       {"DEDED", "AAWBA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'A',
       3,
       5,
       {"0:1", "1:1", "2:1"},
       0},
      {"a scatter ends an all-wild run",
       {"DEDED", "WWWSA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'W',
       3,
       50,
       {"0:1", "1:1", "2:1"},
       0},
      {"five wilds",
       {"DEDED", "WWWWW", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'W',
       5,
       200,
       {"0:1", "1:1", "2:1", "3:1", "4:1"},
       0},
      {"two wild kinds paying alike: the first met",
       {"DEDED", "WVWSA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'W',
       3,
       50,
       {"0:1", "1:1", "2:1"},
       0},
      {"two wild kinds paying alike, the other first",
       {"DEDED", "VWWSA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'V',
       3,
       50,
       {"0:1", "1:1", "2:1"},
       0},
      {"two wild kinds: the better pay",
       {"DEDED", "VWWWS", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       'W',
       4,
       100,
       {"0:1", "1:1", "2:1", "3:1"},
       0},
      {"a scatter first pays nothing on the line",
       {"DEDED", "SAAAA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       None,
       '-',
       0,
       0,
       {},
       0},
      {"right to left",
       {"DEDED", "BCAAA", "EDEDE"},
       RTL,
       {2, 2, 2, 2, 2},
       {},
       None,
       'A',
       3,
       5,
       {"2:1", "3:1", "4:1"},
       0},
      {"right to left reads each reel's own row",
       {"ADEDE", "EADED", "DEAAA"},
       RTL,
       {1, 2, 3, 3, 3},
       {},
       None,
       'A',
       5,
       20,
       {"0:0", "1:1", "2:2", "3:2", "4:2"},
       0},
      {"both ways: the left side pays more",
       {"DEDED", "BBBAA", "EDEDE"},
       BOTH,
       {2, 2, 2, 2, 2},
       {},
       None,
       'B',
       3,
       5,
       {"0:1", "1:1", "2:1"},
       0},
      {"both ways: the right side pays more",
       {"DEDED", "ABAAA", "EDEDE"},
       BOTH,
       {2, 2, 2, 2, 2},
       {},
       None,
       'A',
       3,
       5,
       {"2:1", "3:1", "4:1"},
       0},
      {"both ways: a tie goes left to right",
       {"ADEDB", "DADBD", "EDWDE"},
       BOTH,
       {1, 2, 3, 2, 1},
       {},
       None,
       'A',
       3,
       5,
       {"0:0", "1:1", "2:2"},
       0},
      {"the run's multipliers",
       {"DEDED", "CCCAB", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {{'C', 2}},
       None,
       'C',
       3,
       24,
       {"0:1", "1:1", "2:1"},
       0},
      {"a multiplier after the run does not count",
       {"DEDED", "AAACC", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {{'C', 2}},
       None,
       'A',
       3,
       5,
       {"0:1", "1:1", "2:1"},
       0},
      {"a wild's multiplier counts for the line symbol",
       {"DEDED", "AWABB", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {{'W', 3}},
       None,
       'A',
       3,
       15,
       {"0:1", "1:1", "2:1"},
       0},
      {"a symmetric line both ways in double precision",
       {"DEDED", "WWAWW", "EDEDE"},
       BOTH,
       {2, 2, 2, 2, 2},
       {{'W', 1.3f}},
       None,
       'A',
       5,
       20 * (w13 * w13 * w13 * w13),
       {"0:1", "1:1", "2:1", "3:1", "4:1"},
       0},
      {"a listener doubles a pay",
       {"DEDED", "AAABB", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       DoubleA,
       'A',
       3,
       10,
       {"0:1", "1:1", "2:1"},
       0},
      {"a listener drops a candidate",
       {"DEDED", "WVWSA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       ZeroW,
       'V',
       3,
       50,
       {"0:1", "1:1", "2:1"},
       0},
      {"a listener drops the only candidate",
       {"DEDED", "AAAAA", "EDEDE"},
       LTR,
       {2, 2, 2, 2, 2},
       {},
       ZeroA,
       '-',
       0,
       0,
       {},
       0},
      {"scatters pay from the window, on no line and unmultiplied",
       {"SDEDE", "EESDE", "DEDES"},
       LTR,
       {2, 2, 2, 2, 2},
       {{'S', 2}},
       None,
       '-',
       0,
       0,
       {},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    BuildWins();
    SetWindow(c.rows);
    for (const auto& [name, m] : c.multipliers) symbols->GetSymbolData(Id(name))->multiplier = m;
    SetLines({{c.order, c.line}});
    // The hook gets the amount by reference and runs for each candidate. For W V W with W set to
    // 0, V with 3 cells and 50 is left and wins. The lambda refers to this round's c, so every
    // case installs its own.
    listener->onLine = [&](int s, int, double& amount) {
      if (c.listener == DoubleA && s == Id('A')) amount *= 2;
      if ((c.listener == ZeroW && s == Id('W')) || (c.listener == ZeroA && s == Id('A'))) amount = 0;
    };
    reelset->CheckValidPaylines();
    const PaylineData& line = lines->configs[0].paylines[0];
    EXPECT_EQ(line.Active, c.symbol != '-');
    EXPECT_EQ(line.PayAmount, c.pay);
    if (c.symbol != '-') {
      EXPECT_EQ(line.SymbolID, Id(c.symbol));
      EXPECT_EQ(line.SymbolCount, c.count);
    }
    EXPECT_EQ(Marked(0), c.marks);
    EXPECT_EQ(symbols->GetSymbolData(Id('S'))->pays, c.scatterPay);
  }
}

TEST_F(WinEvaluationTest, HooksComeForEveryCandidateAndScatterInTheirOrder) {
  BuildWins();
  SetWindow({"SDEDE", "WVWSA", "EDEDS"});
  SetLines({{LTR, {2, 2, 2, 2, 2}}});
  // Both wild kinds are candidates with the full count of 3, in the order met. For a line the line
  // hook precedes the feature hook; for a scatter it is the other way round, after the lines. The
  // three S stand in three different rows, two of them off the line.
  reelset->CheckValidPaylines();
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"line W 3 50", "feature W 3 50", "line V 3 50", "feature V 3 50",
                                                       "feature S 3 5", "line S 3 5"}));
}

TEST_F(WinEvaluationTest, DisabledLinesKeepTheirRecordsAndMarksAreRenewed) {
  BuildWins();
  SetWindow({"AAAAA", "BBBDE", "EDEDE"});
  PaylineConfig& config = SetLines({{LTR, {1, 1, 1, 1, 1}}, {LTR, {2, 2, 2, 2, 2}}});
  // The amount of 7 is one no evaluation here would give: five As pay 20, so a changed value would
  // show that the disabled line was read.
  config.paylines[0].PayAmount = 7;
  config.paylines[0].Enabled = false;
  // A mark of an earlier evaluation outside the window: every strip cell is cleared.
  reelset->SetReelHeight(0, 6, false);
  for (int i = 0; i < 6; ++i) reelset->SetDirectReelItem(0, i, Id("BBEEDD"[i]), true, true);
  reelset->reels[0].symbols[4].validPaylines[9] = true;
  reelset->CheckValidPaylines();
  EXPECT_EQ(config.paylines[0].PayAmount, 7);
  EXPECT_FALSE(config.paylines[0].Active);
  EXPECT_EQ(config.paylines[1].PayAmount, 5);
  EXPECT_TRUE(reelset->reels[0].symbols[4].validPaylines.empty());
  EXPECT_EQ(Marked(0), Marks{});
}

TEST_F(WinEvaluationTest, WithoutAUsableConfigurationOnlyAWarning) {
  BuildWins();
  SetWindow({"AAAAA", "BBBDE", "EDEDE"});
  PaylineConfig& config = SetLines({{LTR, {1, 1, 1, 1, 1}}});
  config.paylines[0].PayAmount = 7;
  {
    platform::LogCapture log;
    // Four columns against five reels: the evaluation ends before any record is touched, so the 7
    // stays.
    config.SetReelCount(4);
    reelset->CheckValidPaylines();
    EXPECT_TRUE(log.Contains("Payline config doesn't match reelset")) << log.Text();
    EXPECT_EQ(lines->configs[0].paylines[0].PayAmount, 7);
  }
  {
    // An index outside the list answers no configuration instead of reading past it.
    platform::LogCapture log;
    // One configuration exists, so 1 is just past the end and -1 just before it. Both evaluation
    // calls warn once each, which makes the count 2.
    lines->activeConfig = 1;
    EXPECT_EQ(lines->CurrentConfig(), nullptr);
    reelset->CheckValidPaylines();
    reelset->ProcessPaylines();
    EXPECT_EQ(log.Count("Null payline config"), 2) << log.Text();
    lines->activeConfig = -1;
    EXPECT_EQ(lines->CurrentConfig(), nullptr);
    EXPECT_EQ(reelset->ForEachPaylineItem(0, false), 0);
  }
  EXPECT_EQ(lines->configs[0].paylines[0].PayAmount, 7);
}

TEST_F(WinEvaluationTest, LinesAreReadOnTheLandingWindowBeforeTheReelsLand) {
  BuildWins();
  SetWindow({"DEDED", "EAAED", "EDEDE"});
  // Reel 0 shows D, B, E now; with 3 cells still to travel it rests with
  // strip index 3 on top, showing A at row 1.
  reelset->SetReelHeight(0, 6, false);
  for (int i = 0; i < 6; ++i) reelset->SetDirectReelItem(0, i, Id("DBEAAC"[i]), true, true);
  ReelData& reel = reelset->reels[0];
  reel.startup = 0;
  reel.spin = 3;
  reel.spinState = SpinState_Spin;
  // Travel lowers the strip index: 0 - 3 wraps on six cells to 3, so rows 0 to 2 will show indices
  // 3, 4 and 5, A A C. Reading the cells on show instead would find B at row 1 and no run of A.
  ASSERT_EQ(reelset->TargetStartup(0), 3);
  SetLines({{LTR, {2, 2, 2, 2, 2}}});
  reelset->CheckValidPaylines();
  const PaylineData& line = lines->configs[0].paylines[0];
  EXPECT_EQ(line.SymbolID, Id('A'));
  EXPECT_EQ(line.PayAmount, 5);
  EXPECT_TRUE(reel.symbols[4].validPaylines.contains(0)) << "the cell that will rest at row 1";
  EXPECT_TRUE(reel.symbols[1].validPaylines.empty());
}

TEST_F(WinEvaluationTest, SpinStartClearsPaysButNotMarks) {
  BuildWins();
  SetWindow({"SDEDE", "AAABB", "DEDES"});
  SetLines({{LTR, {2, 2, 2, 2, 2}}});
  reelset->CheckValidPaylines();
  ASSERT_TRUE(lines->configs[0].paylines[0].Active);
  ASSERT_EQ(symbols->GetSymbolData(Id('S'))->pays, 2);
  // Filled by hand, as nothing was animated here, to prove that the spin start empties the record
  // of played sounds.
  ReelsetPaylines::alreadyAnimated[1] = true;
  // Active, PayAmount and the scatter's pays describe the finished spin and go at once. The marks
  // stay on the cells until CheckValidPaylines() renews them, so a mark alone does not prove a
  // current win.
  reelset->Spin(0, 10, true, false);
  EXPECT_FALSE(lines->configs[0].paylines[0].Active);
  EXPECT_EQ(lines->configs[0].paylines[0].PayAmount, 0);
  EXPECT_EQ(symbols->GetSymbolData(Id('S'))->pays, 0);
  EXPECT_TRUE(ReelsetPaylines::alreadyAnimated.empty());
  EXPECT_TRUE(reelset->reels[0].symbols[1].validPaylines.contains(0)) << "marks go with the next evaluation";
}

TEST_F(WinEvaluationTest, DynamicLinesFollowEveryPathOfMatchingSymbols) {
  BuildWins(3);
  SetWindow({"ABS", "WAA", "SWB"});
  PaylineConfig& config = SetLines({});
  config.SetDynamic(true);
  reelset->CheckValidPaylines();
  // From A on reel 0: through A or W on reel 1, then A; from W: any symbol,
  // then that symbol (or any again after a second W). Scatters never join.
  const std::vector<std::vector<int>> expected = {{1, 2, 2}, {1, 3, 2}, {2, 1, 3}, {2, 2, 2}, {2, 3, 2}, {2, 3, 3}};
  // The reels from top to bottom hold A W S, B A W and S A B. W in row 2 can take B in row 1 and
  // then needs the B in row 3, which gives {2, 1, 3}. Paths come out in row order, first reel
  // first, so the list can be compared by index.
  ASSERT_EQ(config.PaylineCount(), static_cast<int>(expected.size()));
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(config.paylines[k].elements, expected[k]);
    EXPECT_TRUE(config.paylines[k].Enabled);
    EXPECT_EQ(config.paylines[k].PayAmount, 5) << "three of A or of B";
  }
  EXPECT_EQ(config.paylines[2].SymbolID, Id('B'));
  // Built again from the window at every evaluation.
  SetWindow({"ABS", "DDD", "EEE"});
  reelset->CheckValidPaylines();
  ASSERT_EQ(config.PaylineCount(), 3);
  // A path that finds no matching symbol is kept with the rows it has, so a dynamic line can be
  // shorter than the reels and its size must be checked before reading a row.
  EXPECT_EQ(config.paylines[0].elements, (std::vector<int>{1})) << "nothing goes on from A";
  EXPECT_FALSE(config.paylines[0].Active);
  EXPECT_EQ(config.paylines[1].elements, (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(config.paylines[1].PayAmount, 3);
  EXPECT_EQ(config.paylines[2].elements, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(config.paylines[2].PayAmount, 1);
}

TEST_F(WinEvaluationTest, DynamicLinesTakeServerColoursTintedByTheLineMaterial) {
  BuildWins(3);
  SetWindow({"AAA", "BBB", "CCC"});
  PaylineConfig& config = SetLines({});
  config.SetDynamic(true);
  // Two colours for three lines, so at least one is used twice; which line gets which is left
  // open. The tint halves each channel: (1, 0, 0) becomes (0.5, 0, 0).
  config.fromServerColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
  platform::Material tint("Unlit");
  tint.SetColor({0.5f, 0.5f, 0.5f, 1});
  reelset->paylineLine = &tint;
  reelset->CheckValidPaylines();
  ASSERT_EQ(config.PaylineCount(), 3);
  for (const PaylineData& line : config.paylines)
    EXPECT_TRUE(line.color == (platform::Color{0.5f, 0, 0, 1}) || line.color == (platform::Color{0, 0.5f, 0, 1}));

  // Offline, without server colours, a random colour when asked for.
  config.fromServerColors.clear();
  reelset->useRandomPaylineColor = true;
  reelset->CheckValidPaylines();
  for (const PaylineData& line : config.paylines)
    for (float v : {line.color.r, line.color.g, line.color.b}) EXPECT_TRUE(v >= 0.1f && v <= 0.5f) << v;
}

TEST_F(WinEvaluationTest, OfflineCountsReportEachSymbolsLongestRun) {
  BuildWins();
  SetWindow({"BBAAA", "AAWCC", "DEDES"});
  PaylineConfig& config = SetLines({{LTR, {2, 2, 2, 2, 2}},
                                    {BOTH, {1, 1, 1, 1, 1}},
                                    {RTL, {3, 3, 2, 2, 2}},
                                    {LTR, {3, 1, 1, 1, 1}},
                                    {LTR, {2, 2, 2, 1, 1}}});
  config.paylines[4].Enabled = false;  // A would run 5 there
  // Line by line: A A W gives A 3; the both-ways line gives B 2 from the left and A 3 from the
  // right; right to left C C W gives C 3; D stops after 1. S is counted in the window. Each symbol
  // is reported once with its longest run, in id order.
  reelset->ProcessPaylines();
  EXPECT_EQ(listener->calls,
            (std::vector<std::string>{"symbol A 3", "symbol B 2", "symbol C 3", "symbol D 1", "symbol S 1"}));
}

TEST_F(WinEvaluationTest, ARowPastTheReelsIsNeverRead) {
  BuildWins();
  SetWindow({"DEDED", "AAAAA", "EDEDE"});
  SetLines({{LTR, {2, 2, 2, 2, 2, 2, 2}}, {RTL, {2, 2, 2}}});
  // The first line has seven rows for five reels and must stop at the fifth. The second has three,
  // but right to left begins at reel 4, where it has no row, so it is not read at all.
  reelset->CheckValidPaylines();
  EXPECT_EQ(lines->configs[0].paylines[0].SymbolCount, 5);
  EXPECT_FALSE(lines->configs[0].paylines[1].Active) << "right to left starts on a reel the line has no row for";
  EXPECT_EQ(reelset->ForEachPaylineItem(0, false), 5);
  EXPECT_EQ(reelset->ForEachPaylineItem(2, false), 0);
}

// ---- every stop of tiny strips against an oracle ------------------------------------------

/// The reading rules, written out on plain arrays as they are stated, not as
/// the code takes them: each line is read on the landing window (where each
/// reel will rest: its startup, less the whole cells of its remaining spin,
/// less one while it stands between cells), at the line's own rows, also
/// rows outside the window; per reading, symbol counts in the order first
/// recorded and a wild count; a symbol that is both wild and scatter is a
/// wild on a line and a scatter in the scatter count; pays come from the
/// paytable by count, 0 past its list. Both directions multiply in double
/// precision (the client's choice, so that a symmetric line never picks a
/// side by rounding).
struct Oracle {
  struct Symbol {
    char name = 0;
    bool wild = false, scatter = false;
    double multiplier = 1;
    std::vector<double> pays;  ///< for 1, 2, ... cells
  };
  std::vector<Symbol> table;            ///< by symbol id
  std::vector<std::string> strips;      ///< per reel, one symbol name per cell
  std::vector<int> startup, spinState;  ///< per reel
  std::vector<double> spin, offset;     ///< per reel
  int visibleRows = 3;

  int IdOf(char c) const {
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].name == c) return static_cast<int>(i);
    return -1;
  }
  // Strip index at the top once the reel rests. On five cells, startup 1 with spin 3.25 goes back
  // 3 cells: -2 % 5 is -2 in C++, and adding 5 gives 3. With offset 0.5 and spin 3.5 it goes back
  // 4, to 2. Only spinState 0 travels; in other states startup is the answer.
  int Target(int reel) const {
    const int n = static_cast<int>(strips[static_cast<std::size_t>(reel)].size());
    if (spinState[static_cast<std::size_t>(reel)] != 0) return startup[static_cast<std::size_t>(reel)];
    const long long back = (offset[static_cast<std::size_t>(reel)] != 0 ? 1 : 0) +
                           static_cast<long long>(std::trunc(spin[static_cast<std::size_t>(reel)]));
    return static_cast<int>(((startup[static_cast<std::size_t>(reel)] - back) % n + n) % n);
  }
  /// The strip index resting at a landing row (0 = top; any row, inside the window or not).
  int Index(int reel, int row) const {
    const int n = static_cast<int>(strips[static_cast<std::size_t>(reel)].size());
    return ((Target(reel) + row) % n + n) % n;
  }
  int SymbolAt(int reel, int row) const {
    return IdOf(strips[static_cast<std::size_t>(reel)][static_cast<std::size_t>(Index(reel, row))]);
  }
  // The pays list starts at one cell, so count 3 is entry 2. Count 0 and counts past the list pay
  // 0.
  double Pay(int id, int count) const {
    const std::vector<double>& pays = table[static_cast<std::size_t>(id)].pays;
    return count > 0 && static_cast<std::size_t>(count) <= pays.size() ? pays[static_cast<std::size_t>(count) - 1]
                                                                       : 0.0;
  }

  // The defaults stand for no win, so an unread direction can be compared with a read one.
  struct Reading {
    double pay = 0;
    int symbol = -1;
    int count = 0;
    std::vector<std::pair<int, int>> cells;  ///< (reel, strip index) of the run
  };

  /// One line (1-based rows per reel) read in one direction.
  Reading Read(const std::vector<int>& rows, bool leftToRight) const {
    const int reels = static_cast<int>(strips.size());
    std::vector<std::pair<int, int>> counts;  // (symbol, count), in the order first recorded
    // Finds a symbol's count or adds it with 0. A vector with a linear search keeps the order in
    // which symbols were met, which decides ties. The reference is good only until the next new
    // entry, so it is used at once.
    auto countOf = [&counts](int id) -> int& {
      for (auto& [s, n] : counts)
        if (s == id) return n;
      return counts.emplace_back(id, 0).second;
    };
    std::optional<int> lineSymbol;
    int wilds = 0;
    Reading out;
    double product = 1;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      // Right to left on three reels visits 2, 1, 0, yet rows stays indexed by the reel itself, so
      // the line's shape is not mirrored.
      const int reel = leftToRight ? static_cast<int>(j) : reels - 1 - static_cast<int>(j);
      const int row = rows[static_cast<std::size_t>(reel)] - 1;
      const int id = SymbolAt(reel, row);
      const Symbol& s = table[static_cast<std::size_t>(id)];
      // The run goes on with a wild, with the line symbol, or with the first plain symbol while
      // none is set. A scatter that is not wild ends it even after wilds: W W S stops at 2. X
      // passes here because its wild flag counts first.
      if ((!lineSymbol || id != *lineSymbol) && !s.wild && (lineSymbol || s.scatter)) break;
      out.cells.emplace_back(reel, Index(reel, row));
      product *= s.multiplier;
      // Until a line symbol is set, each wild counts under its own id. Afterwards only the line
      // symbol counts here, and wilds go to the common total below.
      if (!lineSymbol || id == *lineSymbol) ++countOf(id);
      if (s.wild) {
        ++wilds;
      } else if (!lineSymbol) {
        lineSymbol = id;
        // The first plain symbol ends the wilds' own candidacy: for W V A the counts of W and V
        // are dropped, A starts at 1 and the two wilds are added at the end, giving A 3.
        counts.clear();
        countOf(id) = 1;
      }
    }
    if (wilds > 0) {
      if (!lineSymbol) {
        // With wilds only, each kind met stands for all of them: W V W becomes W 3 and V 3, so the
        // better pay, or the first met, decides.
        for (auto& [id, n] : counts)
          if (table[static_cast<std::size_t>(id)].wild) n = wilds;
      } else {
        countOf(*lineSymbol) += wilds;
      }
    }
    double best = 0;
    for (const auto& [id, n] : counts) {
      const double p = Pay(id, n);
      // Strictly greater, so of two equal pays the one recorded first stays.
      if (p > best) {
        best = p;
        out.symbol = id;
        out.count = n;
      }
    }
    out.pay = product * best;
    // Cells were collected before the pay was known; an unpaid run has to lose them, or it would
    // be expected to leave marks.
    if (out.pay <= 0) {
      out.count = 0;
      out.cells.clear();
    }
    return out;
  }

  /// A scatter symbol's pay: its cells in the window of every reel.
  double ScatterPay(int id) const {
    // Unlike a line, this looks at the visible rows only and leaves the multiplier out.
    int cells = 0;
    for (int r = 0; r < static_cast<int>(strips.size()); ++r)
      for (int row = 0; row < visibleRows; ++row) cells += SymbolAt(r, row) == id;
    return Pay(id, cells);
  }
};

TEST_F(WinEvaluationTest, EveryStopOfThreeReelsOfFiveCellsMatchesTheOracle) {
  // Three reels of five cells: symbols A..E, wilds W and V, scatter S and X,
  // a wild that is also a scatter; some reels mid-spin; lines that read a
  // row below the window.
  Build([](platform::Json& scene) {
    Fields(scene, "SymbolManager")["symbols"].push_back(
        {{"name", "V"}, {"wildcard", true}, {"maxInstances", {1, 1, 1}}});
    Fields(scene, "SymbolManager")["symbols"].push_back(
        {{"name", "X"}, {"wildcard", true}, {"scatter", true}, {"maxInstances", {1, 1, 1}}});
    platform::Json paytable = Paytable();
    // X is appended to the paytable as it is to the symbols, so its pays stand at the id the
    // oracle reads them by.
    paytable["payouts"][0]["symbols"].push_back({{"pays", {0, 1, 4, 40, 80}}});  // X
    Fields(scene, "PayoutManager") = paytable;
    Fields(scene, "Reelset")["reels"] =
        platform::Json::array({{{"visibleSymbols", 3}}, {{"visibleSymbols", 3}}, {{"visibleSymbols", 3}}});
  });
  payouts = machine->GetComponent<PayoutManager>();
  lines = machine->GetComponent<PaylineManager>();
  reelset->UpdateLinks();
  const std::vector<std::pair<PaylineOrder, std::vector<int>>> defs = {
      {LTR, {1, 1, 1}}, {RTL, {2, 2, 2}}, {BOTH, {3, 3, 3}}, {BOTH, {1, 2, 3}},
      {LTR, {3, 2, 1}}, {RTL, {1, 3, 1}}, {BOTH, {4, 1, 4}}, {LTR, {2, 4, 2}}};
  SetLines(defs);
  symbols->GetSymbolData(Id('C'))->multiplier = 2;
  symbols->GetSymbolData(Id('W'))->multiplier = 1.5f;
  symbols->GetSymbolData(Id('X'))->multiplier = 1.3f;

  Oracle oracle;
  for (int id = 0; id < symbols->SymbolCount(); ++id) {
    const SymbolData* d = symbols->GetSymbolData(id);
    // Read after the multipliers are set, so the oracle has the same 2, 1.5 and 1.3f, the last
    // widened to double without being rounded to 1.3.
    oracle.table.push_back({d->name()[0], d->wildcard, d->scatter, static_cast<double>(d->multiplier),
                            payouts->payouts[0].symbols[static_cast<std::size_t>(id)].pays});
  }
  // The table is the scene's; its flags are checked here so the oracle's reading cannot drift from them.
  ASSERT_TRUE(oracle.table[static_cast<std::size_t>(Id('X'))].wild &&
              oracle.table[static_cast<std::size_t>(Id('X'))].scatter);
  ASSERT_TRUE(oracle.table[static_cast<std::size_t>(Id('S'))].scatter &&
              !oracle.table[static_cast<std::size_t>(Id('S'))].wild);

  platform::LogCapture quiet;  // counts past a pays list are logged every time
  const std::string pool = "AABBCDWVSSX";
  int wins = 0, allWild = 0, rightSide = 0, midSpin = 0, belowWindow = 0, wildScatterRuns = 0;
  // A fixed seed makes the strips repeatable, so a failure can be run again and the minimum counts
  // at the end hold.
  platform::Random::Seed(77);
  for (int set = 0; set < 24; ++set) {
    oracle.strips.assign(3, std::string());
    for (std::string& strip : oracle.strips)
      for (int i = 0; i < 5; ++i)
        strip += pool[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(pool.size())))];
    for (int r = 0; r < 3; ++r) {
      reelset->SetReelHeight(r, 5, false);
      for (int i = 0; i < 5; ++i)
        reelset->SetDirectReelItem(r, i, Id(oracle.strips[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)]),
                                   true, true);
    }
    for (int stops = 0; stops < 125; ++stops) {
      // Reads stops as three digits to base 5: 38 gives 3, 2 and 1. All 5 * 5 * 5 = 125 stops of
      // the set come up once.
      const int stop[3] = {stops % 5, stops / 5 % 5, stops / 25};
      oracle.startup.assign(3, 0);
      oracle.spinState.assign(3, 0);
      oracle.spin.assign(3, 0);
      oracle.offset.assign(3, 0);
      for (int r = 0; r < 3; ++r) {
        ReelData& reel = reelset->reels[static_cast<std::size_t>(r)];
        // Every other stop, reels 1 and 2 are still on their way: the window they land on is read.
        const bool moving = stops % 2 == 1 && r > 0;
        reel.startup = stop[r];
        reel.spinState = moving ? SpinState_Spin : SpinState_Bounce;
        // Reel 1 travels 3.25 and reel 2 travels 3.5 with half a cell of offset, so they rest 3
        // and 4 cells back. On five cells neither lands on the index it started from, so the
        // landing window is not the one on show.
        reel.spin = moving ? 3.0f + 0.25f * static_cast<float>(r) : 0.0f;
        reel.offset = moving && r == 2 ? 0.5f : 0.0f;
        oracle.startup[static_cast<std::size_t>(r)] = reel.startup;
        oracle.spinState[static_cast<std::size_t>(r)] = reel.spinState;
        oracle.spin[static_cast<std::size_t>(r)] = reel.spin;
        oracle.offset[static_cast<std::size_t>(r)] = reel.offset;
        midSpin += moving && oracle.Target(r) != reel.startup;
      }
      std::string window;
      for (int row = 0; row < 4; ++row)
        for (int r = 0; r < 3; ++r)
          window += oracle.strips[static_cast<std::size_t>(r)][static_cast<std::size_t>(oracle.Index(r, row))];
      SCOPED_TRACE(window);
      reelset->CheckValidPaylines();
      std::map<std::pair<int, int>, std::set<int>> expectedMarks;  // (reel, strip index) -> lines
      for (std::size_t k = 0; k < defs.size(); ++k) {
        const auto& [order, rows] = defs[k];
        const Oracle::Reading left = order != RTL ? oracle.Read(rows, true) : Oracle::Reading{};
        const Oracle::Reading right = order != LTR ? oracle.Read(rows, false) : Oracle::Reading{};
        // A direction the line does not use keeps pay 0. With >= an equal pay goes to the left
        // reading, which is also the rule for a symmetric line.
        const Oracle::Reading& won = left.pay >= right.pay ? left : right;
        const PaylineData& line = lines->configs[0].paylines[k];
        // Compared within a few units in the last place, since the order of the multiplications
        // may differ between the two sides.
        ASSERT_DOUBLE_EQ(line.PayAmount, won.pay) << "line " << k;
        ASSERT_EQ(line.Active, won.pay > 0) << "line " << k;
        if (won.pay <= 0) continue;
        ++wins;
        allWild += oracle.table[static_cast<std::size_t>(won.symbol)].wild;
        rightSide += left.pay < right.pay;
        belowWindow += std::find(rows.begin(), rows.end(), 4) != rows.end();
        for (const auto& [reel, index] : won.cells)
          wildScatterRuns += oracle.strips[static_cast<std::size_t>(reel)][static_cast<std::size_t>(index)] == 'X';
        ASSERT_EQ(line.SymbolID, won.symbol) << "line " << k;
        ASSERT_EQ(line.SymbolCount, won.count) << "line " << k;
        for (const auto& cell : won.cells) expectedMarks[cell].insert(static_cast<int>(k));
      }
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 5; ++i) {
          std::set<int> marks;
          for (const auto& [k, on] :
               reelset->reels[static_cast<std::size_t>(r)].symbols[static_cast<std::size_t>(i)].validPaylines)
            marks.insert(k);
          // Looking up a cell without wins adds an empty set, so a mark left over from the
          // previous stop also fails here.
          ASSERT_EQ(marks, expectedMarks[std::make_pair(r, i)]) << "reel " << r << " index " << i;
        }
      for (int id = 0; id < symbols->SymbolCount(); ++id) {
        if (!oracle.table[static_cast<std::size_t>(id)].scatter) continue;
        ASSERT_EQ(symbols->GetSymbolData(id)->pays, oracle.ScatterPay(id))
            << oracle.table[static_cast<std::size_t>(id)].name;
      }
    }
  }
  // The strips reached every kind of outcome.
  EXPECT_GT(wins, 500);
  // These minimums guard against a test that passes because little happened: 24 sets of 125 stops
  // and 8 lines make 24000 comparisons, and a new seed, pool or line list could leave a kind of
  // outcome out. midSpin counts reels, 2 on each of 62 odd stops per set, 2976 in all.
  EXPECT_GT(allWild, 10);
  EXPECT_GT(rightSide, 50);
  EXPECT_GT(midSpin, 500);
  EXPECT_GT(belowWindow, 50);
  EXPECT_GT(wildScatterRuns, 50);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
