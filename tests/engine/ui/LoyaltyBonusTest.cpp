// The loyalty-bonus widgets and the social texts: the growing amount between
// server updates and its floor and cap, the drain of a claim, the rolling
// display, the bonus texts and the switches that follow the social link.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/ui/HVClaimBonus.h"
#include "engine/ui/HVPlayerBonus.h"
#include "engine/ui/SocialTexts.h"
#include "platform/core/Core.h"
#include "platform/ui/Atlas.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;
using platform::Label;

// Checks the loyalty-bonus widgets and the texts around them by driving a simulated engine by
// hand. Bonus data is published through a shared value that the widgets follow, engine time is
// then advanced in chosen steps, and the labels, buttons and widget fields are read back. Two
// widgets are covered: one grows its amount between updates, the other drains it during a claim
// and rolls a separate counter. The last tests cover texts filled from shared bonus amounts and
// objects switched by the social link. Shared values are static, so the tests set the ones they
// depend on.
std::shared_ptr<PlayerBonusData> Bonus(bool ready, float balance, float max, float perHour) {
  auto b = std::make_shared<PlayerBonusData>();
  b->ready = ready;
  b->balance = balance;
  b->max = max;
  b->per_hour = perHour;
  return b;
}

class LoyaltyBonus : public ::testing::Test {
 protected:
  void SetUp() override { platform::Engine::Reset(); }
  void TearDown() override { platform::Engine::Reset(); }

  /// A widget "Bonus" with its label child and the collect button (compound button + claim action).
  static GameObject* Widget(const char* labelName, const char* buttonName) {
    // The root is named "Bonus" and in some tests so is its label child. Text looks the label up
    // among the root's children, so the shared name does no harm.
    GameObject* root = GameObject::Create("Bonus");
    GameObject::Create(labelName, root)->AddComponent<Label>();
    GameObject* button = GameObject::Create(buttonName, root);
    button->AddComponent<platform::Collider>();
    button->AddComponent<UICompoundButton>();
    button->AddComponent<Actions::HVClaimBonus>();
    return root;
  }
  static std::string Text(GameObject* root, const char* child) {
    return root->FindChild(child)->GetComponent<Label>()->Text();
  }
  static Actions::HVClaimBonus* Claim(GameObject* root, const char* button) {
    return root->FindChild(button)->GetComponent<Actions::HVClaimBonus>();
  }
  // Runs slightly past one tick so that rounding in the 0.01 steps cannot leave the tick out. The
  // surplus adds up to 0.07 s over the seven rows of the longest case, too little to bring an
  // extra tick.
  static void Quarter() { platform::Engine::RunFor(HVPlayerBonus_V2::kTick + 0.01, 0.01); }
};

