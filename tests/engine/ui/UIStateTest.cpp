// Page toggles, the scroll list, show-once with its counts and waits, the
// stored states, and the sprite-sheet animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/ui/HVBlockModal.h"
#include "engine/ui/HVScreenToggle.h"
#include "engine/ui/HVScrollList.h"
#include "engine/ui/HVShowOnce.h"
#include "engine/ui/SpriteSheetAnimation.h"
#include "engine/ui/StoreState.h"
#include "platform/core/Core.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Panel.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;

// Checks UI parts that remember something: which page is shown, how many items a list holds, how
// often a hint has appeared, where a list was scrolled and which frame a sheet has reached. Scenes
// are built by hand, time is advanced in fixed steps, and the outcome is read from the objects and
// the stored preferences. Resetting the engine in the middle of a test stands for a restart, since
// the preferences are held outside it. Animation ends are counted in this variable through a
// message sent to the object, so the fixture sets it to zero before each test.
int completions = 0;

class CompletionCounter : public platform::Component {
  HV_COMPONENT(CompletionCounter, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<CompletionCounter>& t) {
    // The component is reached by message name alone, so this string has to equal the one the
    // animation sends when it ends.
    t.Message("OnSpriteAnimationCompleted", &CompletionCounter::Done);
  }
  void Done() { ++completions; }
};

class UIState : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    completions = 0;
  }
  void TearDown() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance.reset();
  }
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
};

// ---- screen toggle -------------------------------------------------------------

TEST_F(UIState, ScreenTogglesStepThroughPagesInNameOrderAndGreyOutAtTheEnds) {
  GameObject* help = GameObject::Create("Help");
  std::vector<GameObject*> pages;
  // Created out of order on purpose: the vector holds Page3, Page1, Page2, so its indices do not
  // match the page order.
  for (const char* name : {"Page3", "Page1", "Page2"}) {  // found in name order
    GameObject* p = GameObject::Create(name, help);
    p->AddComponent<HVScreenContainer>();
    pages.push_back(p);
  }
  auto toggle = [&](const char* name, int step) {
    GameObject* g = GameObject::Create(name, help);
    g->AddComponent<platform::Collider>();
    g->AddComponent<platform::Button>();
    g->AddComponent<HVScreenToggle>()->direction = step;
    return g;
  };
  GameObject* next = toggle("Next", 1);
  GameObject* prev = toggle("Prev", -1);
  pages[0]->SetActive(false);  // Page3
  pages[2]->SetActive(false);  // Page2: Page1 is shown
  auto enabled = [](GameObject* g) { return g->GetComponent<platform::Button>()->IsEnabled(); };
  // One digit per page in name order, 1 for shown, so "010" means that only Page2 is visible.
  auto shown = [&] {
    std::string out;
    for (const char* name : {"Page1", "Page2", "Page3"}) out += help->FindChild(name)->ActiveSelf() ? "1" : "0";
    return out;
  };
  Step();
  EXPECT_TRUE(enabled(next));
  EXPECT_FALSE(enabled(prev));
  ASSERT_TRUE(platform::Input::Tap(*next));
  EXPECT_EQ(shown(), "010");
  EXPECT_TRUE(enabled(prev)) << "the opposite button follows";
  platform::Input::Tap(*next);
  EXPECT_EQ(shown(), "001");
  EXPECT_FALSE(enabled(next));
  // Other code switches every page off: the next button shows the first page.
  for (GameObject* p : pages) p->SetActive(false);
  // The pages were switched from outside, so the toggle is told to look again before it is tapped.
  next->GetComponent<HVScreenToggle>()->UpdateState();
  // With no page shown the current index lies just before the first, and a step of +1 leads to
  // Page1.
  platform::Input::Tap(*next);
  EXPECT_EQ(shown(), "100");
  // And when it shows the last one, a previous step that is out of range changes nothing.
  help->FindChild("Page1")->SetActive(false);
  // The previous button is out of range here. Enabling its collider and sending the message
  // directly makes the handler run in a state in which the button would normally be off.
  prev->GetComponent<platform::Collider>()->SetEnabled(true);
  prev->SendMessage("OnClick");
  EXPECT_EQ(shown(), "000") << "out of range: nothing is hidden or shown";
}

// ---- scroll list ---------------------------------------------------------------

