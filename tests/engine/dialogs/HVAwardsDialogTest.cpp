/*
 * Checks the awards dialog and its rows without a server or a real game. The fixture replaces the
 * dialog's static source with functions that read its own members, so a test steers the dialog by
 * changing pending, listed, board and awards and then running frames. The dialog waits while
 * pending is true, then shows the board and looks each cell up by name. The row tests at the end
 * need no dialog: they build a bare HVAwardsItem and call UpdateAwardItem directly.
 */
#include "engine/dialogs/HVAwardsDialog.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/dialogs/HVAwardsItem.h"
#include "engine/dialogs/HVBusyCursor.h"
#include "engine/dialogs/HVGenericAwardItem.h"
#include "platform/core/Log.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Sprite.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::Dialogs::testing {
namespace {

using platform::GameObject;

// Differs from the white of a won award, so a cell that the dialog has recoloured can be told from
// one it left alone.
const platform::Color kGrey{0.5f, 0.5f, 0.5f, 1};

class AwardsDialogTest : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    HVAwardsDialog::source = {};
    // The functions capture this and read the members at call time, so a test can still change a
    // value after the dialog is open.
    HVAwardsDialog::source.pending = [this] { return pending; };
    HVAwardsDialog::source.board = [this] { return board; };
    HVAwardsDialog::source.listed = [this] { return listed; };
    // The lookup is exact and does not trim. A cell named " Spins100 " finds its award only if the
    // dialog strips the blanks before it asks.
    HVAwardsDialog::source.find = [this](const std::string& key) -> std::optional<HVAwardsDialog::Award> {
      const auto it = awards.find(key);
      if (it == awards.end()) return std::nullopt;
      return it->second;
    };
  }
  void TearDown() override {
    // The source is static and outlives the fixture; left in place, its functions would hold a
    // dangling this in the next test.
    HVAwardsDialog::source = {};
    DialogsTest::TearDown();
  }

  /// A board as a game's screens hold it: a scroll view, a grid, one greyed,
  /// locked cell per name (blanks kept).
  GameObject* MakeBoard(std::initializer_list<const char*> cells) {
    GameObject* root = GameObject::Create("Board");
    GameObject* view = GameObject::Create("Scroll");
    view->SetParent(root);
    view->AddComponent<platform::ScrollView>();
    GameObject* grid = GameObject::Create("Grid");
    grid->SetParent(view);
    // Starts as false so that the later check on the filled board proves that the dialog turned it
    // on.
    grid->AddComponent<platform::Grid>()->hideInactive = false;
    for (const char* name : cells) {
      GameObject* cell = GameObject::Create(name);
      cell->SetParent(grid);
      cell->AddComponent<HVGenericAwardItem>();
      GameObject* text = GameObject::Create("Name");
      text->SetParent(cell);
      text->AddComponent<platform::Label>()->color = kGrey;
      GameObject* icon = GameObject::Create("Icon");
      icon->SetParent(cell);
      icon->AddComponent<platform::Sprite>()->color = kGrey;
      GameObject* lock = GameObject::Create("awardLock");
      lock->SetParent(cell);
    }
    root->SetActive(false);  // a template, never awake
    return root;
  }

  static HVAwardsDialog* Open() { return HVComponent::GetInstance<HVAwardsDialog>(true); }
  // The name is used as it stands, blanks included, and the board must already be there because
  // the result of Board() is not checked.
  static GameObject* Cell(HVAwardsDialog& d, const char* name) { return d.Board()->FindChild(std::string("Scroll/Grid/") + name); }
  // Passing false only asks for an existing cursor. Creating one here would make the check for its
  // absence fail each time.
  static bool Busy() { return HVComponent::GetInstance<HVBusyCursor>(false) != nullptr; }

  bool pending = false;
  bool listed = true;
  GameObject* board = nullptr;
  std::map<std::string, HVAwardsDialog::Award> awards;
};

