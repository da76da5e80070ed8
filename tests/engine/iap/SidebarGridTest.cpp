// The sidebar tile's place in the side bar's grid: named after its priority,
// placeholders for the further cells it spans, and the grid closing up one
// frame after a tile goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "engine/iap/HVSidebarBundle.h"
#include "engine/iap/HVSpecialOffer.h"
#include "platform/ui/Label.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::IAP {
using Dialogs::testing::DialogsTest;
namespace {

// The grid sorts its cells by name and sets them 100 apart, so a tile's place follows from the
// name it gives itself. The tests read name and height back together through Cells().
class SidebarGrid : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    bar = platform::GameObject::Create("SideBar");
    bar->SetTag("BUNDLE_CONTAINER");
    grid = bar->AddComponent<platform::Grid>();
    grid->arrangement = platform::Grid::Arrangement::Vertical;
    grid->sorting = platform::Grid::Sorting::Alphabetic;
    grid->cellHeight = 100;
  }
  // Fills in a template and instantiates it under the bar, so that priority, size and
  // manualReposition are set before the tile's first frame. Returns null when no instance was
  // made.
  HVSidebarBundle* Tile(const std::string& name, int priority, int size, bool manual = false) {
    platform::GameObject* templ = platform::GameObject::CreateTemplate(name);
    auto* t = templ->AddComponent<HVSidebarBundle>();
    t->priority = priority;
    t->size = size;
    t->manualReposition = manual;
    platform::GameObject* made = HVComponent::InstantiatePrefab(templ, bar);
    return made ? made->GetComponent<HVSidebarBundle>() : nullptr;
  }
  /// The grid's cells top down: name and y.
  std::vector<std::string> Cells() const {
    std::vector<std::string> out;
    for (const platform::Transform* t : grid->GetChildList())
      out.push_back(t->GetGameObject().Name() + "@" + std::to_string(static_cast<int>(t->LocalPosition().y)));
    return out;
  }
  platform::GameObject* bar = nullptr;
  platform::Grid* grid = nullptr;
};

TEST_F(SidebarGrid, TilesSortByPriorityAndHoldTheCellsTheySpan) {
  // The tile of priority 7 is made first, yet "002_" sorts before "007_". Size 3 means the tile's
  // own cell and two placeholders; as "007_Bundle" begins their names too, they sort straight
  // after it.
  HVSidebarBundle* bundle = Tile("Bundle", 7, 3);
  HVSidebarBundle* offer = Tile("Offer", 2, 1);
  ASSERT_TRUE(bundle && offer);
  Frame();
  EXPECT_EQ(Cells(), (std::vector<std::string>{"002_Offer@0", "007_Bundle@-100", "007_Bundle_Dummy_1@-200",
                                               "007_Bundle_Dummy_2@-300"}));
  bundle->ActivateElements();  // again, as the offer's activation sends it: changes nothing
  bundle->GetGameObject().SendMessage("ActivateElements");
  // Doing the work twice would show here as 007_007_Bundle, and below as four placeholders.
  EXPECT_EQ(bundle->GetGameObject().Name(), "007_Bundle");
  EXPECT_EQ(bundle->dummies.size(), 2u);

  offer->Release();
  // By the first frame the tile is gone; by the second the grid is laid out again, with the bundle
  // moved up from -100 to 0.
  Frame();
  Frame();
  EXPECT_EQ(Cells(), (std::vector<std::string>{"007_Bundle@0", "007_Bundle_Dummy_1@-100", "007_Bundle_Dummy_2@-200"}))
      << "closed up one frame after it went";
  bundle->Release();
  Frame();
  EXPECT_TRUE(Cells().empty()) << "its placeholders go with it";
}

TEST_F(SidebarGrid, AManuallyPlacedTileTakesItsPlaceWhenItsElementsAreActivated) {
  HVSidebarBundle* tile = Tile("Spin", 12, 2, true);
  Frame();
  EXPECT_EQ(tile->GetGameObject().Name(), "Spin");
  EXPECT_TRUE(tile->dummies.empty());
  tile->GetGameObject().SendMessage("ActivateElements");
  // No frame runs between the message and this reading, so the prefix, the placeholder and the
  // layout must all come from the message itself.
  EXPECT_EQ(Cells(), (std::vector<std::string>{"012_Spin@0", "012_Spin_Dummy_1@-100"})) << "placed at once";
  // The number is padded to three digits, a longer one is kept whole, and a minus sign does not
  // count as a digit.
  EXPECT_EQ(HVSidebarBundle::PlaceName(1234, "Big"), "1234_Big");
  EXPECT_EQ(HVSidebarBundle::PlaceName(-5, "Neg"), "-005_Neg");
}

TEST_F(SidebarGrid, AnOfferOnTheTilePlacesItAtItsActivationAndTheCountdownEndsIt) {
  // The lobby, where the offer may show.
  platform::SceneManager::RegisterScene(HVSharedData::LobbyScene, platform::Json::parse(R"({"objects": []})"));
  platform::SceneManager::LoadScene(HVSharedData::LobbyScene);
  Frame();
  // The bar from SetUp was made before the scene load, so the test builds another and points the
  // fixture's grid at it, since Cells() reads that.
  bar = platform::GameObject::Create("SideBar");
  grid = bar->AddComponent<platform::Grid>();
  grid->arrangement = platform::Grid::Arrangement::Vertical;
  grid->sorting = platform::Grid::Sorting::Alphabetic;
  grid->cellHeight = 100;
  platform::GameObject* templ = platform::GameObject::CreateTemplate("Deal");
  auto* t = templ->AddComponent<HVSidebarBundle>();
  t->priority = 3;
  t->size = 2;
  t->manualReposition = true;
  t->timerLabel = platform::GameObject::Create("Timer", templ)->AddComponent<platform::Label>();
  templ->AddComponent<HVSpecialOffer>();
  platform::GameObject* made = HVComponent::InstantiatePrefab(templ, bar);
  auto* tile = made->GetComponent<HVSidebarBundle>();
  // Times are in microseconds, so this is 3.5 s from now: still running at the check after 1.2 s,
  // over by the one after 4.2 s.
  tile->expire_time = Now() + 3'500'000;
  // Reads null once the tile is gone, when the plain pointer must no longer be followed.
  const platform::Handle<HVSidebarBundle> handle(tile);
  EXPECT_EQ(made->Name(), "Deal");
  Seconds(1.2);
  ASSERT_TRUE(made->GetComponent<HVSpecialOffer>()->isActive);
  EXPECT_EQ(Cells(), (std::vector<std::string>{"003_Deal@0", "003_Deal_Dummy_1@-100"}));
  // The last digit is left out, as the second shown depends on the frame.
  EXPECT_EQ(made->FindChild("Timer")->GetComponent<platform::Label>()->Text().substr(0, 7), "00:00:0");
  Seconds(3);
  EXPECT_FALSE(handle.Get()) << "released at its end";
  Frame();
  EXPECT_TRUE(Cells().empty());
}

}  // namespace
}  // namespace HVEngine::IAP
