/*
 * Checks that a pooled material copy matches its template again when handed out anew, and that
 * reel cells hold copies instead of the template. One test drives a pool directly, the other goes
 * through the reelset's cell writes and its pool. Both find a released copy by drawing from the
 * same template until its pointer comes back, in at most 32 draws.
 */
#include "engine/reelsets/MaterialPool.h"

#include <vector>

#include "platform/media/Material.h"
#include "tests/engine/reelsets/ReelsetFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {

class MaterialPoolTest : public ReelsetTestBase {
 protected:
  static platform::Material Template(int queue) {
    platform::Material m("Sprites/Sheet", "template");
    m.SetRenderQueue(queue);
    m.SetColor({0.2f, 0.4f, 0.6f, 1});
    m.SetMainTextureOffset({0.25f, 0.5f});
    m.SetMainTextureScale({0.5f, 0.25f});
    m.SetPassCount(3);
    return m;
  }
};

TEST_F(MaterialPoolTest, CopiesComeBackInStepWithTheirTemplate) {
  platform::Material source = Template(3000);
  MaterialPool pool;
  platform::Material* copy = pool.Get(&source);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &source);
  EXPECT_EQ(pool.SourceOf(copy), &source);
  copy->SetRenderQueue(3007);  // a holder's depth
  copy->SetColor({1, 0, 0, 0.5f});
  copy->SetPass(0);
  pool.Release(copy);

  // Changed while the copy lies in the pool, so the values checked below can only come from the
  // template as it is at the later Get.
  source.SetRenderQueue(3100);
  source.SetMainTextureOffset({0.75f, 0});
  // First in, first out: the 31 copies of the first batch come before this one.
  std::vector<platform::Material*> taken;
  while (taken.size() < 32 && (taken.empty() || taken.back() != copy)) taken.push_back(pool.Get(&source));
  for (platform::Material* m : taken) pool.Release(m);  // handed-out copies die only when given back
  platform::Material* again = taken.back();
  ASSERT_EQ(again, copy);
  EXPECT_EQ(again->RenderQueue(), 3100);
  EXPECT_EQ(again->GetColor().r, 0.2f);
  EXPECT_EQ(again->MainTextureOffset().x, 0.75f);
  EXPECT_EQ(again->MainTextureScale().y, 0.25f);
  // The template has three passes, 0 to 2. The holder's pass 0 is gone and the copy is back on the
  // last one.
  EXPECT_EQ(again->Pass(), 2);
  EXPECT_EQ(pool.Get(nullptr), nullptr);
}

TEST_F(MaterialPoolTest, CellsTakeTheirOwnCopies) {
  ASSERT_TRUE(Build());
  platform::Material a = Template(3000), b = Template(2000);
  symbols->GetSymbolData(0)->Setmaterial(&a);
  symbols->GetSymbolData(0)->depth = 5;
  symbols->GetSymbolData(1)->Setmaterial(&b);
  reelset->SetDirectReelItem(3, 4, 0, true, true);
  ReelSymbol& cell = reelset->reels[3].symbols[4];
  ASSERT_NE(cell.material, nullptr);
  EXPECT_NE(cell.material, &a);
  // The template's queue 3000 plus the symbol's depth 5. The depth goes on the cell's copy, not on
  // the template.
  EXPECT_EQ(cell.material->RenderQueue(), 3005);
  EXPECT_EQ(cell.material->Name(), "3, 4, A");
  platform::Material* held = cell.material;
  // Writing another symbol makes the cell give back its copy of `a` and take one of `b`; `held`
  // keeps the old pointer for the search below.
  reelset->SetDirectReelItem(3, 4, 1, false, true);
  EXPECT_EQ(reelset->materialPool->SourceOf(cell.material), &b);
  reelset->SetDirectReelItem(3, 5, 7, false, true);  // T: its hidden cell holds none
  EXPECT_EQ(reelset->reels[3].symbols[6].material, nullptr);
  // The copy given back is handed out again, without the depth.
  std::vector<platform::Material*> taken;
  while (taken.size() < 32 && (taken.empty() || taken.back() != held)) taken.push_back(reelset->materialPool->Get(&a));
  for (platform::Material* m : taken) reelset->materialPool->Release(m);
  ASSERT_EQ(taken.back(), held);
  EXPECT_EQ(held->RenderQueue(), 3000);
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
