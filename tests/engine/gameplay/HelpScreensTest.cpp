// The explanatory screens, offline: the paytable's amounts at the player's
// bet, the help screen's title following the page being read, the help tabs,
// the info box leaving once, and the tutorial taking the game's content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVGameTutorial.h"
#include "engine/gameplay/HVHelpScreen.h"
#include "engine/gameplay/HVHelpScreenButton.h"
#include "engine/gameplay/HVInfoBox.h"
#include "engine/gameplay/HVPaytable.h"
#include "engine/gameplay/PlayerBetLines.h"
#include "platform/core/Core.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Animation.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

namespace helpscreens {
namespace {

using namespace HVEngine;
using namespace HVEngine::Gameplay;
using platform::GameObject;
using platform::Json;

// Builds small scenes as JSON, runs them through the engine with an in-memory preference store,
// and checks what the screens show by reading labels, sprites and active flags. Each test hands
// its objects to Load, which registers and enters one scene; Step then advances fixed frames so
// that a change made by the test can take effect before it is read. Tests that loop over a table
// of cases call SetUp again for each row, since engine and preferences are global state that would
// carry over. Objects are found by name and path, so renaming one breaks references and lookups
// alike.
Json LabelObject(const std::string& name) { return {{"name", name}, {"components", {{{"type", "Label"}}}}}; }

class HelpScreens : public ::testing::Test {
 protected:
  // Also called by tests in mid-run, once for each row of a table, so it has to work on an engine
  // in use: Reset drops the scene of the row before, and the new store forgets its preferences.
  void SetUp() override {
    platform::Engine::Reset();
    HVPlayerPrefs::instance = std::make_unique<HVPlayerPrefsBase>(std::make_unique<platform::MemoryPrefsStore>());
    platform::Resources::SetRoot(std::string(HV_SOURCE_DIR) + "/data");
  }
  void TearDown() override {
    platform::Engine::Reset();
    // The engine is reset first, so that whatever it tears down can still reach the preferences.
    HVPlayerPrefs::instance.reset();
  }
  // An ASSERT that fails in here returns from Load alone and the test goes on, so a caller meets
  // the failure again through the objects it then looks up.
  static void Load(const Json& objects) {
    platform::SceneManager::RegisterScene("Help", {{"objects", objects}});
    ASSERT_TRUE(platform::SceneManager::LoadScene("Help"));
    // Ticks of zero length let the new objects run their first frames while no time passes for
    // clips or timers.
    platform::Engine::Tick(0);
    platform::Engine::Tick(0);
  }
  // One frame is the fixed time step, 0.02 s as the info box test counts it (15 frames to 0.3 s),
  // so frame counts convert to seconds.
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  }
  // A missing object and an object without a label both give "(none)", which differs from an empty
  // label and turns a wrong path into a failed comparison instead of a crash.
  static std::string Text(GameObject* go) {
    auto* l = go ? go->GetComponent<platform::Label>() : nullptr;
    return l ? l->Text() : "(none)";
  }
};

// ---- paytable ----------------------------------------------------------------------------------

/// A reelset of a line symbol "A" and a scatter "S", five pays each; lines dynamic or not.
Json PaytableScene(bool dynamic, bool upper) {
  // Payout rows pair with symbols by position: the first pays belong to A, the second to S. Within
  // a row the index is the count less one, so A pays 5 for three, 10 for four and 24691.34 for
  // five, and the two leading zeros are why one and two of a symbol pay nothing.
  Json scene = *platform::ParseJsonText(R"([
    {"name": "Reelset", "components": [
      {"type": "SymbolManager", "fields": {"symbols": [
        {"name": "A", "maxInstances": [4, 4, 4, 4, 4]},
        {"name": "S", "scatter": true, "maxInstances": [1, 1, 1, 1, 1]}]}},
      {"type": "OverlayManager"},
      {"type": "PaylineManager", "fields": {"configs": [{"name": "Lines", "dynamic": false, "reels": 5}]}},
      {"type": "PayoutManager", "fields": {"_count": 5, "payouts": [{"name": "Base", "symbols": [
        {"pays": [0, 0, 5, 10, 24691.34]}, {"pays": [0, 0, 1, 10, 2000]}]}]}},
      {"type": "Reelset", "fields": {"reels": [{"visibleSymbols": 3}, {"visibleSymbols": 3}, {"visibleSymbols": 3},
                                              {"visibleSymbols": 3}, {"visibleSymbols": 3}]}}]},
    {"name": "Bets", "components": [{"type": "PlayerBetLines", "fields": {"Bets": [50]}}]},
    {"name": "Paytable", "components": [
      {"type": "HVPaytable", "fields": {"useUpperCase": false,
                                        "targetReelset": {"ref": "Reelset", "component": "Reelset"}}}],
     "children": []}])");
  // These indices follow the order of the literal above: object 0 is the reelset, its component 2
  // the PaylineManager, and object 2 the paytable. Anything inserted ahead of them sends the flags
  // to the wrong place.
  scene[0]["components"][2]["fields"]["configs"][0]["dynamic"] = dynamic;
  scene[2]["components"][0]["fields"]["useUpperCase"] = upper;
  // Gives the page one label for each symbol and count, at a path such as A/amounts/3/Value. The
  // symbol names match those of the SymbolManager above, and the counts are names starting from 1,
  // not indices.
  for (const char* symbol : {"A", "S"}) {
    Json counts = Json::array();
    for (int c = 1; c <= 5; ++c) {
      Json value = {{"name", "Value"}, {"components", Json::array({Json{{"type", "Label"}}})}};
      counts.push_back({{"name", std::to_string(c)}, {"children", Json::array({value})}});
    }
    Json amounts = {{"name", "amounts"}, {"children", counts}};
    scene[2]["children"].push_back({{"name", symbol}, {"children", Json::array({amounts})}});
  }
  return scene;
}

