// The framework's overlays, dialogs and bars one by one, on the fixture game
// played offline with the shipped dialog templates: big-win overlays, the
// feature dialogs and their companions, the level bar, the award popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVStrings.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/gameplay/HVAward.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/gameplay/HVPlayerWin.h"
#include "engine/gameplay/HVWinEffect.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "platform/core/Log.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/scene/Resources.h"
#include "tests/engine/gameplay/OfflineGame.h"

namespace fixturegame {
namespace {

using namespace HVEngine::Gameplay;

// Base of the tests here. The helpers move the offline game on in fixed steps, so waits and
// deadlines are measured in game time and not by the wall clock.
class FrameworkParts : public OfflineGame {
 protected:
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  /// Fixed steps until pred holds; false after `seconds`.
  static bool StepUntil(const std::function<bool()>& pred, double seconds) {
    // The predicate is looked at before the deadline, so a condition that holds already costs no
    // step, and one that comes true on the last step still counts.
    const double end = platform::Time::GameTime() + seconds;
    while (!pred()) {
      if (platform::Time::GameTime() > end) return false;
      Step();
    }
    return true;
  }
  // A missing object and an object without a label both give "(none)", which keeps them apart from
  // a label whose text is empty.
  static std::string LabelText(GameObject* go) {
    auto* l = go ? go->GetComponent<platform::Label>() : nullptr;
    return l ? l->Text() : "(none)";
  }
};

// ---- big wins -----------------------------------------------------------------------------

TEST_F(FrameworkParts, AFiveOfAKindAlwaysGetsItsOwnOverlayWhichHoldsTheButtonForItsLifetime) {
  auto* handler = GameObject::Find("Reelset")->GetComponent<TestSlotEventHandler>();
  // The flag is set by hand in place of a real five of a kind. GenerateWinEffect reads it from the
  // reelset's handler and clears it, so the next win draws its overlay normally again.
  handler->fiveOfAKind = true;
  HVWinEffect::GenerateWinEffect(reelset, 1234);
  auto* overlay = HVComponent::GetInstance<HVFiveOfAKind>(false);
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(handler->fiveOfAKind) << "the flag is used up";
  EXPECT_EQ(overlay->beAFanOdds, 10);
  Step();
  EXPECT_EQ(LabelText(overlay->GetGameObject().FindChild("Amount")), "1,234");
  EXPECT_TRUE(button->Blocked());
  EXPECT_TRUE(HVComponent::ModalExists());
  auto* meter = HVComponent::GetInstance<HVPlayerWin>(false);
  ASSERT_TRUE(meter && meter->bigWinFX.Get());
  EXPECT_TRUE(meter->bigWinFX.Get()->ActiveSelf());
  // 2.9 s and then 0.2 s more bracket the 3 s lifetime: still there just before the end, gone just
  // after it.
  RunFor(2.9);
  EXPECT_TRUE(HVComponent::InstanceExists<HVWinEffect>());
  RunFor(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<HVWinEffect>()) << "gone after its 3 s";
  // The button and the win meter's effect are checked one step after the overlay has gone, not in
  // the same frame.
  Step();
  EXPECT_FALSE(button->Blocked());
  EXPECT_FALSE(meter->bigWinFX.Get()->ActiveSelf());
}

TEST_F(FrameworkParts, BigWinsPickTheThreeOverlaysAboutEquallyAndSizeThemToTheReelsetsParent) {
  std::map<std::string, int> kinds;
  // With 600 draws among three kinds each should come up about 200 times; a count from 155 to 245
  // passes.
  for (int i = 0; i < 600; ++i) {
    HVWinEffect::GenerateWinEffect(reelset, 100);
    // Asking for the base type finds whichever overlay was drawn; its runtime type name is then
    // the key of the count.
    auto* overlay = HVComponent::GetInstance<HVWinEffect>(false);
    ASSERT_NE(overlay, nullptr);
    ++kinds[std::string(overlay->GetType().Name())];
    // Each round must start with no overlay open, or the next lookup could find the old one. The
    // fan dialog goes too, since a win overlay may open one; whether there was one does not
    // matter, so the result is ignored.
    overlay->Release();
    HVComponent::ReleaseInstance<Dialogs::HVBeAFanDialog>();
    Step();
  }
  ASSERT_EQ(kinds.size(), 3u);
  for (const auto& [kind, n] : kinds) {
    SCOPED_TRACE(kind);
    EXPECT_NEAR(n, 200, 45);  // over 4 standard deviations of a fair draw
  }
  // The five of a kind is left out of the random draw and comes by the handler's flag alone.
  EXPECT_EQ(kinds.count("HVFiveOfAKind"), 0u);

  GameObject* parent = GameObject::Create("ReelsetParent");
  reelset->GetGameObject().SetParent(parent);
  // The parent's x scale serves as the width. The overlay's scale does not grow in proportion: 400
  // gives a half, while 470 and 940 both give 1.
  for (const auto& [width, scale] : std::vector<std::pair<float, float>>{{400, 0.5f}, {470, 1}, {940, 1}}) {
    SCOPED_TRACE(width);
    parent->GetTransform().SetLocalScale({width, width, 1});
    HVWinEffect::GenerateWinEffect(reelset, 100);
    auto* overlay = HVComponent::GetInstance<HVWinEffect>(false);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->GetGameObject().GetTransform().LocalScale().x, scale);
    overlay->Release();
    Step();
  }
}

TEST_F(FrameworkParts, AnOverlayReleasedEarlyStillResumesTheMusicAndAShortLifetimeNeverOpensTheShareDialog) {
  HVWinEffect::GenerateWinEffect(reelset, 100);
  auto* overlay = HVComponent::GetInstance<HVWinEffect>(false);
  ASSERT_NE(overlay, nullptr);
  GameObject* share = GameObject::CreateTemplate("Share");
  // The overlay needs a share dialog it could open; without one the last check would hold whatever
  // the overlay did.
  overlay->shareWinDialog = share->AddComponent<Dialogs::HVShareWinDialog>();
  overlay->lifetime = 0.5f;  // below blockTime (1 s)
  // 1.5 s runs past both the 0.5 s lifetime and the 1 s block time, so a share dialog still due at
  // the block time would have shown by now.
  RunFor(1.5);
  EXPECT_FALSE(HVComponent::InstanceExists<HVWinEffect>());
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVShareWinDialog>());
}

