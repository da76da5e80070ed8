// Payline configurations: the session's payline table, line and reel counts,
// authoring; and the server's matches copied onto lines and cells.
#include "engine/network/HVNetworkSession.h"
#include "platform/core/Log.h"
#include "tests/engine/reelsets/WinFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

using Marks = std::set<std::string>;

// Helpers that stand in for the server: one fills the session's payline table, the others write a
// spin's matches as JSON and hand them to the reelset. Neither changes a line by itself; that
// takes a scene build or UpdateFromServer for the table, and ProcessCurrentMatches for the
// matches.
class PaylinesTest : public WinTestBase {
 protected:
  // Entry i gets the key and name "payline" + (i + 1), so the first value is "payline1". The table
  // is a static of the session and not part of the scene, so it can be set before the machine
  // exists.
  static void ServerTable(const std::vector<std::string>& values) {
    Network::ServerPaylinesData table;
    for (std::size_t i = 0; i < values.size(); ++i) {
      Network::ServerPaylineData& entry = table["payline" + std::to_string(i + 1)];
      entry.name = "payline" + std::to_string(i + 1);
      entry.value = values[i];
    }
    Network::HVNetworkSession::server_paylines = table;
  }

  /// A fixed server-driven configuration of `count` lines on row 1.
  PaylineConfig& ServerConfig(int count) {
    // The returned reference points into the manager's list, so a test sees changes made by the
    // import directly in it.
    PaylineConfig& config = SetLines({});
    config.fromServer = true;
    config.SetPaylineCount(count);
    return config;
  }

  /// The spin's matches from the answer's JSON.
  void Matches(const std::string& json) {
    // Read through the same JSON reader types as a real answer, so malformed text fails here with
    // the reader's message. The matches are only stored; nothing is imported until
    // ProcessCurrentMatches.
    Network::SSMatchDataSet set;
    platform::JsonError err;
    const std::optional<platform::Json> doc = platform::ParseJsonText(json);
    ASSERT_TRUE(doc && platform::ReadJson(*doc, set, err)) << err.Text();
    reelset->currentPaylineMatches = set;
  }

  // Gives one member without outer braces, such as "line1": {"symbols_location": "0:1", "matches":
  // {"match-A": {"match_mask": "1", "coins": "10"}}}, so that several can be joined with commas.
  // Locations are reel:row from 0, and the symbol's name follows the dash in the entry's key.
  static std::string Match(const std::string& key, const std::string& locations, const std::string& mask,
                           const std::string& entry = "match-A", const std::string& coins = "10") {
    return "\"" + key + "\": {\"symbols_location\": \"" + locations + "\", \"matches\": {\"" + entry +
           "\": {\"match_mask\": \"" + mask + "\", \"coins\": \"" + coins + "\"}}}";
  }
};

// ---- the session's payline table ---------------------------------------------------------

TEST_F(PaylinesTest, TheServerTableBecomesTheLinesAtCreation) {
  // Twenty lines with two odd ones among them: values[1] has fewer parts than the five reels,
  // values[2] has one more.
  std::vector<std::string> values(20, "0,1,2,1,0");
  values[1] = "1,1,1";
  values[2] = "0,1,2,1,0,2";
  // Must come before Build, because the lines are rebuilt from the table while the scene is being
  // created.
  ServerTable(values);
  Build([](platform::Json& scene) {
    Fields(scene, "PaylineManager") = {
        {"activeConfig", 1},
        {"configs",
         {{{"name", "Fixed"}, {"reels", 5}, {"paylines", {{{"elements", {3, 3, 3, 3, 3}}}}}},
          {{"name", "Server"},
           {"reels", 5},
           {"fromServer", true},
           {"fromServerColors", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}},
           {"paylines", {{{"order", "Payline_BothWays"}, {"elements", {2, 2, 2, 2, 2}}}}}}}}};
  });
  const PaylineManager* manager = machine->GetComponent<PaylineManager>();
  const PaylineConfig& server = manager->configs[1];
  ASSERT_EQ(server.PaylineCount(), 20);
  // The table counts rows from 0 and the lines from 1, so "0,1,2,1,0" becomes 1, 2, 3, 2, 1.
  EXPECT_EQ(server.paylines[0].elements, (std::vector<int>{1, 2, 3, 2, 1}));
  EXPECT_EQ(server.paylines[1].elements, (std::vector<int>{2, 2, 2, 1, 1})) << "missing parts stay on row 1";
  EXPECT_EQ(server.paylines[2].elements, (std::vector<int>{1, 2, 3, 2, 1})) << "a sixth part is ignored";
  EXPECT_EQ(server.paylines[0].order, Payline_LeftToRight) << "the authored line was cleared";
  const platform::Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(server.paylines[static_cast<std::size_t>(i)].color, colours[i % 3]) << i;
  for (const PaylineData& line : server.paylines) EXPECT_TRUE(line.Enabled);
  EXPECT_EQ(manager->configs[0].paylines[0].elements, (std::vector<int>{3, 3, 3, 3, 3})) << "not a server config";
}

