// The bottle pick: the automatic picks at 30, 36 and 42 s with the win panel
// at 45.5 s and the first free spin at 48 s; a tap stopping them for good;
// online reveals in pick order from the server's split, with the running
// total and the close's totals; offline draws; stray colliders; taps the
// screen must ignore.
#include <gtest/gtest.h>

#include <map>

#include "platform/core/Log.h"
#include "tests/games/nightmarrow/NightmarrowFixture.h"

namespace nightmarrowtest {
namespace {

// Plays the bottle pick screen through simulated game time and reads the outcome back from scene
// objects, looked up by path, and from static state that outlives the screen: the split in
// spinValues and multiplierValues, and the free games and win multiplier in HVSharedData. Each
// test calls Open() first, because it stamps the moment from which Since() counts, then ticks or
// taps. Anything the screen should find on opening, such as the online flag and the server's
// split, is set before that call. A bottle counts as picked once its collider is off. kFrame
// serves both as the tolerance on a time and as the extra run past a deadline.
constexpr double kFrame = 0.021;
const char* const kScreen = "UI/BrimhoardFeature";

class NMBottlePick : public NightmarrowOffline {
 protected:
  NMBrimhoardFeature* Open() {
    auto* screens = HVComponent::GetInstance<NMScreens>(false);
    EXPECT_TRUE(screens && screens->brimhoardFeature.Get());
    NMBrimhoardFeature* pick = HVComponent::GetInstance<NMBrimhoardFeature>(screens->brimhoardFeature.Get());
    // Stamped before the tick, so the screen's first frame already counts towards Since().
    openedAt = platform::Time::GameTime();
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);  // its first frame
    return pick;
  }
  // Bottles are numbered from 1: Bottle(2) is "UI/BrimhoardFeature/Bottles/Bottle2".
  static std::string Bottle(int i) { return std::string(kScreen) + "/Bottles/Bottle" + std::to_string(i); }
  static NMBottleClick* BottleAt(int i) { return GameObject::Find(Bottle(i))->GetComponent<NMBottleClick>(); }
  // The bottle must exist, as nothing here checks for null; a loop that runs on past the close has
  // to look it up first.
  static bool Picked(int i) { return !GameObject::Find(Bottle(i))->GetComponent<platform::Collider>()->Enabled(); }
  // A missing object or label gives "(none)", so a comparison fails with a readable value instead
  // of a crash.
  static std::string Text(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    auto* label = go ? go->GetComponent<platform::Label>() : nullptr;
    return label ? label->Text() : "(none)";
  }
  // False for a missing object as well as an inactive one, so it can still be asked after the
  // screen has closed.
  static bool Shown(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go && go->ActiveInHierarchy();
  }
  /// Seconds since the screen opened.
  double Since() const { return platform::Time::GameTime() - openedAt; }