TEST_F(UIState, ScrollListFillsTheGridWithNamedCopiesAndEmptiesIt) {
  GameObject* dialog = GameObject::Create("Dialog");
  auto* list = dialog->AddComponent<HVScrollList>();
  EXPECT_EQ(list->AddItem(false, true), nullptr) << "no grid yet";
  GameObject* view = GameObject::Create("View", dialog);
  auto* grid = GameObject::Create("Grid", view)->AddComponent<platform::Grid>();
  grid->cellWidth = 50;
  // A grid alone is not enough: without a template there is nothing to copy, and the caller gets
  // null.
  EXPECT_EQ(list->AddItem(false, true), nullptr) << "no template";
  list->normalItem = GameObject::CreateTemplate("Row");
  list->highlightedItem = GameObject::CreateTemplate("RowLit");
  GameObject* a = list->AddItem(false, false);
  GameObject* b = list->AddItem(true, true);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Name(), "Item1");
  EXPECT_EQ(b->Name(), "Item2");
  // The second item sits one cell width of 50 along, and no tick has run since it was added.
  EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 50);
  EXPECT_EQ(list->itemsCount, 2);
  list->ClearList();
  // The children are gone at once, without a tick, so the list can be refilled in the same frame.
  EXPECT_EQ(grid->GetTransform().ChildCount(), 0);
  EXPECT_EQ(list->itemsCount, 0);
  // The names come from the item count, which ClearList sets back, so numbering starts again at 1.
  EXPECT_EQ(list->AddItem(false, false)->Name(), "Item1");
}

// ---- show once -----------------------------------------------------------------

HVShowOnce* ShowOnce(GameObject* source, const std::string& key, int count, float delay = 0, float separation = 0) {
  // The fields are filled in after the component is added but before the next tick, so it starts
  // with its key, source and waiting times in place.
  auto* s = GameObject::Create("Hint")->AddComponent<HVShowOnce>();
  s->key = key;
  s->source = source;
  s->showCount = count;
  s->delay = delay;
  s->separation = separation;
  return s;
}

TEST_F(UIState, ShowOnceCountsShowingsAcrossRestarts) {
  int shown = 0;
  for (int run = 0; run < 5; ++run) {
    // The store is held by HVPlayerPrefs, not by the engine, so the count under the key survives
    // this call.
    platform::Engine::Reset();  // a new scene load, or a restart: the preferences stay
    GameObject* badge = GameObject::Create("Badge");
    badge->SetActive(false);
    GameObject::Create("Holder", badge);  // the badge is a scene object
    ShowOnce(badge, "BadgeShown", 3);
    Step();
    // Adds 1 for each run in which the badge was shown. Five runs with a limit of 3 must give 3.
    shown += badge->ActiveSelf();
  }
  EXPECT_EQ(shown, 3);
  // The stored count also stops at 3; the two runs that showed nothing did not raise it.
  EXPECT_EQ(HVPlayerPrefs::GetInt("BadgeShown"), 3);
  ShowOnce(GameObject::Create("Off"), "", 3);  // no key: off
  Step();
}

TEST_F(UIState, ShowOnceWaitsOutTheSeparationSinceTheLastShowingOfItsKey) {
  GameObject* first = GameObject::Create("First");
  first->SetActive(false);
  // A limit of 9 keeps the count from interfering, so only delay and separation decide when
  // something shows.
  ShowOnce(first, "Tip", 9, 0, 10);
  platform::Engine::RunFor(0.1, 0.02);
  ASSERT_TRUE(first->ActiveSelf());
  platform::Engine::RunFor(3.92, 0.02);  // 4 s after it showed
  GameObject* second = GameObject::Create("Second");
  second->SetActive(false);
  GameObject* third = GameObject::Create("Third");
  third->SetActive(false);
  // Both hints start in the same frame with the same key. Each measures from the first showing, so
  // they come due together.
  ShowOnce(second, "Tip", 9, 1, 10);
  ShowOnce(third, "Tip", 9, 1, 10);
  const double start = platform::Time::GameTime();
  ASSERT_TRUE(platform::Engine::RunUntil([&] { return second->ActiveSelf(); }, 2000, 0.02));
  // 10 - 4 = 6 s of separation are left, and the delay of 1 s is added after them, not run
  // alongside. The tolerance covers the 0.02 s steps.
  EXPECT_NEAR(platform::Time::GameTime() - start, 7, 0.05) << "6 s left of the separation, then the delay";
  EXPECT_TRUE(third->ActiveSelf()) << "started before either showed: they do not wait for each other";
}