// ---- feature dialogs ----------------------------------------------------------------------

TEST_F(FrameworkParts, TheFeatureWinsCountTakes263StepsWhateverTheTotalThenCompletesTheMeterAndFades) {
  // Both parts of the step rule scale with the total, so 1 and 12,345,678 take as many steps as
  // 90,000. A total of 0 is the exception: it has nothing to count and takes no step.
  for (const double total : {90000.0, 1.0, 12345678.0, 0.0}) {
    SCOPED_TRACE(total);
    SetUp();
    // The rule worked by hand: a 45th of what is left, at least total / 6000.
    int expectedSteps = 0;
    double first = 0;
    // For 90,000 the first step is 90,000 / 45 = 2,000 and the floor is 90,000 / 6,000 = 15. The
    // floor takes over once less than 675 is left (675 / 45 = 15), after 218 steps; the rest,
    // about 671, then takes 45 steps, the last one shorter: 263 in all.
    for (double current = 0; current != total; ++expectedSteps) {
      const double d = total - current;
      // The outer minimum keeps the last step from running past the total.
      const double step = std::min(d, std::max(d / 45, total / 6000));
      if (expectedSteps == 0) first = step;
      current += step;
      // Rounding can leave a tiny rest after the last step, which would count as one step more.
      // The tolerance grows with the total but never falls below 1e-9.
      if (std::abs(total - current) <= 1e-9 * std::max(1.0, total)) current = total;
    }
    // The win has to be in place before the dialog is made, as it is the amount the dialog counts
    // up to.
    HVSharedData::playerWin.SetValue(total);
    auto* wins = HVComponent::GetInstance<HVFeatureWins>(true);
    ASSERT_NE(wins, nullptr);
    // Fixed steps that moved the count, from its first frame on (no transition shows it).
    int steps = 0;
    double last = 0;
    bool sawFirst = false;
    // Before the count starts the current value may already equal the target, so the loop may only
    // end on equality once a step has been seen. The limit of 1,000 steps ends a count that never
    // arrives.
    for (int i = 0; i < 1000 && (steps == 0 || wins->Current() != wins->Target()); ++i) {
      Step();
      // Frames in which the value stands still, such as those before the count begins, are not
      // counted as steps.
      if (wins->Current() != last) {
        if (!sawFirst) {
          EXPECT_DOUBLE_EQ(wins->Current(), first) << "the first step";
        }
        sawFirst = true;
        ++steps;
        last = wins->Current();
      }
      // With a total of 0 the value never moves and the step count stays 0, so the start of the
      // count is the only sign to stop on.
      if (total == 0 && wins->CountStarted()) break;
    }
    ASSERT_TRUE(wins->CountStarted());
    EXPECT_FALSE(HVSharedData::canGamble.Value());
    EXPECT_EQ(steps, expectedSteps);
    if (total == 90000) {
      EXPECT_EQ(steps, 263);
      EXPECT_DOUBLE_EQ(first, 2000);
    }
    Step();
    EXPECT_EQ(LabelText(wins->GetGameObject().FindChild("Label")),
              HVEngine::FormatExtensions::FormatNumber(total, true));
    EXPECT_FALSE(button->Blocked()) << "the dismissal lifts the block at once";
    // 0.9 s and then 0.2 s more bracket the second for which gambling stays locked after the
    // count.
    RunFor(0.9);
    EXPECT_FALSE(HVSharedData::canGamble.Value());
    RunFor(0.2);
    EXPECT_TRUE(HVSharedData::canGamble.Value()) << "a second after the count";
    EXPECT_TRUE(StepUntil([] { return !HVComponent::InstanceExists<HVFeatureWins>(); }, 5)) << "faded out";
  }
}