  double openedAt = 0;
};

TEST_F(NMBottlePick, LeftAloneItPicksAt30And36And42ThenShowsThePanelAndSpinsAt48) {
  NMBrimhoardFeature* pick = Open();
  ASSERT_TRUE(pick);
  EXPECT_TRUE(HVComponent::ModalExists()) << "the screen is modal";
  std::map<int, double> pickedAt;
  double panelAt = -1, spinAt = -1;
  // Counted before the loop, so only a spin started after the screen opened sets spinAt.
  const std::size_t starts = trace->Times("start").size();
  while (Since() < 50) {
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    // The loop runs to 50 s, past the close at 48 s, hence the lookup before Picked().
    for (int i = 1; i <= 3; ++i)
      if (!pickedAt.contains(i) && GameObject::Find(Bottle(i)) && Picked(i)) pickedAt[i] = Since();
    if (panelAt < 0 && Shown(std::string(kScreen) + "/WinPanel")) panelAt = Since();
    if (spinAt < 0 && trace->Times("start").size() > starts) spinAt = Since();
  }
  ASSERT_EQ(pickedAt.size(), 3u) << "each bottle once";
  std::vector<double> times;
  for (const auto& [bottle, t] : pickedAt) times.push_back(t);
  // The map is ordered by bottle number, not by time, and the bottles may be picked in any order.
  std::sort(times.begin(), times.end());
  EXPECT_NEAR(times[0], 30, kFrame);
  EXPECT_NEAR(times[1], 36, kFrame);
  EXPECT_NEAR(times[2], 42, kFrame);
  EXPECT_NEAR(panelAt, 45.5, 2 * kFrame);
  EXPECT_NEAR(spinAt, 48, 3 * kFrame) << "the close presses the spin button";
  EXPECT_FALSE(HVComponent::InstanceExists<NMBrimhoardFeature>());
  // Offline each pick drew its own values.
  const auto& spins = NMBrimhoardFeature::spinValues;
  const auto& mults = NMBrimhoardFeature::multiplierValues;
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(spins[static_cast<std::size_t>(k)], 1);
    EXPECT_LE(spins[static_cast<std::size_t>(k)], 9);
    EXPECT_GE(mults[static_cast<std::size_t>(k)], 1);
    EXPECT_LE(mults[static_cast<std::size_t>(k)], 2);
  }
  // The multipliers add up rather than multiply: 1, 2 and 2 give 5.
  EXPECT_EQ(HVSharedData::winMultiplier, static_cast<float>(mults[0] + mults[1] + mults[2]));
}

TEST_F(NMBottlePick, ATapAt10sStopsTheAutomaticPicksForGood) {
  NMBrimhoardFeature* pick = Open();
  RunFrames(10);
  ASSERT_TRUE(TapAt(Bottle(2)));
  EXPECT_FALSE(pick->canAutoPlay);
  // Runs to 60 s after opening, well past all three automatic picks and the panel's time.
  RunFrames(50);
  EXPECT_TRUE(Picked(2));
  EXPECT_FALSE(Picked(1));
  EXPECT_FALSE(Picked(3));
  EXPECT_EQ(pick->bottleLevel, 1);
  EXPECT_FALSE(Shown(std::string(kScreen) + "/WinPanel"));
}