TEST_F(UIState, ShowOnceWaitsForModalsAndCountsATemplateWithNowhereToGo) {
  GameObject* modal = GameObject::Create("Modal");
  modal->AddComponent<Misc::HVBlockModal>();
  EXPECT_TRUE(HVComponent::ModalExists());
  GameObject* panel = GameObject::Create("Panel");
  panel->SetActive(false);
  auto* s = ShowOnce(panel, "Panel", 1);
  s->waitForModals = true;
  // With no delay or separation set, the open modal is all that can hold the panel back for this
  // second.
  platform::Engine::RunFor(1, 0.02);
  EXPECT_FALSE(panel->ActiveSelf());
  modal->SetActive(false);
  Step();
  EXPECT_TRUE(panel->ActiveSelf());

  GameObject* templ = GameObject::CreateTemplate("Popup");
  auto* lost = ShowOnce(templ, "Popup", 1);
  lost->containerTag = "NoSuchTag";
  Step();
  EXPECT_EQ(HVPlayerPrefs::GetInt("Popup"), 1) << "counted though shown nowhere";

  GameObject* holder = GameObject::Create("Holder");
  // The tag is in place before the component starts, so the search for a container finds this
  // object.
  holder->SetTag("POPUPS");
  // A different key is needed, because the single showing allowed under "Popup" has already been
  // counted.
  auto* placed = ShowOnce(templ, "Popup2", 1);
  placed->containerTag = "POPUPS";
  Step();
  ASSERT_EQ(holder->GetTransform().ChildCount(), 1);
  EXPECT_EQ(placed->container.Get(), holder);
}

// ---- stored state --------------------------------------------------------------

TEST_F(UIState, StoredStatesOutliveTheSceneAndShareTheirKeys) {
  // Builds the same lobby each time with the same keys, 7 for the banner and 3 for the list. The
  // keys are what links the second lobby to the state left by the first.
  auto buildLobby = [] {
    GameObject* lobby = GameObject::Create("Lobby");
    GameObject* banner = GameObject::Create("Banner", lobby);
    auto* store = lobby->AddComponent<StoreState>();
    store->targets.push_back({banner, 7});
    GameObject* list = GameObject::Create("List", lobby);
    auto* panel = list->AddComponent<platform::Panel>();
    panel->clipping = platform::Clipping::SoftClip;
    panel->baseClipRegion = {100, 0, 800, 200};
    list->AddComponent<StoreScrollPosition>()->key = 3;
    return lobby;
  };
  GameObject* lobby = buildLobby();
  Step();
  lobby->FindChild("Banner")->SetActive(false);
  GameObject* list = lobby->FindChild("List");
  list->GetTransform().SetLocalPosition({-640, 10, 0});
  // The clip offset runs opposite to the list's position, so the visible window stays in place
  // while the content moves.
  list->GetComponent<platform::Panel>()->clipOffset = {640, 0};
  // This step lets the components record the new state while the lobby still exists.
  Step();
  platform::Engine::Destroy(lobby);  // off to a game
  Step();

  lobby = buildLobby();  // and back
  Step();
  EXPECT_FALSE(lobby->FindChild("Banner")->ActiveSelf());
  list = lobby->FindChild("List");
  // Only the horizontal position comes back: x is -640 again, while the y of 10 is not restored
  // and stays at 0.
  EXPECT_EQ(list->GetTransform().LocalPosition(), (platform::Vec3{-640, 0, 0}));
  // The clip offset is restored along with the position: centre 100 plus 640 gives 740.
  EXPECT_FLOAT_EQ(list->GetComponent<platform::Panel>()->FinalClipRegion().x, 740);
}

// ---- sprite sheet animation ----------------------------------------------------

/// A definition of `frames` frames of 10 x 10 pixels in a row on one 100-pixel-high texture.
std::string Definition(int frames) {
  std::string xml = "<sheet><texture height=\"100\" prefix=\"f\">";
  // Frame i starts at x = 10 * i, so ten frames fill the 100-pixel width of the textures used in
  // the tests.
  for (int i = 0; i < frames; ++i)
    xml +=
        "<frame n=\"f" + std::to_string(i) + ".png\" x=\"" + std::to_string(10 * i) + "\" y=\"0\" w=\"10\" h=\"10\"/>";
  return xml + "</texture></sheet>";
}