TEST_F(AwardsDialogTest, WhileTheListLoadsTheCursorIsBusyThenTheBoardShowsEachAwardAsWonLockedOrHidden) {
  // One cell for each outcome: a won award with a padded name, a known award not yet won, and a
  // name that the awards map lacks.
  board = MakeBoard({" Spins100 ", "Feature1", "Retired"});
  awards = {{"Spins100", {"Spins100", true, 500}}, {"Feature1", {"Feature1", false, 1000}}};
  pending = true;
  platform::LogCapture log;
  HVAwardsDialog* dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Several frames, to show that the dialog keeps waiting and does not give up or fill itself
  // early.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(Busy());
  EXPECT_EQ(dialog->Board(), nullptr);

  pending = false;
  Frame();
  Frame();
  EXPECT_FALSE(Busy());
  ASSERT_TRUE(dialog->Filled());
  ASSERT_NE(dialog->Board(), nullptr);
  EXPECT_EQ(dialog->Board()->Parent(), dialog->GetGameObject().FindChild("GameContentContainer"));
  const auto* drag = dialog->GetGameObject().GetComponent<platform::DragScrollView>();
  ASSERT_NE(drag, nullptr);
  // Dragging on the dialog has to move the board's own scroll view, which exists only after the
  // board has been placed, so the dialog makes this link while filling.
  EXPECT_EQ(drag->scrollView.Get(), dialog->Board()->FindChild("Scroll")->GetComponent<platform::ScrollView>());

  // Won (its name padded with blanks on the board): white, unlocked.
  GameObject* won = Cell(*dialog, " Spins100 ");
  EXPECT_EQ(won->FindChild("Name")->GetComponent<platform::Label>()->color, (platform::Color{1, 1, 1, 1}));
  EXPECT_EQ(won->FindChild("Icon")->GetComponent<platform::Sprite>()->color, (platform::Color{1, 1, 1, 1}));
  EXPECT_FALSE(won->FindChild("awardLock")->ActiveSelf());
  // Not yet won: as the template draws it.
  GameObject* open = Cell(*dialog, "Feature1");
  EXPECT_TRUE(open->ActiveSelf());
  EXPECT_EQ(open->FindChild("Name")->GetComponent<platform::Label>()->color, kGrey);
  EXPECT_TRUE(open->FindChild("awardLock")->ActiveSelf());
  // Unknown: hidden, logged, and the grid closes the gap.
  EXPECT_FALSE(Cell(*dialog, "Retired")->ActiveSelf());
  EXPECT_TRUE(log.Contains("inexistent award Retired"));
  const auto* grid = dialog->Board()->FindChild("Scroll/Grid")->GetComponent<platform::Grid>();
  EXPECT_TRUE(grid->hideInactive);
  // Three cells less the hidden one. With hideInactive still false, the hidden cell would keep its
  // place in the grid.
  EXPECT_EQ(grid->GetChildList().size(), 2u);
}