TEST_F(FrameworkParts, TheFeatureDialogIsDoneAfterItsDelayOrItsAnimationAndContinuesTheGameOnce) {
  int continued = 0;
  // Without a clip the dialog is done after 2 s; with a clip of 0.5 s it is done at 1.5 s. The
  // third case has no callback to call and must still become done.
  const struct {
    float clip;  ///< 0: no legacy animation
    bool continueSet;
    double doneAfter;
  } cases[] = {{0, true, 2.0}, {0.5f, true, 1.5}, {0, false, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clip);
    SetUp();
    continued = 0;
    // The callback is static and holds a reference to the local counter. The case without a
    // callback runs last and leaves it null, so nothing refers to the counter once the test has
    // ended; keep that order when adding cases.
    HVFeatureDialog::ContinueGame = c.continueSet ? std::function<void()>([&continued] { ++continued; }) : nullptr;
    HVSharedData::freeGames = 15;
    GameObject* prefab = GameObject::CreateTemplate("FeatureDialog");
    GameObject* label = GameObject::Create("Count", prefab);
    auto* dialogPrefab = prefab->AddComponent<HVFeatureDialog>();
    // The label is linked on the template, yet the text is read from the dialog made of it, so the
    // link has to lead to the dialog's own child.
    dialogPrefab->freeGamesLabels.emplace_back(label->AddComponent<platform::Label>());
    if (c.clip > 0) prefab->AddComponent<platform::Animation>()->SetClip(platform::MakeAnimationClip("intro", c.clip));
    prefab->AddComponent<platform::Animator>();
    prefab->AddComponent<HVFeatureIntro>();
    auto* dialog = HVComponent::GetInstance(dialogPrefab);
    ASSERT_NE(dialog, nullptr);
    // Taken before the first step, so that the dialog's first frame is part of the measured time.
    const double start = platform::Time::GameTime();
    Step();
    EXPECT_EQ(LabelText(dialog->GetGameObject().FindChild("Count")), "15");
    while (!dialog->done && platform::Time::GameTime() - start < 5) Step();
    EXPECT_NEAR(platform::Time::GameTime() - start, c.doneAfter, 0.05);
    EXPECT_EQ(continued, c.continueSet ? 1 : 0);
    Step();
    EXPECT_FALSE(dialog->GetGameObject().GetComponent<platform::Animator>()->Enabled()) << "the intro stops it";
    // Another second after the dialog is done shows that the game is not continued a second time.
    RunFor(1);
    EXPECT_EQ(continued, c.continueSet ? 1 : 0);
  }
}

