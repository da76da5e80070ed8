/*
 * Copies the reels' symbols into ReelsetContent's text entries with Get and writes them back with
 * Set. The tests check the round trip, the two spellings of an entry, and what is logged for cells
 * and entries that name no symbol.
 */
#include "engine/reelsets/ReelsetContent.h"

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class ReelsetContentTest : public ReelsetTestBase {
 protected:
  ReelsetContent* AddContent() {
    Build();
    return machine->AddComponent<ReelsetContent>();
  }
  std::vector<int> Ids(int r) const {
    std::vector<int> ids;
    for (const ReelSymbol& c : reelset->reels[static_cast<std::size_t>(r)].symbols) ids.push_back(c.symbolID);
    return ids;
  }
};

TEST_F(ReelsetContentTest, SnapshotAtCreationRestoresTheSameStrips) {
  ReelsetContent* content = AddContent();
  ASSERT_EQ(content->content.size(), 5u);
  std::vector<std::vector<int>> before;
  for (int r = 0; r < 5; ++r) {
    reelset->reels[static_cast<std::size_t>(r)].startup = r;
    before.push_back(Ids(r));
  }
  content->Get();
  reelset->RandomizeReels();
  // The starts are put back before Set, so the strips it writes can be compared index by index
  // with those saved.
  for (int r = 0; r < 5; ++r) reelset->reels[static_cast<std::size_t>(r)].startup = r;
  content->Set();
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Ids(r), before[static_cast<std::size_t>(r)]) << "reel " << r;
}

TEST_F(ReelsetContentTest, EntriesAreNamesOrDecimalIds) {
  ReelsetContent* content = AddContent();
  symbols->GetSymbolData(4)->Setname("");
  content->content = {{"A", "1", "T", "T", "4", "Q", "-1", "8", "2.0", ""}};
  for (ReelData& r : reelset->reels) r.startup = 0;
  platform::LogCapture log;
  content->Set();
  // Only the first four cells are pinned here. Cell 4 is checked next, and the five after it,
  // whose entries name no symbol, may hold anything.
  EXPECT_EQ(Ids(0), (std::vector<int>{0, 1, 7, 7, Ids(0)[4], Ids(0)[5], Ids(0)[6], Ids(0)[7], Ids(0)[8], Ids(0)[9]}));
  EXPECT_EQ(Ids(0)[4], 4);
  EXPECT_EQ(log.Count("Invalid symbol: 0, "), 5) << log.Text();
  content->Get();
  EXPECT_EQ(content->content[0][4], "4") << "a symbol without a name is written as its id";
}

TEST_F(ReelsetContentTest, EmptyCellsAreReportedAndLeftOut) {
  ReelsetContent* content = AddContent();
  reelset->reels[1].startup = 0;
  reelset->reels[1].symbols[3].symbolID = -1;
  platform::LogCapture log;
  content->Get();
  EXPECT_TRUE(log.Contains("Error getting symbol data:1, 3, -1"));
  // Ten cells less the empty one; the entries after the gap move up by one place.
  EXPECT_EQ(content->content[1].size(), 9u);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