// Growth is 60,000 / 3,600 / 4 = 4.17 a quarter second, shown as 4. At 10,000 it is 0.69, and that
// fraction is dropped rather than saved up: saved, two quarters would make 101.39 and show 101.
TEST_F(LoyaltyBonus, TheNewerWidgetGrowsAtTheHourlyRateBetweenUpdatesWithinItsFloorAndCap) {
  const struct {
    const char* name;
    float balance, max, perHour;
    bool claimRuns;
    // The first entry is checked before any time passes. A balance of -50 therefore has to show 0
    // at once and grow from there, not from -50.
    std::vector<std::uint64_t> shown;  ///< at the update, then after each quarter second
  } cases[] = {
      {"grows by 4 to its cap", 100, 120, 60000, false, {100, 104, 108, 112, 116, 120, 120}},
      {"below 15,000 an hour nothing between updates", 100, 500, 10000, false, {100, 100, 100}},
      {"a running claim holds it", 100, 500, 60000, true, {100, 100, 100}},
      {"a cap of 0 never shows less than the server's balance", 100, 0, 60000, false, {100, 100, 100}},
      {"a cap below the balance too", 300, 200, 60000, false, {300, 300}},
      {"a negative balance shows none", -50, 120, 60000, false, {0, 4, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty engine, since a widget left from the case before would follow
    // the same shared bonus data.
    platform::Engine::Reset();
    GameObject* root = Widget("Bonus", "CollectButton");
    auto* widget = root->AddComponent<HVPlayerBonus_V2>();
    // A claim action that cannot be enabled is how the widget sees a running claim. It is set
    // before the data arrives, so that the update already finds the claim running.
    Claim(root, "CollectButton")->canEnable = !c.claimRuns;
    HVSharedData::playerBonusData.SetValue(Bonus(true, c.balance, c.max, c.perHour));
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(widget->currentValue, c.shown[i]);
      EXPECT_EQ(Text(root, "Bonus"), FormatExtensions::FormatNumber(c.shown[i]));
      // Time moves on only after the checks, so entry i is the state after i quarter seconds.
      Quarter();
    }
  }
}

// One widget goes through all the rows, so each row also checks the change from the state before
// it. A balance of 0.5 leaves the button inactive although it is above zero: less than one whole
// coin is nothing to collect.
TEST_F(LoyaltyBonus, TheCollectButtonOfTheNewerWidgetIsActiveOnlyForAReadyAmount) {
  GameObject* root = Widget("Bonus", "CollectButton");
  root->AddComponent<HVPlayerBonus_V2>();
  auto* button = root->FindChild("CollectButton")->GetComponent<UICompoundButton>();
  const struct {
    bool ready;
    float balance;
    bool inactive;
  } cases[] = {{true, 10, false}, {false, 10, true}, {true, 0, true}, {true, 0.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    // An hourly rate of 0 rules out growth, so the button depends on the published balance and the
    // ready flag alone.
    HVSharedData::playerBonusData.SetValue(Bonus(c.ready, c.balance, 100, 0));
    EXPECT_EQ(button->IsInactive(), c.inactive);
  }
  // While a claim runs the button is left as the claim set it.
  Claim(root, "CollectButton")->canEnable = false;
  button->SetIsInactive(true);
  // 500 ready coins would activate the button if no claim were running, which makes the unchanged
  // state below meaningful.
  HVSharedData::playerBonusData.SetValue(Bonus(true, 500, 1000, 0));
  EXPECT_TRUE(button->IsInactive());
  // Absent data changes nothing.
  HVSharedData::playerBonusData.SetValue(nullptr);
  // "500" shows two things: the balance was still taken over during the claim, and the null that
  // followed neither cleared nor reset the text.
  EXPECT_EQ(Text(root, "Bonus"), "500");
}

// The expected text is computed beside the widget and compared after every fixed step, so a drain
// with the right length but a wrong curve fails too.
TEST_F(LoyaltyBonus, TheOlderWidgetDrainsTheAmountItHoldsWhileAClaimRuns) {
  Network::HVNetworkCore::playerAuthed = true;
  GameObject* root = Widget("Text", "Button");
  auto* widget = root->AddComponent<HVPlayerBonus>();
  // The widget gets a first frame before the bonus is published, so the data reaches it as an
  // update.
  platform::Engine::Tick(0.01);
  HVSharedData::playerBonusData.SetValue(Bonus(true, 2500, 2500, 0));
  EXPECT_EQ(Text(root, "Text"), "2,500");
  EXPECT_TRUE(widget->canClaim);
  auto* claim = Claim(root, "Button");
  claim->canEnable = false;
  // The claim is started by setting both sides by hand, without a tap: the action is blocked and
  // the widget is told it is claiming.
  widget->claiming = true;

  // The oracle: the amount drops by a hundredth per fixed step, at least 0.5.
  double amount = 2500;
  int steps = 0;
  // The limit of 5,000 ends the loop should the amount never reach zero.
  for (; amount > 0 && steps < 5000; ++steps) {
    // From 50 downwards a hundredth is less than 0.5, so the fixed 0.5 takes over and the drain
    // comes to an end. The outer minimum makes the last step land on exactly 0.
    amount -= std::min(amount, std::max(0.5, amount / 100));
    platform::Engine::Tick(platform::Time::kFixedDeltaTime);
    ASSERT_EQ(Text(root, "Text"), FormatExtensions::FormatNumber(amount)) << "step " << steps;
  }
  // The drain takes several hundred steps. Starting from 2, the part of the text before the comma,
  // it would be over after four.
  EXPECT_GT(steps, 100) << "the drain lasts: it starts from 2,500, not from a number read off \"2,500\"";
  EXPECT_TRUE(widget->claiming);
  // Reaching zero does not end the claim by itself. One more fixed step is needed to clear the
  // flag and to let the claim action be enabled again.
  platform::Engine::Tick(platform::Time::kFixedDeltaTime);
  EXPECT_FALSE(widget->claiming);
  EXPECT_TRUE(claim->canEnable);

  // A bonus that is not ready keeps the text.
  HVSharedData::playerBonusData.SetValue(Bonus(false, 700, 2500, 0));
  EXPECT_EQ(Text(root, "Text"), "0");
  // The amount is remembered even though the text stays at "0", so the stored bonus and the label
  // may differ while the bonus is not ready.
  EXPECT_FLOAT_EQ(widget->lastBonus, 700);
}

TEST_F(LoyaltyBonus, TheRollingDisplayTakesTheFirstValueAtOnceThenATenthOfTheDistance) {
  GameObject* root = Widget("Text", "Button");
  GameObject::Create("Counter", root)->AddComponent<Label>();
  auto* widget = root->AddComponent<HVPlayerBonus>();
  platform::Engine::Tick(0.01);
  const auto counter = [root] { return root->FindChild("Counter")->GetComponent<Label>()->Text(); };
  platform::Engine::RunFor(0.5, 0.02);
  // -1 marks a counter that has shown nothing yet, which keeps it apart from a real amount of 0.
  EXPECT_EQ(widget->currentCounterValue, -1) << "no bonus yet";
  widget->lastBonus = 345;
  // The test waits for the change instead of counting frames, so it does not depend on how often
  // the counter moves.
  ASSERT_TRUE(platform::Engine::RunUntil([widget] { return widget->currentCounterValue != -1; }, 100, 0.02));
  EXPECT_EQ(counter(), "345");
  widget->lastBonus = 1000;
  int a = 345;
  for (int i = 0; i < 3; ++i) {
    const int before = a;
    // From 345: 655 / 10 = 65 gives 410, 590 / 10 = 59 gives 469, 531 / 10 = 53 gives 522. The
    // minimum of 1 keeps the counter moving once fewer than ten are left.
    a += std::max(1, (1000 - a) / 10);  // 65, 59, 53
    ASSERT_TRUE(
        platform::Engine::RunUntil([widget, before] { return widget->currentCounterValue != before; }, 100, 0.02));
    EXPECT_EQ(widget->currentCounterValue, a);
    EXPECT_EQ(counter(), FormatExtensions::FormatNumber(static_cast<double>(a)));
  }
}

TEST_F(LoyaltyBonus, AReelCountingDownRollsBackwardsThroughTheDigitBelow) {
  GameObject* root = Widget("Text", "Button");
  GameObject* counter = GameObject::Create("Counter", root);
  GameObject* atlasObject = GameObject::Create("Atlas");
  auto* atlas = atlasObject->AddComponent<platform::Atlas>();
  // Ten digits with three frames each for six reels make 180 sprites, named by reel, digit and
  // frame.
  for (int d = 0; d < 10; ++d)
    for (int f = 0; f < 3; ++f)
      for (int p = 1; p <= 6; ++p)
        atlas->sprites.push_back(
            {"reel_" + std::to_string(p) + "_bonuscoin_" + std::to_string(d) + "_" + std::to_string(f)});
  std::vector<platform::Handle<platform::Sprite>> sprites;
  std::vector<platform::Handle<platform::SpriteAnimation>> rolls;
  // Reel numbers start at 1 and the vectors at 0, so sprites[1] and rolls[1] belong to "reel_2",
  // the tens.
  for (int p = 1; p <= 6; ++p) {
    GameObject* reel = GameObject::Create("Reel" + std::to_string(p), counter);
    auto* sprite = reel->AddComponent<platform::Sprite>();
    sprite->SetAtlas(atlas);
    sprites.emplace_back(sprite);
    rolls.emplace_back(reel->AddComponent<platform::SpriteAnimation>());
  }
  auto* widget = root->AddComponent<HVPlayerBonus>();
  widget->counterSprites = sprites;
  widget->counterAnimations = rolls;
  platform::Engine::Tick(0.01);
  widget->lastBonus = 90;
  ASSERT_TRUE(platform::Engine::RunUntil([widget] { return widget->currentCounterValue == 90; }, 100, 0.02));
  // A tenth of the distance is (80 - 90) / 10 = -1, so the first move is to 89 and changes both
  // units and tens.
  widget->lastBonus = 80;  // 90 -> 89: units 0 -> 9, tens 9 -> 8, counting down
  ASSERT_TRUE(platform::Engine::RunUntil([widget] { return widget->currentCounterValue != 90; }, 100, 0.02));
  ASSERT_EQ(widget->currentCounterValue, 89);
  // rfind with position 0 is a prefix test: it fixes the reel the sprite belongs to and leaves
  // digit and frame open while the roll is under way.
  EXPECT_EQ(sprites[1]->spriteName.rfind("reel_2_bonuscoin_", 0), 0u);
  EXPECT_TRUE(rolls[1]->Enabled());
  // Going down from 9 to 8, the tens play the frames of the 8 from last to first.
  EXPECT_EQ(rolls[1]->frames,
            (std::vector<std::string>{"reel_2_bonuscoin_8_2", "reel_2_bonuscoin_8_1", "reel_2_bonuscoin_8_0"}));
  EXPECT_FALSE(rolls[2]->Enabled()) << "a reel whose digit stays does not roll";
}

TEST_F(LoyaltyBonus, BonusTextsShowTheAmountWithCommasOnlyOnceItIsKnown) {
  HVSharedData::fbConnectBonus = "25000";
  HVSharedData::newsletterBonus.reset();
  GameObject* link = GameObject::Create("Link");
  auto* linkLabel = link->AddComponent<Label>();
  auto* linkText = link->AddComponent<HVFBBonusText>();
  // The placeholder stands twice because every occurrence has to be replaced, not just the first.
  linkText->formatString = "Link and get #bonus# coins, #bonus# more";
  linkText->label = linkLabel;
  GameObject* news = GameObject::Create("News");
  auto* newsLabel = news->AddComponent<Label>();
  // A text set beforehand shows whether the component writes to the label at all when the amount
  // is absent.
  newsLabel->SetText("unchanged");
  auto* newsText = news->AddComponent<HVNewsletterBonusText>();
  newsText->formatString = "Join for #bonus#";
  newsText->label = newsLabel;
  platform::Engine::Tick(0.02);
  EXPECT_EQ(linkLabel->Text(), "Link and get 25,000 coins, 25,000 more");
  EXPECT_EQ(newsLabel->Text(), "unchanged") << "no amount from the server";
}

TEST_F(LoyaltyBonus, TheReminderAndTheSwitchesFollowTheLinkAtTheNextFixedStep) {
  GameObject* reminder = GameObject::Create("Reminder");
  GameObject* content = GameObject::Create("Content", reminder);
  auto* grid = reminder->AddComponent<platform::Grid>();
  int layouts = 0;
  grid->onReposition = [&layouts] { ++layouts; };
  reminder->AddComponent<HVFBConnectReminder>();
  GameObject* toggles = GameObject::Create("Toggles");
  GameObject* loginButton = GameObject::Create("Login", toggles);
  auto* toggle = toggles->AddComponent<ToggleFBConnect>();
  toggle->button = loginButton;
  // With a required state of false the login button is shown while the account is not linked and
  // hidden once it is.
  toggle->requiredState = false;
  const auto step = [] { platform::Engine::Tick(platform::Time::kFixedDeltaTime); };

  Network::HVNetworkCore::playerAuthed = true;
  HVSharedData::connectedToFB = false;
  HVSharedData::loggedInToFB = false;
  step();
  step();
  EXPECT_TRUE(content->ActiveSelf());
  EXPECT_TRUE(loginButton->ActiveSelf());
  // The grid may already have laid itself out while starting, so later layouts are counted from
  // here.
  const int before = layouts;
  HVSharedData::connectedToFB = true;
  HVSharedData::loggedInToFB = true;
  step();
  EXPECT_FALSE(content->ActiveSelf());
  EXPECT_EQ(layouts, before + 1) << "the grid closes the gap once";
  EXPECT_FALSE(loginButton->ActiveSelf());
  // A further step with the link unchanged must not ask for another layout.
  step();
  EXPECT_EQ(layouts, before + 1);
  // The flag is static, so it is set back by hand for whatever runs next.
  Network::HVNetworkCore::playerAuthed = false;
}

}  // namespace
}  // namespace HVEngine::UI