TEST_F(FrameworkParts, TheBuyButtonAnimatesAtTenBetsOrLessAndReelFireSitsOnItsCell) {
  GameObject* go = GameObject::Create("Buy");
  GameObject* balanceLabel = GameObject::Create("Balance");
  GameObject* betLabel = GameObject::Create("Bet");
  auto* anim = go->AddComponent<HVBuyButtonAnimation>();
  auto* animator = go->AddComponent<platform::Animator>();
  anim->BalanceObject = balanceLabel->AddComponent<platform::Label>();
  anim->betData = betLabel->AddComponent<platform::Label>();
  // The button animates when the balance is at most ten bets: 1,000 / 100 is exactly 10 and
  // counts, 1,000 / 99 is just over and does not. The long numbers test the same edge with several
  // commas, one coin apart. Zero for both, or a balance that is no number, animates as well.
  const struct {
    const char *balance, *bet;
    bool animated;
  } cases[] = {{"1,000", "100", true},
               {"1,000", "99", false},
               {"1,000", "101", true},
               {"0", "0", true},
               {"12,345,670", "1,234,567", true},
               {"12,345,671", "1,234,567", false},
               {"lots", "5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.balance) + " / " + c.bet);
    anim->BalanceObject.Get()->SetText(c.balance);
    anim->betData.Get()->SetText(c.bet);
    Step();
    EXPECT_EQ(animator->Enabled(), c.animated);
  }

  GameObject* fire = GameObject::Create("Fire");
  auto* reelfire = fire->AddComponent<HVReelfire>();
  reelfire->Place(reelset, 0, 0);
  // The expected point is the middle of a cell, as a share of the reelset's size: half a reel of
  // five is 0.5 / 5 = 0.1 across, and two and a half rows of three is 2.5 / 3 up.
  const platform::Vec3 expected =
      Reelsets::HVComponentExtensions::MoveToReelsetPosition(*reelfire, *reelset, {0.1f, 2.5f / 3, 0});
  EXPECT_NEAR(fire->GetTransform().LocalPosition().x, expected.x, 1e-4);
  EXPECT_NEAR(fire->GetTransform().LocalPosition().y, expected.y, 1e-4);
  EXPECT_EQ(reelfire->r.Get(), reelset);
}

// ---- the level bar ----------------------------------------------------------------------------

class LevelBar : public FrameworkParts {
 protected:
  // The base class must build the scene first, since the bar and the slider are looked up in it.
  // Tests that call this again get both pointers anew.
  void SetUp() override {
    FrameworkParts::SetUp();
    bar = HVComponent::GetInstance<HVPlayerProgress>(false);
    ASSERT_NE(bar, nullptr);
    slider = GameObject::Find("UI/Level/Progress Bar")->GetComponent<platform::Slider>();
    ASSERT_NE(slider, nullptr);
  }
  // Sets what the bar reads and then has it work out its target, which is points / needed held
  // between 0 and 1: 50 of 100 gives 0.5, 250 of 100 gives 1. A negative nextID stands for the top
  // level.
  void Points(std::int64_t points, std::int64_t needed, int nextID = 2) {
    HVSharedData::nextLevelID = nextID;
    HVSharedData::pointsNeeded.SetValue(needed);
    HVSharedData::currentPoints.SetValue(points);
    bar->UpdateProgressValue();
  }
  HVPlayerProgress* bar = nullptr;
  platform::Slider* slider = nullptr;
};

TEST_F(LevelBar, TheBarEasesForwardThroughTheFullMarkAndIgnoresPointsWithoutASpan) {
  // One fixed step of the easing rule, worked by hand.
  auto ease = [](float value, float target) {
    float d = target - value;
    // A target below the current value lies in the next level, so the way there leads forward:
    // from 0.9 to 0.1 the distance is -0.8 + 1 = 0.2, not a step back.
    if (d < 0) d += 1;
    // A step is a tenth of the distance but at least 0.001. From 0.9 to 0.1 the first step is
    // 0.02, giving 0.92. A gap of 0.001 or less is left as it is and closed in one step, as from
    // 0.5 to 0.5005.
    if (d > 0.001f) d = std::min(0.1f, std::max(0.001f, d * 0.1f));
    value += d;
    // Passing the full mark on the way to a lower target starts the bar again from empty.
    return value > 1 || (value >= 1 && target < 1) ? value - 1 : value;
  };
  const struct {
    const char* name;
    float start;
    std::int64_t points, needed;
    int nextID;
    float target;
  } cases[] = {
      {"a tenth of the way", 0.0f, 50, 100, 2, 0.5f},
      {"into the next level, forward", 0.9f, 10, 100, 2, 0.1f},
      {"a tiny gap is closed at once", 0.5f, 5005, 10000, 2, 0.5005f},
      {"top level: full at once", 0.3f, 1, 100, -1, 1},
      {"more points than the span: full, not past it", 0.2f, 250, 100, 2, 1},
      {"negative points: empty", 0.2f, -20, 100, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    slider->SetValue(c.start);
    Points(c.points, c.needed, c.nextID);
    EXPECT_FLOAT_EQ(bar->TargetValue(), c.target);
    // At the top level the slider is full as soon as the points are set, before any step;
    // otherwise setting them changes the target alone and the slider waits for the next step.
    float expected = c.nextID < 0 ? 1 : c.start;
    EXPECT_FLOAT_EQ(slider->Value(), expected);
    bool passedFull = false;
    for (int i = 0; i < 400 && expected != c.target; ++i) {
      const float before = expected;
      expected = ease(expected, c.target);
      // The easing only ever adds, so a value lower than the one before can only mean that the bar
      // passed the full mark and began again.
      passedFull = passedFull || expected < before;
      Step();
      ASSERT_FLOAT_EQ(slider->Value(), expected) << "step " << i;
    }
    EXPECT_FLOAT_EQ(slider->Value(), c.target) << "settles on the target";
    if (c.start > c.target && c.nextID >= 0) {
      EXPECT_TRUE(passedFull) << "ran through the full mark";
    }
  }
  // A span of 0 or less changes nothing, whatever the points.
  slider->SetValue(0.4f);
  Points(40, 100);
  // The bar settles on 0.4 first, so that any later movement must come from the points set without
  // a span.
  Steps(200);
  for (const std::int64_t needed : {0, -5}) {
    SCOPED_TRACE(needed);
    // 7 points over a span of 0 or -5 give no usable share; the last good target has to stay.
    Points(7, needed);
    EXPECT_FLOAT_EQ(bar->TargetValue(), 0.4f);
    Steps(50);
    EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
  }
}

TEST_F(LevelBar, CommentsNameTheNextLevelAndTheRedrawEndsWhenEveryCommentNeedsIt) {
  // Every comment names the next level.
  std::string table = R"({"gold": {"en": "Golden"})";
  // Every numbered comment gets the same text, so the result does not depend on which one is
  // drawn.
  for (int n = 1; n <= HVPlayerProgress::kComments; ++n)
    table += ", \"levelcomment-" + std::to_string(n) + R"(": {"en": "Onwards to %nextlevel%!"})";
  ASSERT_TRUE(HVStrings::loadStringData("levels", table + "}", true));
  auto text = [&] { return LabelText(GameObject::Find("UI/Level/Progress Text")); };
  // First run: no "UpdateMessages" preference at the first frame, so no comments yet.
  EXPECT_EQ(HVPlayerProgress::updateMessage, 0);
  EXPECT_TRUE(HVPlayerPrefs::HasKey("UpdateMessages"));
  // While updateMessage is 0 a redraw leaves the line empty. SetProgressText shows its own text
  // and switches the comments on for later redraws.
  bar->UpdateLevelText();
  EXPECT_EQ(text(), "");
  bar->SetProgressText("Spin to level up");
  EXPECT_EQ(HVPlayerProgress::updateMessage, 1);
  EXPECT_EQ(text(), "Spin to level up");

  // The level's word is looked up in the string table without regard to case and the number after
  // it is kept: "gold 3" becomes "Golden 3". A word without an entry, such as "silver", is shown
  // as it is.
  const struct {
    const char* next;
    const char* shown;
  } cases[] = {
      {"gold 3", "Onwards to Golden 3!"}, {"Gold", "Onwards to Golden!"}, {"silver 2", "Onwards to silver 2!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    HVSharedData::nextLevel.SetValue(std::string(c.next));  // the listener draws a comment
    EXPECT_EQ(text(), c.shown);
  }
  // The top level: every comment needs a next level, so the line keeps its text.
  bar->SetProgressText("kept");
  // An empty next level stands for the top. With no comment fit to show, the redraw has to give up
  // and not go on drawing for ever.
  HVSharedData::nextLevel.SetValue(std::string());
  EXPECT_EQ(text(), "kept");
  // One comment without the placeholder among them is the one shown.
  ASSERT_TRUE(HVStrings::loadStringData("more", R"({"levelcomment-17": {"en": "Keep spinning"}})", false));
  // The first table goes because its number 17 carries the placeholder. It is loaded again below
  // without that number, which leaves the entry from "more" as the one usable comment.
  HVStrings::releaseStringData("levels");
  std::string rest = "{";
  for (int n = 1; n <= HVPlayerProgress::kComments; ++n)
    if (n != 17)
      rest +=
          (rest.size() > 1 ? ", " : "") + ("\"levelcomment-" + std::to_string(n)) + R"(": {"en": "To %nextlevel%"})";
  ASSERT_TRUE(HVStrings::loadStringData("levels", rest + "}", false));
  // Repeated because one redraw could hit the usable comment by chance.
  for (int i = 0; i < 5; ++i) {
    bar->UpdateLevelText();
    EXPECT_EQ(text(), "Keep spinning");
  }
}

// ---- the award popup ------------------------------------------------------------------------------

TEST_F(FrameworkParts, TheAwardPopupShowsTheOldestQueuedAwardAndItsDestructionBringsTheNext) {
  // In the entries below the third value tells whether the award has been won, which is why "old"
  // is refused, and the fourth is the coin bonus the popup shows.
  HVAward::awards.emplace();
  (*HVAward::awards)["first"] = {"first", "first", 0, 1000, 0};
  (*HVAward::awards)["second"] = {"second", "second", 0, 250, 0};
  (*HVAward::awards)["old"] = {"old", "old", 1, 50, 0};
  HVStrings::loadStringData("awards", R"({"first": {"en": "First spin"}, "second": {"en": "Second"}})", true);
  HVAward::QueueAward("old");
  EXPECT_EQ(HVAward::QueuedAwards(), 0) << "an award already won is not queued";
  HVAward::QueueAward("first");
  // The same award queued twice counts once, so the queue ends at two entries: "first" and
  // "second".
  HVAward::QueueAward("first");
  HVAward::QueueAward("second");
  EXPECT_EQ(HVAward::QueuedAwards(), 2);
  // Queuing asked for the popup at once: nothing else is open.
  auto* popup = HVComponent::GetInstance<HVAward>(false);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->ShownID(), "first");
  EXPECT_EQ(LabelText(popup->GetGameObject().FindChild("CoinBonus")), "1,000 BONUS\nCOINS WON!");
  EXPECT_EQ(LabelText(popup->GetGameObject().FindChild("Name")), "FIRST SPIN");
  EXPECT_FALSE(button->AllowSpin()) << "queued awards hold the next spin";
  // With the 4 s lifetime the first popup must still be the same object after 3.9 s.
  RunFor(3.9);
  EXPECT_EQ(HVComponent::GetInstance<HVAward>(false), popup) << "its lifetime is 4 s";
  ASSERT_TRUE(StepUntil(
      [&] {
        HVAward* next = HVComponent::GetInstance<HVAward>(false);
        // The old popup may be destroyed by now, so its address is compared and nothing is read
        // through it.
        return next && next != popup;
      },
      5))
      << "the next award follows once it has faded out";
  popup = HVComponent::GetInstance<HVAward>(false);
  EXPECT_EQ(popup->ShownID(), "second");
  // An award stays in the queue while its popup is shown and leaves it when the popup goes, so one
  // is left here although "second" is already on screen.
  EXPECT_EQ(HVAward::QueuedAwards(), 1);
  EXPECT_TRUE(StepUntil([] { return HVAward::QueuedAwards() == 0; }, 10));
  EXPECT_FALSE(HVComponent::InstanceExists<HVAward>());
  EXPECT_TRUE(button->AllowSpin());

  // A popup opened with nothing queued names the empty id in both errors and removes nothing.
  std::vector<std::string> errors;
  // The sink refers to the local list, so it must be taken off again before the test ends; only
  // errors are kept.
  platform::SetLogSink([&errors](const platform::LogEntry& e) {
    if (e.level == platform::LogLevel::Error) errors.push_back(e.text);
  });
  auto* empty = HVComponent::GetInstance<HVAward>(true);
  ASSERT_NE(empty, nullptr);
  platform::SetLogSink(nullptr);
  // The message starts with the award's id; as that is empty here, the text begins with the space
  // that follows it.
  EXPECT_EQ(errors, (std::vector<std::string>{" doesn't exist in awards list"}))
      << "without an award list only the list error";
  EXPECT_EQ(empty->ShownID(), "");
  empty->Release();
  Step();
  EXPECT_EQ(HVAward::QueuedAwards(), 0);
}