// Traced for five of A: 24691.34 x 50 is 1,234,567, shown as 1.23m; in the ways game the same
// amount is divided by 200 to 6,172.835 and shown as 6,172, the fraction cut off. The scatter goes
// by the total bet in both kinds of game, so five of it pay 2,000 x 1,000, or 2.00m.
TEST_F(HelpScreens, ThePaytableShowsEachPayAtTheBetAndHidesWhatPaysNothing) {
  const struct {
    const char* name;
    bool dynamic, upper;
    const char* a[5];  ///< the line symbol's entries, "-" hidden
    const char* s[5];  ///< the scatter's
  } cases[] = {
      // Line bet 50, total bet 1,000: a line pays x 50, a scatter x 1,000.
      {"lines", false, false, {"-", "-", "250", "500", "1.23m"}, {"-", "-", "1,000", "10,000", "2.00m"}},
      {"upper case", false, true, {"-", "-", "250", "500", "1.23M"}, {"-", "-", "1,000", "10,000", "2.00M"}},
      // A ways game pays a 200th of the line bet: 10 x 50 / 200 = 2.5, written 2.
      {"ways", true, false, {"-", "-", "1", "2", "6,172"}, {"-", "-", "1,000", "10,000", "2.00m"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework ran SetUp once for the whole test; running it again gives this row an engine
    // without the previous row's scene.
    SetUp();
    Load(PaytableScene(c.dynamic, c.upper));
    auto* panel = GameObject::Find("Bets")->GetComponent<PlayerBetLines>();
    // Twenty lines at the line bet of 50 make the total bet of 1,000. The two asserts pin this
    // down first, because the expected amounts are worked out from it.
    panel->SetBetLines(20, true);
    ASSERT_EQ(panel->BetValue(), 50);
    ASSERT_EQ(panel->TotalBet(), 1000);
    // Enabled again after the bet changed: the amounts are refilled at the bet.
    GameObject* page = GameObject::Find("Paytable");
    page->SetActive(false);
    page->SetActive(true);
    Step();
    auto* paytable = page->GetComponent<HVPaytable>();
    EXPECT_TRUE(paytable->BlockModal()) << "an open paytable counts as a modal dialog";
    for (int n = 1; n <= 5; ++n) {
      // Deduction turns the arrays into pointers, so both pairs have one type and can share a
      // list. The pointer carries no length: n has to stay within 1 to 5, and n - 1 turns the
      // entry's name into an index.
      for (const auto& [symbol, expected] : {std::pair{"A", c.a}, std::pair{"S", c.s}}) {
        GameObject* entry = page->FindChild(std::string(symbol) + "/amounts/" + std::to_string(n));
        const std::string want = expected[n - 1];
        EXPECT_EQ(entry->ActiveSelf(), want != "-") << symbol << n;
        // A hidden entry is checked for its flag alone; what its label holds does not matter.
        if (want != "-") {
          EXPECT_EQ(Text(entry->FindChild("Value")), want) << symbol << n;
        }
      }
    }
    page->SetActive(false);
    EXPECT_FALSE(paytable->BlockModal());
  }
}

// The scene keeps its reelset and loses the bet panel, so there is no bet to work the amounts
// from. The page is opened three times: a single message shows that the complaint is not repeated
// with each opening, and the untouched label shows that no amount was made up.
TEST_F(HelpScreens, APaytableWithoutAReelsetOrBetPanelSaysSoOnceAndShowsNothingNew) {
  // Capturing starts before the load, so a message logged while the page first wakes is counted
  // too.
  const platform::LogCapture log;
  Json scene = PaytableScene(false, false);
  // Erasing moves the paytable from index 2 to 1, so it has to come after PaytableScene, whose
  // edits go by index.
  scene.erase(1);  // no bet panel
  Load(scene);
  GameObject* page = GameObject::Find("Paytable");
  ASSERT_TRUE(page);
  for (int i = 0; i < 3; ++i) {
    page->SetActive(true);
    Step();
    page->SetActive(false);
  }
  EXPECT_EQ(log.Count("no bet panel"), 1);
  EXPECT_EQ(Text(page->FindChild("A/amounts/3/Value")), "");
}

// ---- help screen -------------------------------------------------------------------------------

/// A game's screens holder with help content of three pages; with `scrolling`, the bar belongs to
/// a vertical scroll view over 1,400 units of pages seen through a window 400 high.
Json HelpScene(float firstPage, bool scrolling = false) {
  // A page's scrollValue is the bar position from which its title counts, up to the start of the
  // next page: 0.5 is past 0.4 but short of 0.8 and so reads LINES.
  Json pages = {{{"scrollValue", firstPage}, {"title", "SYMBOLS"}},
                {{"scrollValue", 0.4}, {"title", "LINES"}},
                {{"scrollValue", 0.8}, {"title", "FREE GAMES"}}};
  // The content stands inactive under Templates and is reached through the helpScreenContent
  // reference of HVBaseScreens.
  Json content = {{"name", "HelpContent"},
                  {"active", false},
                  {"components", {{{"type", "HVHelpScreenContent"}, {"fields", {{"pages", pages}}}}}},
                  {"children",
                   {{{"name", "PageTitle"}, {"children", {{{"name", "titleText"}, {"components", {{{"type", "Label"}}}}}}}},
                    {{"name", "Bar"}, {"components", {{{"type", scrolling ? "ScrollBar" : "Slider"}}}}}}}};
  if (scrolling) {
    // Measured from its centre at -500, a page 1,400 high reaches from 200 down to -1,200. The
    // window covers 200 to -200, so the page starts with its top in view and 1,000 units hidden
    // below.
    Json long_page = {{"name", "Long"},
                      {"position", {0, -500, 0}},
                      {"components", {{{"type", "Widget"}, {"fields", {{"width", 800}, {"height", 1400}}}}}}};
    // Without clip softness the full 400 units count as window, and without a drag effect the
    // content moves by just the length of the drag; the bar positions expected by the drag test
    // rest on both.
    content["children"].push_back(
        {{"name", "Pages"},
         {"components",
          {{{"type", "Panel"},
            {"fields", {{"clipping", "SoftClip"}, {"baseClipRegion", {0, 0, 800, 400}}, {"clipSoftness", {0, 0}}}}},
           {{"type", "ScrollView"},
            {"fields",
             {{"movement", "Vertical"}, {"dragEffect", "None"}, {"verticalScrollBar", {{"ref", "Templates/HelpContent/Bar"}}}}}}}},
         {"children", {long_page}}});
  }
  return Json::array({{{"name", "UI"},
                       {"children", {{{"name", "Dialogs"}, {"tag", "RuntimeUIDialogs"}}}}},
                      {{"name", "Screens"},
                       {"components", {{{"type", "HVBaseScreens"}, {"fields", {{"helpScreenContent", {{"ref", "Templates/HelpContent"}}}}}}}}},
                      {{"name", "Templates"}, {"children", {content}}}});
}

TEST_F(HelpScreens, TheTitleFollowsThePageBeingRead) {
  HVPlayerPrefs::SetInt("Help_Help", 1);  // not the first visit: nothing opens by itself
  // The reads of a row run in order on one open screen, so a result can rest on the title before
  // it: in the second row, 0 lies below the start of all three pages and LINES stays from the read
  // at 0.5.
  const struct {
    float firstPage;
    std::vector<std::pair<float, const char*>> reads;  ///< scroll-bar value, title then
  } cases[] = {
      {0, {{0, "SYMBOLS"}, {0.5f, "LINES"}, {0.8f, "FREE GAMES"}, {1, "FREE GAMES"}, {0.1f, "SYMBOLS"}}},
      // A first page that counts only from 0.1 leaves the title as it was at the top.
      {0.1f, {{0.5f, "LINES"}, {0, "LINES"}, {0.1f, "SYMBOLS"}}},
  };
  for (const auto& c : cases) {
    SetUp();
    // SetUp has just replaced the preference store, so the mark of an earlier visit must be
    // written again, and before the scene loads.
    HVPlayerPrefs::SetInt("Help_Help", 1);
    Load(HelpScene(c.firstPage));
    auto* screen = HVComponent::GetInstance<HVHelpScreen>(true);
    ASSERT_TRUE(screen);
    Step();
    EXPECT_EQ(screen->PageCount(), 3);
    EXPECT_TRUE(HVComponent::ModalExists());
    auto* bar = screen->scrollbar.Get();
    ASSERT_TRUE(bar);
    for (const auto& [value, title] : c.reads) {
      bar->SetValue(value);
      // A frame runs between moving the bar and reading the title, so the test does not demand
      // that the title change within SetValue itself.
      Step();
      EXPECT_EQ(screen->titleLabel.Get()->Text(), title) << value;
    }
    // Its close button fades it out.
    ASSERT_TRUE(platform::Input::Tap(*screen->GetGameObject().FindChild("CloseButton")));
    Step(3);
    EXPECT_FALSE(HVComponent::InstanceExists<HVHelpScreen>());
  }
}

TEST_F(HelpScreens, DraggingTheScreenScrollsTheContentAndTheTitleFollows) {
  HVPlayerPrefs::SetInt("Help_Help", 1);
  Load(HelpScene(0, true));
  auto* screen = HVComponent::GetInstance<HVHelpScreen>(true);
  ASSERT_TRUE(screen);
  Step();
  ASSERT_TRUE(screen->dragScroll.Get());
  ASSERT_TRUE(screen->dragScroll.Get()->scrollView.Get()) << "the screen's drag-scroll moves the content's view";
  GameObject& go = screen->GetGameObject();
  // 1,000 of the 1,400 units lie out of view: a drag of 500 up stands the bar half way.
  ASSERT_TRUE(platform::Input::Press(go, true));
  ASSERT_TRUE(platform::Input::Drag(go, {0, 500}));
  Step();
  EXPECT_NEAR(screen->scrollbar.Get()->Value(), 0.5f, 1e-3f);
  EXPECT_EQ(screen->titleLabel.Get()->Text(), "LINES");
  // Drags add up while the press is held: 500 and 400 make 900 of the 1,000 hidden units, so the
  // bar stands at 0.9, past the 0.8 of the last page. The drag of -900 then undoes both and
  // returns to the top.
  ASSERT_TRUE(platform::Input::Drag(go, {0, 400}));
  Step();
  EXPECT_EQ(screen->titleLabel.Get()->Text(), "FREE GAMES");
  ASSERT_TRUE(platform::Input::Drag(go, {0, -900}));
  Step();
  EXPECT_EQ(screen->titleLabel.Get()->Text(), "SYMBOLS");
  platform::Input::Press(go, false);
}

// HVBaseScreens is given no helpScreenContent here, so there are no pages to take a title from and
// HELP has to come from the screen itself.
TEST_F(HelpScreens, AHelpScreenWithoutGameContentKeepsItsOwnTitle) {
  Load(Json::array({{{"name", "Screens"}, {"components", {{{"type", "HVBaseScreens"}}}}}}));
  // Capturing starts after the load, so the message counted is one logged from here on; the five
  // frames below show that it is not repeated from frame to frame.
  const platform::LogCapture log;
  auto* screen = HVComponent::GetInstance<HVHelpScreen>(true);
  ASSERT_TRUE(screen);
  Step(5);
  EXPECT_EQ(screen->PageCount(), 0);
  EXPECT_EQ(Text(screen->GetGameObject().FindChild("Title")), "HELP");
  EXPECT_EQ(log.Count("no game help content"), 1);
}

TEST_F(HelpScreens, ATabShowsItsScreenAndHidesOnlyThoseOfItsSiblings) {
  // A tab's look lives in two places, the sprite names of its Button and the Sprite of its
  // Background child, and the test reads both. The screen it shows is given as a path.
  auto tab = [](const std::string& name, const std::string& screen) {
    return Json{{"name", name},
                {"components",
                 {{{"type", "Button"}, {"fields", {{"normalSprite", "tab"}, {"hoverSprite", "tab_on"}, {"pressedSprite", "tab_down"}}}},
                  {{"type", "Collider"}},
                  {{"type", "HVHelpScreenButton"}, {"fields", {{"screen", {{"ref", screen}}}}}}}},
                {"children", {{{"name", "Background"}, {"components", {{{"type", "Sprite"}}}}}}}};
  };
  // All three screens share the parent Pages, while the tabs stand under two parents. Extra
  // staying visible thus shows that the siblings that count are those of the tab, not those of the
  // screen.
  Load(Json::array({{{"name", "Tabs"}, {"children", {tab("Help", "Pages/Help"), tab("Paytable", "Pages/Paytable")}}},
                    {{"name", "Other"}, {"children", {tab("Extra", "Pages/Extra")}}},
                    {{"name", "Pages"},
                     {"children", {{{"name", "Help"}}, {{"name", "Paytable"}, {"active", false}}, {{"name", "Extra"}}}}}}));
  auto sprite = [](const char* path) { return GameObject::Find(path)->GetComponent<platform::Button>()->normalSprite; };
  EXPECT_EQ(sprite("Tabs/Help"), "tab_on") << "the shown screen's tab starts lit";
  EXPECT_EQ(sprite("Tabs/Paytable"), "tab");
  ASSERT_TRUE(platform::Input::Tap(*GameObject::Find("Tabs/Paytable")));
  EXPECT_FALSE(GameObject::Find("Pages")->FindChild("Help")->ActiveSelf());
  EXPECT_TRUE(GameObject::Find("Pages")->FindChild("Paytable")->ActiveSelf());
  EXPECT_TRUE(GameObject::Find("Pages")->FindChild("Extra")->ActiveSelf()) << "another parent's screen stays";
  EXPECT_EQ(sprite("Tabs/Help"), "tab");
  EXPECT_EQ(sprite("Tabs/Paytable"), "tab_on");
  auto* button = GameObject::Find("Tabs/Paytable")->GetComponent<platform::Button>();
  // A lit tab carries the lit sprite for its pressed state as well, so pressing it again does not
  // switch it to tab_down.
  EXPECT_EQ(button->pressedSprite, "tab_on");
  EXPECT_EQ(GameObject::Find("Tabs/Paytable/Background")->GetComponent<platform::Sprite>()->spriteName, "tab_on");
}

// ---- info box and tutorial --------------------------------------------------------------------

TEST_F(HelpScreens, TheInfoBoxLeavesBackwardsOnceHoweverOftenItIsDismissed) {
  // The clip does not play by itself, so the speed and time read below are the work of Dismiss.
  Load(Json::array({{{"name", "Tip"},
                     {"components",
                      {{{"type", "Animation"}, {"fields", {{"clip", {{"name", "TipIn"}, {"length", 0.5}}}, {"playAutomatically", false}}}},
                       {{"type", "HVInfoBox"}}}}}}));
  GameObject* tip = GameObject::Find("Tip");
  auto* box = tip->GetComponent<HVInfoBox>();
  auto* state = tip->GetComponent<platform::Animation>()->State("TipIn");
  // Leaving is the clip run in reverse: Dismiss puts the time at the end, 0.5 s, and the speed at
  // -1, so the clip runs down to 0.
  box->Dismiss();
  EXPECT_EQ(state->Speed(), -1);
  EXPECT_FLOAT_EQ(state->Time(), 0.5f);
  Step(15);  // 0.3 s: the spin button dismisses it again when the spin stops
  // Sent by name this time, as another object would do it. With 0.3 s of the 0.5 played back, 0.2
  // must remain; a restart would stand at 0.5 again.
  tip->SendMessage("Dismiss");
  EXPECT_NEAR(state->Time(), 0.2f, 0.03) << "not replayed";
  // Nine more frames make 0.48 s, just short of the clip's length, so the box must still be there;
  // the three after them reach 0.54 s, and by then it must be gone.
  Step(9);
  EXPECT_TRUE(GameObject::Find("Tip"));
  Step(3);
  // Looked up afresh by name, since the pointer held in tip must not be used once the object is
  // released.
  EXPECT_FALSE(GameObject::Find("Tip")) << "released when the clip has played back";
}

// The content is named by the tutorialScreenContent field of HVBaseScreens and has to turn up
// inside the tutorial's own GameContentContainer.
TEST_F(HelpScreens, TheTutorialTakesTheGamesContent) {
  Load(Json::array({{{"name", "UI"}, {"children", {{{"name", "Dialogs"}, {"tag", "RuntimeUIDialogs"}}}}},
                    {{"name", "Screens"},
                     {"components", {{{"type", "HVBaseScreens"}, {"fields", {{"tutorialScreenContent", {{"ref", "Templates/HowTo"}}}}}}}}},
                    {{"name", "Templates"}, {"children", {{{"name", "HowTo"}, {"children", {LabelObject("Step1")}}}}}}}));
  auto* tutorial = HVComponent::GetInstance<HVGameTutorial>(true);
  ASSERT_TRUE(tutorial);
  GameObject* container = tutorial->GetGameObject().FindChild("GameContentContainer");
  ASSERT_TRUE(container);
  // The search covers descendants, so it does not matter whether HowTo itself or only its child
  // ended up in the container.
  EXPECT_TRUE(container->FindDescendant("Step1"));
}

}  // namespace
}  // namespace helpscreens