TEST_F(AwardsDialogTest, WithoutABoardOrAListTheDialogStaysEmptyAndDropsTheBusyCursor) {
  const struct {
    const char* what;
    bool hasBoard, listed;
  } cases[] = {{"no board", false, true}, {"no list", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share one test body, so the engine and the source are set up again by hand. SetUp
    // leaves the fixture's members alone, which is why board, listed and pending are assigned anew
    // below, after the reset that ends the earlier board.
    Reset();
    SetUp();
    board = c.hasBoard ? MakeBoard({"Spins100"}) : nullptr;
    listed = c.listed;
    pending = true;
    HVAwardsDialog* dialog = Open();
    Frame();
    EXPECT_TRUE(Busy());
    pending = false;
    Frame();
    Frame();
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(dialog->Filled());
    EXPECT_EQ(dialog->Board() != nullptr, c.hasBoard);
    if (c.hasBoard) {  // the board shows as its template draws it: no record was looked up
      // The awards map is empty here, so a lookup would have found nothing and hidden the cell. A
      // visible cell proves that the missing list stopped the dialog before that.
      EXPECT_TRUE(Cell(*dialog, "Spins100")->ActiveSelf());
      EXPECT_TRUE(Cell(*dialog, "Spins100")->FindChild("awardLock")->ActiveSelf());
    }
  }
}

// ---- a game-skinned row ----------------------------------------------------------

GameObject* MakeRow() {
  // Builds the children that a row is expected to have under these exact names. Icon gets a
  // sprite, Prefab and the two Back objects stay bare, and the other four get labels.
  GameObject* row = GameObject::Create("Row");
  row->AddComponent<HVAwardsItem>();
  for (const char* name : {"Icon", "Prefab", "Label1", "Label2", "Coins", "CoinsBack", "Stars", "StarsBack"}) {
    GameObject* child = GameObject::Create(name);
    child->SetParent(row);
    if (std::string(name) == "Icon")
      child->AddComponent<platform::Sprite>();
    else if (std::string(name) != "Prefab" && !std::string(name).ends_with("Back"))
      child->AddComponent<platform::Label>();
  }
  return row;
}

// Needs a child with a label on it; Icon, Prefab and the Back objects have none.
std::string Text(GameObject* row, const char* child) {
  return row->FindChild(child)->GetComponent<platform::Label>()->Text();
}

// Negative amounts count as zero. The texts of hidden amounts are not compared, so the "" in those
// cases is only a filler.
TEST_F(AwardsDialogTest, ARowShowsItsTextsAndHidesCoinsAndStarsOfZero) {
  const struct {
    double coins;
    int stars;
    bool coinsShown, starsShown;
    const char* coinsText;
  } cases[] = {{0, 0, false, false, ""}, {12500, 3, true, true, "12,500"}, {-5, -1, false, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    GameObject* row = MakeRow();
    auto* item = row->GetComponent<HVAwardsItem>();
    item->UpdateAwardItem("Big Spender", nullptr, nullptr, "", c.coins, c.stars, "Bet 1,000 in one spin", true);
    EXPECT_EQ(Text(row, "Label1"), "Big Spender");
    EXPECT_EQ(Text(row, "Label2"), "Bet 1,000 in one spin");
    EXPECT_EQ(row->FindChild("Coins")->ActiveSelf(), c.coinsShown);
    EXPECT_EQ(row->FindChild("CoinsBack")->ActiveSelf(), c.coinsShown);
    EXPECT_EQ(row->FindChild("Stars")->ActiveSelf(), c.starsShown);
    EXPECT_EQ(row->FindChild("StarsBack")->ActiveSelf(), c.starsShown);
    if (c.coinsShown) {
      EXPECT_EQ(Text(row, "Coins"), c.coinsText);
    }
    if (c.starsShown) {
      EXPECT_EQ(Text(row, "Stars"), std::to_string(c.stars));
    }
    // Takes the last argument of the call, whether or not coins and stars are shown.
    EXPECT_TRUE(item->won);
  }
}

TEST_F(AwardsDialogTest, ARowsIconComesFromItsAtlasElseACopyOfTheListsChild) {
  GameObject* list = GameObject::Create("AwardList");
  GameObject* trophy = GameObject::Create("trophy");
  trophy->SetParent(list);

  // From the atlas, which wins over the list.
  GameObject* row = MakeRow();
  auto* atlas = GameObject::Create("Atlas")->AddComponent<platform::Atlas>();
  // The list has no child called "star", so falling through to it would miss. The empty Prefab
  // below shows that the atlas alone was used.
  row->GetComponent<HVAwardsItem>()->UpdateAwardItem("A", atlas, list, "star", 0, 0, "", false);
  const auto* icon = row->FindChild("Icon")->GetComponent<platform::Sprite>();
  EXPECT_EQ(icon->atlas.Get(), atlas);
  EXPECT_EQ(icon->spriteName, "star");
  EXPECT_EQ(row->FindChild("Prefab")->GetTransform().ChildCount(), 0);

  // A copy of the list's child under "Prefab".
  row = MakeRow();
  row->GetComponent<HVAwardsItem>()->UpdateAwardItem("B", nullptr, list, "trophy", 0, 0, "", false);
  ASSERT_EQ(row->FindChild("Prefab")->GetTransform().ChildCount(), 1);
  // Compares addresses: the child must be a new object, so that the list keeps its trophy for
  // other rows.
  EXPECT_NE(&row->FindChild("Prefab")->GetTransform().GetChild(0)->GetGameObject(), trophy);

  // An empty name or a child the list lacks: logged, no icon.
  const struct {
    const char* sprite;
    const char* logged;
  } misses[] = {{"", "Empty sprite name:C"}, {"crown", "Award prefab not found: crown"}};
  for (const auto& m : misses) {
    SCOPED_TRACE(m.logged);
    // A new capture for each case, so the message of the first cannot satisfy the second. An empty
    // name is reported with the award's name, a missing child with the sprite's.
    platform::LogCapture log;
    row = MakeRow();
    row->GetComponent<HVAwardsItem>()->UpdateAwardItem("C", nullptr, list, m.sprite, 0, 0, "", false);
    EXPECT_TRUE(log.Contains(m.logged));
    EXPECT_EQ(row->FindChild("Prefab")->GetTransform().ChildCount(), 0);
  }
}

}  // namespace
}  // namespace HVEngine::Dialogs::testing
