/*
 * Checks how the symbol table answers lookups and how edits to its records reach the reels. Each
 * test calls Build() first, because the fixture's pointers are used straight after it. Refills are
 * seen through a marker: Mark() sets every reel's startup to 1 and a refill puts it back to 0, so
 * Refilled() tells something only about the changes made since the latest Mark().
 */
#include "engine/reelsets/SymbolManager.h"

#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class SymbolManagerTest : public ReelsetTestBase {
 protected:
  /// Whether the reels were filled anew since the mark (a refill starts every reel at 0).
  void Mark() {
    for (ReelData& r : reelset->reels) r.startup = 1;
  }
  bool Refilled() const { return reelset->reels[0].startup == 0; }
};

TEST_F(SymbolManagerTest, LookupsByIdAndName) {
  ASSERT_TRUE(Build());
  const struct {
    int id;
    bool found;
  } ids[] = {{-1, false}, {0, true}, {7, true}, {8, false}};
  for (const auto& c : ids) EXPECT_EQ(symbols->GetSymbolData(c.id) != nullptr, c.found) << c.id;
  const struct {
    const char* name;
    int id;
  } names[] = {{"A", 0}, {"T", 7}, {"", -1}, {"Q", -1}, {"a", -1}};
  for (const auto& c : names) EXPECT_EQ(symbols->GetSymbolID(c.name), c.id) << c.name;
  symbols->GetSymbolData(2)->Setname("");
  EXPECT_EQ(symbols->GetSymbolID("C"), -1);
  EXPECT_EQ(symbols->GetSymbolData("C"), nullptr);
  // Lookups follow a rename at once and the id stays the same, so no name index may go stale.
  symbols->GetSymbolData(2)->Setname("Z");
  EXPECT_EQ(symbols->GetSymbolID("Z"), 2);
}

TEST_F(SymbolManagerTest, TheAnimationSoundComesFromTheSceneAndTravelsWithCopies) {
  ASSERT_TRUE(Build());
  const SymbolData* scatter = symbols->GetSymbolData("S");
  ASSERT_NE(scatter, nullptr);
  ASSERT_TRUE(scatter->animSound);
  EXPECT_EQ(scatter->animSound->name, "ScatterHit");
  EXPECT_FLOAT_EQ(scatter->animSound->length, 1.5f);
  EXPECT_FALSE(symbols->GetSymbolData("A")->animSound) << "none unless the scene gives one";
  const SymbolData copy = *scatter;
  EXPECT_EQ(copy.animSound, scatter->animSound);
}

TEST_F(SymbolManagerTest, CountChangesSizeRecordsAndRefill) {
  ASSERT_TRUE(Build());
  Mark();
  symbols->SetSymbolCount(10);
  EXPECT_TRUE(Refilled());
  const SymbolData* added = symbols->GetSymbolData(9);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->owner, symbols);
  EXPECT_EQ(added->maxInstances, (std::vector<int>{10, 10, 10, 10, 10}));
  // Reels without an entry, 7 and -1 here, answer 0 instead of reading outside the five limits.
  EXPECT_EQ(added->GetMaxInstances(7), 0);
  EXPECT_EQ(added->GetMaxInstances(-1), 0);
  symbols->SetSymbolCount(3);
  EXPECT_EQ(symbols->SymbolCount(), 3);
  EXPECT_EQ(symbols->GetSymbolID("D"), -1);
  // Ids are positions: removing A at 0 moves B from 1 to 0, so an id kept across a removal names
  // another symbol.
  symbols->RemoveSymbolData(0);
  EXPECT_EQ(symbols->GetSymbolID("B"), 0);
}

TEST_F(SymbolManagerTest, MaxInstancesChangesRefillOnlyWhenTheyChange) {
  ASSERT_TRUE(Build());
  SymbolData* a = symbols->GetSymbolData(0);
  // The steps share one record, so each expected list builds on the step before.
  const struct {
    int id, value;
    bool all, refill;
    std::vector<int> after;
  } steps[] = {
      {1, 4, false, false, {4, 4, 4, 4, 4}},  // unchanged value
      {9, 1, false, false, {4, 4, 4, 4, 4}},  // beyond the list
      {1, 2, false, true, {4, 2, 4, 4, 4}},  {0, 2, true, true, {2, 2, 2, 2, 2}},
      {0, 2, true, true, {2, 2, 2, 2, 2}},  // with all it always refills
  };
  for (const auto& s : steps) {
    Mark();
    a->SetMaxInstances(s.id, s.value, s.all, true);
    EXPECT_EQ(Refilled(), s.refill) << s.id << " " << s.value;
    EXPECT_EQ(a->maxInstances, s.after);
  }
  a->maxInstances.clear();
  a->SyncMaxInstances(3);
  EXPECT_EQ(a->maxInstances, (std::vector<int>{10, 10, 10}));
  // Growing fills the new places with the first entry, hence 6 at indices 3 and 4, while an
  // emptied list falls back to 10. Shrinking cuts from the end.
  a->maxInstances[0] = 6;
  a->SyncMaxInstances(5);
  EXPECT_EQ(a->maxInstances, (std::vector<int>{6, 10, 10, 6, 6}));
  a->SyncMaxInstances(1);
  EXPECT_EQ(a->maxInstances, std::vector<int>{6});
}

TEST_F(SymbolManagerTest, SizeChangeRefillsAndWinsClear) {
  ASSERT_TRUE(Build());
  Mark();
  symbols->GetSymbolData(7)->SetSize(2);
  EXPECT_FALSE(Refilled());
  symbols->GetSymbolData(7)->SetSize(3);
  EXPECT_TRUE(Refilled());
  symbols->GetSymbolData(6)->pays = 50;
  // The spin start clears the pay of 50; the unknown id 42 also answers 0.
  reelset->Spin(0, 10, true, false);
  EXPECT_EQ(reelset->GetSymbolPayInfo(6), 0);
  EXPECT_EQ(reelset->GetSymbolPayInfo(42), 0);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