TEST_F(UIState, SpriteSheetPlaysOnceWithOneCompletionAtItsEnd) {
  GameObject* coin = GameObject::Create("Coin");
  // Kept inactive until material and definition are set, so the animation starts with both in
  // place.
  coin->SetActive(false);
  coin->AddComponent<CompletionCounter>();
  auto* renderer = coin->AddComponent<platform::MeshRenderer>();
  platform::Texture sheetTexture("coin_sheet", 100, 100);
  auto sheet = std::make_shared<platform::Material>("Halvane/Sprite Sheet", "coin");
  sheet->SetMainTexture(&sheetTexture);
  sheet->SetFloat("Animated", 1);
  renderer->SetSharedMaterial(sheet);
  auto* anim = coin->AddComponent<SpriteSheetAnimation>();
  anim->loop = false;
  platform::JsonError err;
  // The definition goes in through the described field's reader, so parsing it from JSON is
  // covered as well.
  ASSERT_TRUE(
      SpriteSheetAnimation::StaticType().FindField("definition")->read(*anim, platform::Json(Definition(10)), err));
  coin->SetActive(true);
  platform::Engine::Tick(0.001);  // its first frame, before any fixed step: the sheet reads its material
  ASSERT_EQ(anim->anim.MaxFrames(), 10);
  std::vector<int> drawn;
  int completedAt = 0;
  for (int step = 1; step <= 25; ++step) {
    Step();
    // The position is fractional and the cast gives the frame drawn. At 0.5 a step it runs 0.5, 1,
    // 1.5, 2, which draws 0, 1, 1, 2.
    drawn.push_back(static_cast<int>(anim->frame));
    if (completions == 1 && completedAt == 0) completedAt = step;
  }
  EXPECT_EQ(std::vector<int>(drawn.begin(), drawn.begin() + 6), (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(drawn.back(), 9);
  EXPECT_EQ(completions, 1);
  // Frame 9 is reached after 9 / 0.5 = 18 steps. The seven steps after that stay on it without
  // signalling again.
  EXPECT_EQ(completedAt, 18);
  // Drawn on the renderer's own instance; the sheet's material is untouched.
  EXPECT_TRUE(renderer->HasInstance());
  EXPECT_NE(renderer->SharedMaterial(), sheet.get());
  // The last frame starts at pixel 90 of 100, hence an offset of 0.9.
  EXPECT_NEAR(renderer->SharedMaterial()->MainTextureOffset().x, 0.9f, 1e-5);
  EXPECT_EQ(sheet->MainTextureOffset(), (platform::Vec2{0, 0}));

  anim->animSpeed = -0.5f;  // back to the start, signalling there
  // Going back from 9 takes 18 steps. The two extra ones check that the frame holds at 0 and the
  // completion is not repeated.
  for (int step = 0; step < 20; ++step) Step();
  EXPECT_FLOAT_EQ(anim->frame, 0);
  EXPECT_EQ(completions, 2);
}

TEST_F(UIState, LoopingSheetsWrapBothWaysAndASheetWithoutFramesDoesNothing) {
  // With ten frames, 9.5 + 0.5 = 10 wraps to 0, 0.25 - 0.5 = -0.25 wraps to 9.75, and 0 - 0.5
  // wraps to 9.5. The fraction is carried across the wrap.
  const struct { float start, speed, after; } cases[] = {{9.5f, 0.5f, 0}, {0.25f, -0.5f, 9.75f}, {0, -0.5f, 9.5f}};
  platform::Texture sheetTexture("loop_sheet", 100, 100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    platform::Engine::Reset();
    GameObject* g = GameObject::Create("Loop");
    g->SetActive(false);
    auto* renderer = g->AddComponent<platform::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<platform::Material>("Halvane/Sprite Sheet", "loop"));
    renderer->material->SetMainTexture(&sheetTexture);
    renderer->material->SetFloat("Animated", 1);
    auto* anim = g->AddComponent<SpriteSheetAnimation>();
    platform::JsonError err;
    ASSERT_TRUE(
        SpriteSheetAnimation::StaticType().FindField("definition")->read(*anim, platform::Json(Definition(10)), err));
    anim->frame = c.start;
    anim->animSpeed = c.speed;
    g->SetActive(true);
    // A frame too short for a fixed step: the sheet is set up, but the start position is not yet
    // advanced.
    platform::Engine::Tick(0.001);
    ASSERT_EQ(anim->anim.MaxFrames(), 10);
    platform::LogCapture log;
    Step();
    EXPECT_FLOAT_EQ(anim->frame, c.after);
    EXPECT_FALSE(log.Contains("Invalid frame id"));
  }
  GameObject* empty = GameObject::Create("Empty");
  empty->AddComponent<CompletionCounter>();
  auto* none = empty->AddComponent<SpriteSheetAnimation>();
  // Not looping is the mode that signals an end, so a sheet without frames is tested where a false
  // completion could occur.
  none->loop = false;
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FLOAT_EQ(none->frame, 0);
  EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace HVEngine::UI