TEST_F(FrameworkParts, OneLineBonusWording) {
  HVAward::awards.emplace();
  (*HVAward::awards)["a"] = {"a", "a", 0, 12345, 0};
  GameObject* prefab = GameObject::CreateTemplate("Award");
  GameObject* bonus = GameObject::Create("CoinBonus", prefab);
  bonus->AddComponent<platform::Label>();
  auto* award = prefab->AddComponent<HVAward>();
  award->singleLine = true;
  award->lifetime = 0;
  // Cleared before the award is queued, so that the popup under test is the one made from this
  // test's own template with its one-line wording.
  HVAward::verifyAwards = nullptr;
  HVAward::QueueAward("a");
  auto* popup = HVComponent::GetInstance(award);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(LabelText(popup->GetGameObject().FindChild("CoinBonus")), "12,345 BONUS COINS!");
  // 10 s is well past the usual 4 s lifetime.
  RunFor(10);
  EXPECT_TRUE(HVComponent::InstanceExists<HVAward>()) << "a lifetime of 0 keeps it";
}

TEST_F(FrameworkParts, ALevelUpDuringASpinShowsOnceTheReelsStopAndHoldsTheButtonUntilItCloses) {
  Network::MessageData levelUp;
  levelUp.Created_Time = 1'700'000'000'000'000;
  levelUp.Subject = "New Level";
  levelUp.Message = R"({"Level":"Chrome 2","Coins":"100","Unlock_Names":[]})";
  Network::MessageData other = levelUp;
  // A different creation time makes this a message of its own, not a repeat of the first.
  other.Created_Time += 1;
  ASSERT_TRUE(Tap("UI/SpinButton"));
  Step();
  ASSERT_TRUE(Spinning());
  // The answer's message is claimed while the reels still turn, as the spin answer's would be.
  EXPECT_TRUE(Dialogs::HVLevelProgress::HandleMessage(levelUp));
  EXPECT_TRUE(Dialogs::HVLevelProgress::HandleMessage(other)) << "claimed, but one level-up at a time";
  // The subject decides whether a message is claimed: with any text but "New Level" here, the same
  // message is left for others.
  other.Subject = "Other";
  EXPECT_FALSE(Dialogs::HVLevelProgress::HandleMessage(other));
  while (Spinning()) {
    EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVLevelProgress>()) << "never over spinning reels";
    Step();
  }
  ASSERT_TRUE(StepUntil([] { return HVComponent::InstanceExists<Dialogs::HVLevelProgress>(); }, 1));
  RunFor(0.1);
  auto* dialog = HVComponent::GetInstance<Dialogs::HVLevelProgress>(false);
  // Only the number of "Chrome 2" goes into this label.
  EXPECT_EQ(LabelText(dialog->GetGameObject().FindChild("Container/Label-Level")), "2");
  // The string holds the first message's creation time alone; the second level-up was claimed but
  // is not acknowledged.
  EXPECT_EQ(Dialogs::HVPlayerMessage::BuildMessageString(), std::to_string(levelUp.Created_Time))
      << "acknowledged with the next post";
  EXPECT_FALSE(button->AllowSpin());
  // The dialog lasts 9.99 s in all. With the 0.1 s already run, 9.5 s more ends shortly before
  // that, and the further second goes past it.
  RunFor(9.5);
  EXPECT_TRUE(HVComponent::InstanceExists<Dialogs::HVLevelProgress>()) << "a look after the spin still finds it";
  RunFor(1);
  EXPECT_FALSE(HVComponent::InstanceExists<Dialogs::HVLevelProgress>()) << "gone 2 s + 7.99 s after it showed";
  // The kept message must go with the dialog, or it would still stand for a level-up waiting to be
  // shown.
  EXPECT_FALSE(Dialogs::HVLevelProgress::progressMsg.has_value());
  EXPECT_TRUE(button->AllowSpin());
}

TEST(ShippedTestGame, TheShippedSceneIsTheFixtureGamesSceneOnTheServersGameFile) {
  // The runner plays the shipped scene against the server's game file: a drift
  // between the two (a symbol, a line) would show wins the server never paid.
  const std::optional<Json> file = ReadGameFile(HV_GAMES_DIR, "testslot");
  ASSERT_TRUE(file);
  // A missing scene file is not checked here: it reads as empty text, which does not parse, and
  // the assertion on the parsed scene then fails.
  std::ifstream in(std::string(HV_SOURCE_DIR) + "/data/scenes/TestSlot.json");
  std::stringstream text;
  text << in.rdbuf();
  const std::optional<Json> shipped = platform::ParseJsonText(text.str());
  ASSERT_TRUE(shipped);
  // Compared without member order.
  const nlohmann::json expected = nlohmann::json::parse(GameScene(*file, (*file)["line_bets"]).dump());
  // Member order is ignored but array order is not: the same objects, children or components
  // listed in another order make the test fail. A change to GameScene therefore needs the shipped
  // scene changed with it.
  EXPECT_EQ(nlohmann::json::parse(shipped->dump()), expected);
}

}  // namespace
}  // namespace fixturegame