TEST_F(NMBottlePick, OnlineThePicksRevealTheServersSplitInPickOrderWithTheRunningTotal) {
  net->online = true;
  // The split is indexed by pick, not by bottle: bottle 3, tapped first, takes the first 3, bottle
  // 1 the second 3 and bottle 2 the 4. Indexed by bottle, the first tap would show 4. The running
  // total goes 3, 3 + 3 = 6, 6 + 4 = 10.
  NMBrimhoardFeature::spinValues = {3, 3, 4};
  NMBrimhoardFeature::multiplierValues = {0, 0, 0};
  NMBrimhoardFeature* pick = Open();
  const std::string total = std::string(kScreen) + "/StaticWin/FreeSpinsValue";
  const std::string prompt = std::string(kScreen) + "/Prompt";
  EXPECT_EQ(Text(prompt), "PICK A BOTTLE!");
  const struct {
    int bottle;
    int spins;
    const char* total;
  } picks[] = {{3, 3, "3"}, {1, 3, "6"}, {2, 4, "10"}};
  for (const auto& p : picks) {
    SCOPED_TRACE(p.bottle);
    ASSERT_TRUE(TapAt(Bottle(p.bottle)));
    // The last pick's reveal runs on while the close counts; the spin press must find no session.
    if (p.bottle == 2) net->online = false;
    EXPECT_EQ(BottleAt(p.bottle)->spinsValue, p.spins);
    // The WIN panel shared by the bottles shows the values on the tap itself; the bottle's own WIN
    // panel is read only after kRevealSeconds.
    EXPECT_EQ(Text(std::string(kScreen) + "/Bottles/WIN/FreeSpinsValue"), std::to_string(p.spins)) << "at once";
    EXPECT_EQ(Text(std::string(kScreen) + "/Bottles/WIN/MultiplierValue"), "x0");
    RunFrames(NMBottleClick::kRevealSeconds + kFrame);
    EXPECT_EQ(Text(Bottle(p.bottle) + "/WIN/FreeSpinsValue"), std::to_string(p.spins));
    // Together with the run above, this reaches kRevealEndSeconds plus one kFrame after the tap,
    // when the totals, the dimmed sprite and the prompt are due.
    RunFrames(NMBottleClick::kRevealEndSeconds - NMBottleClick::kRevealSeconds);
    EXPECT_EQ(Text(total), p.total);
    EXPECT_EQ(Text(std::string(kScreen) + "/StaticWin/MultiplierValue"), "x0");
    EXPECT_EQ(GameObject::Find(Bottle(p.bottle) + "/Sprite")->GetComponent<platform::Widget>()->color.a, 0.54f);
    if (p.bottle != 2) {
      EXPECT_EQ(Text(prompt), "PICK AGAIN!");
      EXPECT_TRUE(GameObject::Find(prompt)->GetComponent<platform::Label>()->Enabled());
    }
  }
  EXPECT_FALSE(pick->GetGameObject().FindChild("Prompt")->ActiveSelf()) << "hidden after the third";
  EXPECT_EQ(HVSharedData::freeGames, 10);
  EXPECT_EQ(HVSharedData::winMultiplier, 1.0f) << "no multiplier online: the wins stay as the server pays them";
  // Read between the end of the third reveal and the close, while the screen object still exists.
  platform::GameObject& screen = pick->GetGameObject();
  EXPECT_EQ(screen.FindChild("WinPanel/Spins")->GetComponent<platform::Label>()->Text(), "10");
  EXPECT_EQ(screen.FindChild("WinPanel/Multiplier")->GetComponent<platform::Label>()->Text(), "x0");
}

TEST_F(NMBottlePick, AStrayColliderUnderTheScreenTakesNoPickAndTheScreenStillCloses) {
  NMBrimhoardFeature* pick = Open();
  // It has a collider like a bottle's but no NMBottleClick.
  GameObject* stray = GameObject::Create("Stray", &pick->GetGameObject());
  stray->AddComponent<platform::Collider>();
  // 43 s lies after the last automatic pick at 42 s and before the panel at 45.5 s; the 7 s run
  // below then passes the close at 48 s.
  RunFrames(43);
  EXPECT_TRUE(stray->GetComponent<platform::Collider>()->Enabled());
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Picked(i)) << i;
  RunFrames(7);
  EXPECT_FALSE(HVComponent::InstanceExists<NMBrimhoardFeature>()) << "closed";
}

TEST_F(NMBottlePick, TapsDuringARevealAndOnAPickedBottleDoNothing) {
  NMBrimhoardFeature* pick = Open();
  ASSERT_TRUE(TapAt(Bottle(1)));
  EXPECT_FALSE(NMBottleClick::canClick);
  // The tap does land, since bottle 2's collider is still on; it is the static canClick, shared by
  // the bottles, that turns it down. A bottle already picked is refused earlier, as the tap finds
  // no collider.
  ASSERT_TRUE(TapAt(Bottle(2)));
  EXPECT_FALSE(Picked(2)) << "one reveal at a time";
  RunFrames(NMBottleClick::kRevealEndSeconds + kFrame);
  EXPECT_TRUE(NMBottleClick::canClick);
  EXPECT_FALSE(TapAt(Bottle(1))) << "its collider is off";
  EXPECT_EQ(pick->bottleLevel, 1);
  EXPECT_FALSE(Shown(Bottle(1) + "/WIN")) << "its panel hid at the reveal's end";
  EXPECT_FALSE(GameObject::Find(Bottle(1) + "/Particle System")) << "the trace went";
}

}  // namespace
}  // namespace nightmarrowtest