TEST_F(PaylinesTest, ARowThatIsNotAWholeNumberEndsTheRebuildThere) {
  BuildWins();
  PaylineConfig& config = ServerConfig(2);
  // Three entries for a configuration of two lines, so the count also has to grow. The last entry
  // would give rows of 2 if it were read; staying on row 1 shows that the rebuild stopped at "x".
  ServerTable({"2,2,2,2,2", "0,x,1,1,1", "1,1,1,1,1"});
  platform::LogCapture log;
  lines->UpdateFromServer();
  EXPECT_TRUE(log.Contains("Invalid payline row \"x\"")) << log.Text();
  ASSERT_EQ(config.PaylineCount(), 3);
  EXPECT_EQ(config.paylines[0].elements, (std::vector<int>{3, 3, 3, 3, 3}));
  EXPECT_EQ(config.paylines[1].elements, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(config.paylines[2].elements, (std::vector<int>{1, 1, 1, 1, 1})) << "not read";

  // A configuration index outside the list: no configuration is current,
  // nothing is rebuilt and no line's result is cleared.
  config.paylines[0].Active = true;
  // Active and PayAmount are set by hand as markers: ClearWins on this configuration would reset
  // them, and the table set next would turn its first line from row 3 to row 1.
  config.paylines[0].PayAmount = 7;
  ServerTable({"0,0,0,0,0"});
  // There is one configuration, so 1 is the first index past the end; 4 and -1 lie further out on
  // either side.
  for (int outside : {4, -1, 1}) {
    SCOPED_TRACE(outside);
    lines->activeConfig = outside;
    EXPECT_EQ(lines->CurrentConfig(), nullptr);
    EXPECT_EQ(lines->GetPaylineConfig(outside), nullptr);
    lines->UpdateFromServer();
    lines->ClearWins();
    ASSERT_EQ(config.PaylineCount(), 3);
    EXPECT_EQ(config.paylines[0].elements, (std::vector<int>{3, 3, 3, 3, 3})) << "not rebuilt";
    EXPECT_TRUE(config.paylines[0].Active) << "not cleared";
    EXPECT_EQ(config.paylines[0].PayAmount, 7);
  }
  // The same call with a valid index does clear the line, which shows that the index was what held
  // it back above.
  lines->activeConfig = 0;
  lines->ClearWins();
  EXPECT_FALSE(config.paylines[0].Active) << "the current one is";
}

TEST_F(PaylinesTest, LineAndReelCounts) {
  BuildWins();
  PaylineConfig& config = SetLines({{Payline_LeftToRight, {2, 2, 2, 2, 2}},
                                    {Payline_LeftToRight, {1, 2, 3, 2, 1}},
                                    {Payline_RightToLeft, {3, 3, 3, 3, 3}}});
  // Growing keeps the three authored lines and appends new ones on row 1.
  config.SetPaylineCount(5);
  ASSERT_EQ(config.PaylineCount(), 5);
  EXPECT_EQ(config.paylines[3].elements, (std::vector<int>{1, 1, 1, 1, 1}));
  EXPECT_EQ(config.paylines[4].color, (platform::Color{1, 1, 1, 1})) << "not a server config: white";
  // Shrinking drops lines from the end, so the authored third line is the last again.
  config.SetPaylineCount(3);
  EXPECT_EQ(config.paylines.back().elements, (std::vector<int>{3, 3, 3, 3, 3}));
  // An added reel gets the element 0, which is no row, since rows count from 1; it is not filled
  // with row 1 as a new line is.
  config.SetReelCount(6);
  EXPECT_EQ(config.paylines[1].elements, (std::vector<int>{1, 2, 3, 2, 1, 0}));
  config.SetDynamic(true);
  EXPECT_EQ(config.PaylineCount(), 0) << "becoming dynamic clears the lines";
  // With no lines left there is nothing to resize, but the count itself must still change, as it
  // decides how many elements later lines have.
  config.SetReelCount(4);
  EXPECT_EQ(config.ReelCount(), 4);
  EXPECT_EQ(config.GetPaylineData(0), nullptr);

  // From here on the configurations are reached by index, since adding to the list can move its
  // elements and leave the reference above dangling.
  lines->AddPaylineConfig("Extra");
  EXPECT_EQ(lines->configs.back().ReelCount(), 5) << "made for the reelset's reels";
  lines->configs[0].SetDynamic(false);
  // Four elements, to match the reel count set to 4 above.
  lines->configs[0].AddPayline({Payline_BothWays, {2, 2, 2, 2}});
  lines->configs[0].paylines[0].Enabled = false;
  lines->DuplicateConfig(0);
  ASSERT_EQ(lines->ConfigCount(), 3);
  EXPECT_EQ(lines->configs[2].paylines[0].order, Payline_BothWays);
  EXPECT_TRUE(lines->configs[2].paylines[0].Enabled) << "Enabled is not copied";
  // The removed configuration is both the active one and the last, so the index must step back to
  // 1 to stay inside the list.
  lines->activeConfig = 2;
  lines->RemovePaylineConfig(2);
  EXPECT_EQ(lines->activeConfig, 1);
}

// ---- server matches -------------------------------------------------------------------------

TEST_F(PaylinesTest, AMatchMakesItsLineWinOnTheServersCells) {
  BuildWins();
  SetWindow({"DEDED", "AAABC", "EDEDE"});
  PaylineConfig& config = ServerConfig(20);
  // A mark and pays of the last spin go first.
  reelset->reels[4].symbols[0].validPaylines[7] = true;
  symbols->GetSymbolData(Id('S'))->pays = 9;
  symbols->GetSymbolData(Id('S'))->forceAnimation = true;
  // "line3" is index 2. All five locations set rows, giving 2, 2, 2, 1, 3, but the mask 1,1,1,0,0
  // marks only the first three cells and makes the symbol count 3.
  Matches("{\"paylines\": {" + Match("line3", "0:1,1:1,2:1,3:0,4:2", "1,1,1,0,0", "match-A", "12.5") + "}}");
  reelset->ProcessCurrentMatches();
  const PaylineData& line = config.paylines[2];
  EXPECT_TRUE(line.Active);
  EXPECT_TRUE(line.Enabled);
  EXPECT_EQ(line.PayAmount, 12.5);
  EXPECT_EQ(line.SymbolID, Id('A'));
  EXPECT_EQ(line.SymbolCount, 3);
  EXPECT_EQ(line.elements, (std::vector<int>{2, 2, 2, 1, 3})) << "every location sets its reel's row";
  EXPECT_EQ(Marked(2), (Marks{"0:1", "1:1", "2:1"}));
  // The mark was on a cell that this match does not win, so it can only have gone through the
  // clearing at the start of the import.
  EXPECT_TRUE(reelset->reels[4].symbols[0].validPaylines.empty());
  EXPECT_EQ(symbols->GetSymbolData(Id('S'))->pays, 0);
  EXPECT_FALSE(symbols->GetSymbolData(Id('S'))->forceAnimation);
  EXPECT_EQ(listener->calls, (std::vector<std::string>{"symbol A 3"}));
}

// The line number is read from the fifth character of the key on, so "line2" and "lin_2" both mean
// index 1. Their coins add up to 10 + 2.5, while symbol and count are those of the later match.
// Matches run in the order of the text: sorted by key, "lin_2" would come first. A dynamic
// configuration ignores the number and gets one new line per match.
TEST_F(PaylinesTest, ImportCases) {
  const struct Case {
    const char* what;
    bool dynamic;
    std::string matches;
    int lineCount;
    int line;
    // A fixed line keeps row 1 on reels that no location names. A dynamic line repeats its last
    // row there: "0:2,1:2" becomes 3, 3, 3, 3, 3.
    std::vector<int> elements;
    double pay;
    int symbol;  // -1 unknown
    int count;
    // Cells marked by any of the lines, as reel:row, since a case may win on more than one line.
    Marks marks;
    std::vector<std::string> calls;
  } cases[] = {
      {"a line number past the lines grows the configuration",
       false,
       Match("line25", "0:0,1:0,2:0", "1,1,1"),
       25,
       24,
       {1, 1, 1, 1, 1},
       10,
       0,
       3,
       {"0:0", "1:0", "2:0"},
       {"symbol A 3"}},
      {"two matches of one line add up",
       false,
       Match("line2", "0:0,1:0,2:0", "1,1,1") + ", " + Match("lin_2", "0:2,1:2,2:2", "1,1,0", "x-B", "2.5"),
       20,
       1,
       {3, 3, 3, 1, 1},
       12.5,
       1,
       2,
       {"0:0", "1:0", "2:0", "0:2", "1:2"},
       {"symbol A 3", "symbol B 2"}},
      {"an unknown symbol still marks and counts",
       false,
       Match("line1", "0:1,1:1", "1,1", "m-Nope"),
       20,
       0,
       {2, 2, 1, 1, 1},
       10,
       -1,
       2,
       {"0:1", "1:1"},
       {"symbol -1 2"}},
      {"no entry without a dash names no symbol",
       false,
       Match("line1", "0:1,1:1", "1,1", "nodash"),
       20,
       0,
       {2, 2, 1, 1, 1},
       10,
       -1,
       2,
       {"0:1", "1:1"},
       {"symbol -1 2"}},
      {"an empty matches map: active, nothing else",
       false,
       "\"line4\": {\"symbols_location\": \"0:2\", \"matches\": {}}",
       20,
       3,
       {1, 1, 1, 1, 1},
       0,
       0,
       0,
       {},
       {}},
      {"dynamic: three reels of five, padded",
       true,
       Match("anything", "0:2,1:1,2:0", "1,1,1"),
       1,
       0,
       {3, 2, 1, 1, 1},
       10,
       0,
       3,
       {"0:2", "1:1", "2:0"},
       {"symbol A 3"}},
      {"dynamic: padded with the last row",
       true,
       Match("x", "0:2,1:2", "1,1") + ", " + Match("y", "0:0", "1"),
       2,
       0,
       {3, 3, 3, 3, 3},
       10,
       0,
       2,
       {"0:2", "1:2", "0:0"},
       {"symbol A 2", "symbol A 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    // A new store in memory for each case, set before the machine is built, so that nothing saved
    // in one case reaches the next.
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    BuildWins();
    SetWindow({"DEDED", "AAABC", "EDEDE"});
    PaylineConfig& config = ServerConfig(20);
    // Becoming dynamic clears the 20 lines just made, so the line count afterwards is the number
    // of matches.
    if (c.dynamic) config.SetDynamic(true);
    Matches("{\"paylines\": {" + c.matches + "}}");
    reelset->ProcessCurrentMatches();
    ASSERT_EQ(config.PaylineCount(), c.lineCount);
    const PaylineData& line = config.paylines[static_cast<std::size_t>(c.line)];
    EXPECT_TRUE(line.Active);
    EXPECT_TRUE(line.Enabled);
    EXPECT_EQ(line.elements, c.elements);
    EXPECT_EQ(line.PayAmount, c.pay);
    EXPECT_EQ(line.SymbolID, c.symbol);
    EXPECT_EQ(line.SymbolCount, c.count);
    Marks marks;
    for (int k = 0; k < config.PaylineCount(); ++k)
      for (const std::string& m : Marked(k)) marks.insert(m);
    EXPECT_EQ(marks, c.marks);
    EXPECT_EQ(listener->calls, c.calls);
    if (c.lineCount == 25) {
      for (int k = 20; k < 24; ++k) {
        EXPECT_FALSE(config.paylines[static_cast<std::size_t>(k)].Active) << k;
        EXPECT_TRUE(config.paylines[static_cast<std::size_t>(k)].Enabled) << k;
        EXPECT_EQ(config.paylines[static_cast<std::size_t>(k)].elements, (std::vector<int>{1, 1, 1, 1, 1})) << k;
      }
    }
  }
}

// A bad key discards its whole match and leaves the line untouched. A bad location loses only
// itself: "0:1,11,2:1" still marks reels 0 and 2 and counts 2. Surplus mask entries have no
// location to mark and are dropped.
TEST_F(PaylinesTest, MalformedMatchesAreSkippedWithAnError) {
  const struct Case {
    const char* what;
    std::string match;
    const char* logged;
    int count;  // of line 1 (index 0), -1: untouched
    Marks marks;
  } cases[] = {
      {"a key shorter than five characters", Match("ln1", "0:1", "1"), "Invalid payline key \"ln1\"", -1, {}},
      {"a line number that is not a number", Match("lineX", "0:1", "1"), "Invalid payline key \"lineX\"", -1, {}},
      {"a line number below 1", Match("line0", "0:1", "1"), "Invalid payline key \"line0\"", -1, {}},
      {"a line number beyond any game", Match("line99999999", "0:1", "1"), "Invalid payline key", -1, {}},
      {"a location without a colon",
       Match("line1", "0:1,11,2:1", "1,1,1"),
       "Invalid location \"11\"",
       2,
       {"0:1", "2:1"}},
      {"a location that is not numeric",
       Match("line1", "0:1,a:1,2:b", "1,1,1"),
       "Invalid location \"a:1\"",
       1,
       {"0:1"}},
      {"a negative row", Match("line1", "0:1,1:-1", "1,1"), "Invalid location \"1:-1\"", 1, {"0:1"}},
      {"a reel past the last", Match("line1", "0:1,9:1", "1,1"), "Location \"9:1\" names no reel", 1, {"0:1"}},
      {"a mask longer than the locations",
       Match("line1", "0:1,1:1", "1,1,1"),
       "is longer than the locations",
       2,
       {"0:1", "1:1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    BuildWins();
    SetWindow({"DEDED", "AAABC", "EDEDE"});
    PaylineConfig& config = ServerConfig(20);
    // A good match after the bad one is still imported.
    Matches("{\"paylines\": {" + c.match + ", " + Match("line5", "0:0", "1") + "}}");
    platform::LogCapture log;
    reelset->ProcessCurrentMatches();
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    // Still 20 lines: a rejected number such as 99999999 must not make the configuration grow
    // before it is refused.
    EXPECT_EQ(config.PaylineCount(), 20);
    if (c.count < 0) {
      EXPECT_FALSE(config.paylines[0].Active);
    } else {
      EXPECT_EQ(config.paylines[0].SymbolCount, c.count);
      EXPECT_EQ(Marked(0), c.marks);
    }
    // The good match comes second in the text, so it wins only if the error before it did not end
    // the import.
    EXPECT_TRUE(config.paylines[4].Active);
    EXPECT_EQ(Marked(4), (Marks{"0:0"}));
  }
}

TEST_F(PaylinesTest, WithoutMatchesOrConfigurationNothingIsImported) {
  BuildWins();
  SetWindow({"DEDED", "AAABC", "EDEDE"});
  PaylineConfig& config = ServerConfig(20);
  // A mark left over from an earlier spin. An import clears such marks first, so finding it
  // afterwards shows that the call returned before clearing.
  reelset->reels[0].symbols[1].validPaylines[3] = true;
  reelset->ProcessCurrentMatches();
  EXPECT_TRUE(reelset->reels[0].symbols[1].validPaylines.contains(3)) << "no matches: nothing happens";
  Matches("{\"paylines\": {" + Match("line1", "0:1", "1") + "}}");
  // There are matches this time, but the index lies outside the list, so no configuration is
  // current and the import logs the error instead of writing to a line.
  lines->activeConfig = 3;
  platform::LogCapture log;
  reelset->ProcessCurrentMatches();
  EXPECT_TRUE(log.Contains("Null payline config")) << log.Text();
  EXPECT_FALSE(config.paylines[0].Active);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
