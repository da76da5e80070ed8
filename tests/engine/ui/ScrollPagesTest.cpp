// Page ticks and arrow buttons over a list 2,500 units long (from 0 to
// 2,500) in a window 1,000 wide whose clip region starts at x = 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UIScrollviewMove.h"
#include "engine/ui/UIScrollviewPages.h"
#include "platform/core/Core.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SpringPanel.h"
#include "platform/ui/UICamera.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;

// Builds a horizontal list of five cards in a clipped scroll view, with page ticks below it, and
// checks how ticks and arrows relate to the list's position. The list moves left as the user goes
// right, so page 1 corresponds to a local x of -1,000. Tests change the content or the position,
// run a fixed step so that the ticks are recomputed, and read them back as a short string. Taps
// start a spring movement that has to finish before positions are compared.
class ScrollPages : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    ui = GameObject::Create("UI");
    ui->AddComponent<platform::Camera>();
    ui->AddComponent<platform::UICamera>();
    list = GameObject::Create("List", ui);
    panel = list->AddComponent<platform::Panel>();
    panel->clipping = platform::Clipping::SoftClip;
    // The region is given by centre and size: centre 500 and width 1,000 span x from 0 to 1,000.
    // With the softness at 0 no margin enters the sums in the tests.
    panel->baseClipRegion = {500, 0, 1000, 200};
    panel->clipSoftness = {0, 0};
    view = list->AddComponent<platform::ScrollView>();
    for (int i = 0; i < 5; ++i) AddCard();

    pagesObject = GameObject::Create("Pages", ui);
    pagesObject->GetTransform().SetLocalPosition({0, -200, 0});
    GameObject* tick = GameObject::Create("tick", pagesObject);
    tick->AddComponent<platform::Collider>();
    GameObject::Create("On", tick);
    GameObject::Create("Off", tick);
    GameObject* back = GameObject::Create("background", pagesObject);
    back->AddComponent<platform::Sprite>();
    // The fractional scale shows that the page component keeps a whole number as the original
    // size: 40.7 becomes 40.
    back->GetTransform().SetLocalScale({40.7f, 12, 1});
    pages = pagesObject->AddComponent<UIScrollviewPages>();
    pages->container = view;
    pages->tickSize = 30;
    tick->AddComponent<UIPagesTick>()->owner = pages;
    tick->SetActive(false);  // the template
    Begin();
  }
  /// A frame without a fixed step: what was made since the last one starts.
  static void Begin() { platform::Engine::Tick(0.001); }
  void TearDown() override { platform::Engine::Reset(); }

  GameObject* AddCard() {
    // The position follows from the number of cards made so far, hidden ones included. Card 0
    // covers 0 to 500 and card 4 covers 2,000 to 2,500, so there are no gaps.
    const int i = static_cast<int>(cards.size());
    GameObject* card = GameObject::Create("Card" + std::to_string(i), list);
    card->GetTransform().SetLocalPosition({250.0f + 500.0f * static_cast<float>(i), 0, 0});
    card->AddComponent<platform::Widget>()->width = 500;
    cards.push_back(card);
    return card;
  }
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  /// Tick names in order, the lit one in brackets.
  std::string Ticks() const {
    std::string out;
    for (const auto& h : pages->ticks) {
      const GameObject* t = h.Get();
      // The entries are handles, and one whose object has been destroyed gives null and is
      // skipped.
      if (!t) continue;
      const bool on = t->FindChild("On")->ActiveSelf();
      // Each tick must show exactly one of its two faces; this is checked whenever the string is
      // built.
      EXPECT_NE(on, t->FindChild("Off")->ActiveSelf());
      out += on ? "[" + t->Name() + "]" : t->Name();
    }
    return out;
  }
  float TickX(int i) const { return pages->ticks[static_cast<std::size_t>(i)]->GetTransform().LocalPosition().x; }
  // Waits until the spring switches itself off, then runs a step so that ticks and arrows see the
  // final position. A failed ASSERT leaves only this helper, not the calling test.
  void Glide() {
    auto* spring = list->GetComponent<platform::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    ASSERT_TRUE(platform::Engine::RunUntil([&] { return !spring->Enabled(); }, 2000));
    Step();
  }

  GameObject* ui = nullptr;
  GameObject* list = nullptr;
  platform::Panel* panel = nullptr;
  platform::ScrollView* view = nullptr;
  // gtest makes a new fixture object for each test, so this starts empty and the numbering begins
  // at 0. The engine owns the cards.
  std::vector<GameObject*> cards;
  GameObject* pagesObject = nullptr;
  UIScrollviewPages* pages = nullptr;
};

TEST_F(ScrollPages, ATickPerPageCentredWithTheBackgroundGrownAndTheViewsPageLit) {
  // 2,500 units in a window of 1,000 are two and a half pages, rounded up to three ticks. Spaced
  // 30 apart and centred they sit at -30, 0 and 30.
  Step();
  EXPECT_EQ(Ticks(), "[0]12");
  EXPECT_FLOAT_EQ(TickX(0), -30);
  EXPECT_FLOAT_EQ(TickX(1), 0);
  EXPECT_FLOAT_EQ(TickX(2), 30);
  EXPECT_EQ(pages->backOriginalSize, 40);
  // 40 plus the two gaps of 30 between three ticks gives 100. Only the width grows; the height
  // keeps its 12.
  EXPECT_FLOAT_EQ(pagesObject->FindChild("background")->GetTransform().LocalScale().x, 100);
  EXPECT_FLOAT_EQ(pagesObject->FindChild("background")->GetTransform().LocalScale().y, 12);
  list->GetTransform().SetLocalPosition({-1000, 0, 0});
  Step();
  EXPECT_EQ(Ticks(), "0[1]2");
  list->GetTransform().SetLocalPosition({400, 0, 0});  // dragged past the start
  Step();
  // At 400 the position would stand for a page before the first, so it is held at page 0.
  EXPECT_EQ(Ticks(), "[0]12");
}

TEST_F(ScrollPages, TicksFollowTheContentAsItGrowsAndShrinks) {
  Step();
  // An exact multiple must not round up to an extra, empty page.
  AddCard();  // 3,000: exactly three pages
  Step();
  EXPECT_EQ(Ticks(), "[0]12");
  GameObject* last = AddCard();
  Step();
  EXPECT_EQ(Ticks(), "[0]123");
  // A handle turns empty when its object is destroyed, so it can be tested afterwards where a raw
  // pointer could not.
  const platform::Handle<GameObject> added = pages->ticks.back();
  last->SetActive(false);
  Step();
  EXPECT_EQ(Ticks(), "[0]12");
  EXPECT_FALSE(added) << "the fourth tick is destroyed";
  // With the last card already hidden, cards 4 and 5 remain and cover 2,000 to 3,000.
  for (int i = 0; i < 4; ++i) cards[static_cast<std::size_t>(i)]->SetActive(false);  // 1,000: one page
  Step();
  EXPECT_EQ(Ticks(), "[0]");
  EXPECT_FLOAT_EQ(TickX(0), 0);
}

TEST_F(ScrollPages, AViewUnderOneUnitOrNoContentHasNoTicksAndNothingToLight) {
  Step();
  panel->baseClipRegion.z = 0.5f;  // truncated to 0
  Step();
  EXPECT_TRUE(pages->ticks.empty());
  EXPECT_FLOAT_EQ(pagesObject->FindChild("background")->GetTransform().LocalScale().x, 40);
  list->GetTransform().SetLocalPosition({-700, 0, 0});
  Step();  // moving with no ticks lights nothing
  // The width is restored first, so that the second half tests missing content alone.
  panel->baseClipRegion.z = 1000;
  for (GameObject* c : cards) c->SetActive(false);
  Step();
  EXPECT_TRUE(pages->ticks.empty());
}

TEST_F(ScrollPages, ATappedTickGlidesToItsPageClampedToTheContentsEnd) {
  Step();
  ASSERT_TRUE(platform::Input::Tap(*pages->ticks[1]));
  Glide();
  EXPECT_FLOAT_EQ(list->GetTransform().LocalPosition().x, -1000);
  EXPECT_EQ(Ticks(), "0[1]2");
  platform::Input::Tap(*pages->ticks[2]);
  Glide();
  // Page 2 would start at 2,000: the content's end meets the window's end instead.
  EXPECT_FLOAT_EQ(list->GetTransform().LocalPosition().x, -1500);
  EXPECT_FLOAT_EQ(view->GetViewBounds().max.x, 2500);
  // The target page is read from the tick's name, so a name that is no number must start no
  // movement.
  pages->ticks[0]->SetName("first");
  platform::Input::Tap(*pages->ticks[0]);
  EXPECT_FALSE(list->GetComponent<platform::SpringPanel>()->Enabled()) << "a tick not named by a number";
}

TEST_F(ScrollPages, ContentShorterThanTheViewSendsEveryPageToTheLowEnd) {
  // Leaves only card 0, which is half as wide as the window.
  for (int i = 1; i < 5; ++i) cards[static_cast<std::size_t>(i)]->SetActive(false);  // 0 .. 500
  Step();
  pages->OnClick(pages->ticks[0].Get());
  Glide();
  // low = 1,000 - 500 + 0 = 500 beats high = 0 - 0 = 0
  EXPECT_FLOAT_EQ(list->GetTransform().LocalPosition().x, 500);
}

TEST_F(ScrollPages, ArrowMovesOneGridCellAndTurnsInactiveAtTheEnd) {
  auto* grid = GameObject::Create("Cells", ui)->AddComponent<platform::Grid>();
  // The cell width serves only as the distance of one move. It differs from the card width of 500,
  // so a move by one card would be noticed.
  grid->cellWidth = 300;
  auto arrow = [&](const char* name, UIScrollviewMove::MoveDirection d, float x) {
    GameObject* g = GameObject::Create(name, ui);
    g->GetTransform().SetLocalPosition({x, 300, 0});
    g->AddComponent<platform::Collider>();
    g->AddComponent<platform::Button>();
    auto* move = g->AddComponent<UIScrollviewMove>();
    move->container = view;
    move->grid = grid;
    move->direction = d;
    return g;
  };
  GameObject* right = arrow("Right", UIScrollviewMove::MoveDirection::Move_Right, 600);
  GameObject* left = arrow("Left", UIScrollviewMove::MoveDirection::Move_Left, -600);
  Begin();
  Step();
  EXPECT_FALSE(left->GetComponent<platform::Button>()->IsEnabled()) << "nothing lies left of the start";
  std::vector<float> stops;
  // The tap stops succeeding once the arrow has made itself inactive at the end, which ends the
  // loop.
  while (platform::Input::Tap(*right)) {
    Glide();
    stops.push_back(list->GetTransform().LocalPosition().x);
  }
  // The hidden part is 2,500 - 1,000 = 1,500 units, or five moves of 300. Exact comparison works
  // because the spring lands on the target itself.
  EXPECT_EQ(stops, (std::vector<float>{-300, -600, -900, -1200, -1500}));
  EXPECT_FALSE(right->GetComponent<platform::Button>()->IsEnabled());
  EXPECT_TRUE(left->GetComponent<platform::Button>()->IsEnabled());
  ASSERT_TRUE(platform::Input::Tap(*left));
  Glide();
  EXPECT_FLOAT_EQ(list->GetTransform().LocalPosition().x, -1200);
}

}  // namespace
}  // namespace HVEngine::UI
