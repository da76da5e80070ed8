// Counters and value displays on fixed steps: the rolling counter's pace and
// label writes, the digit display, the displayed balance's target and count,
// the jackpot meter's reading, the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/FormatExtensions.h"
#include "engine/core/HVSharedData.h"
#include "engine/ui/HVCounter.h"
#include "engine/ui/HVDigitsDisplay.h"
#include "engine/ui/HVJackpotCredits.h"
#include "engine/ui/HVPlayerBalance.h"
#include "engine/ui/HVTimeSpanDisplay.h"
#include "platform/core/Core.h"
#include "platform/ui/Label.h"

namespace HVEngine::UI {
namespace {

using platform::GameObject;
using platform::Label;

// Builds each display as a bare object with labels, feeds it a number and advances virtual time
// one fixed step per frame, so a pace can be asserted as an exact count of steps. Numbers arrive
// on the component itself, through the observable balance in HVSharedData, or through the static
// HVJackpotCredits::jackpots map. The engine is reset around each test, and again inside the
// tables that build a new object per case. BalanceDisplay extends this fixture with a balance
// display that has already run one frame.
class ValueDisplays : public ::testing::Test {
 protected:
  void SetUp() override { platform::Engine::Reset(); }
  void TearDown() override {
    // The hook is static and outlives the engine's objects. The gamble test stores a lambda that
    // refers to a local of its own, so it must not stay set once that test has returned.
    HVPlayerBalance::balanceHeld = nullptr;
    platform::Engine::Reset();
  }
  /// One frame of exactly one fixed step.
  static void Step() { platform::Engine::Tick(platform::Time::kFixedDeltaTime); }
  static Label* LabelOn(GameObject* go) { return go->AddComponent<Label>(); }
  static Label* ChildLabel(GameObject* parent, const std::string& name) {
    return LabelOn(GameObject::Create(name, parent));
  }
};

// For 3000 the base step is 1: the first move is 1.01, 200 growing steps cover 401, and the
// remaining 2599 at 3 a step take 867 more, 1067 in all. For 10 the floor of 0.1 applies, and 73
// steps reach 10.001, which is cut to exactly 10.
TEST_F(ValueDisplays, CounterAcceleratesFromItsFloorStepAndEndsExactly) {
  // Steps of max(0.1, distance / 3000) growing by 1% of the first per step up to 3x.
  const struct {
    double to;
    double firstStep;
    int steps;
    const char* label;
  } cases[] = {{3000, 1.01, 1067, "3,000"}, {10, 0.101, 73, "10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    platform::Engine::Reset();
    GameObject* go = GameObject::Create("Win");
    Label* label = LabelOn(go);
    auto* counter = go->AddComponent<HVCounter>();
    Step();
    counter->SetTargetValue(c.to);
    Step();
    EXPECT_NEAR(counter->CurrentValue(), c.firstStep, 1e-9);
    // The step that made the first move counts, so both the total and the gap to the next label
    // write start from 1.
    int steps = 1;
    std::uint64_t writes = label->ChangeCount();
    int gapsOverFour = 0, lastWrite = 1;
    while (counter->Counting() && steps < 10000) {
      Step();
      ++steps;
      if (label->ChangeCount() != writes) {
        gapsOverFour += steps - lastWrite > 4;
        lastWrite = steps;
        writes = label->ChangeCount();
      }
    }
    EXPECT_EQ(steps, c.steps);
    // The text changes with every write only while whole coins pass by.
    if (c.to > 1000) {
      EXPECT_EQ(gapsOverFour, 0) << "a running count writes its label every fourth step";
    }
    EXPECT_EQ(label->Text(), c.label);
  }
}

// 500 in 2 seconds is 5 per step, because a fixed step is 0.02 s and 100 of them fit.
TEST_F(ValueDisplays, CounterTerminateInSecondsSetsAFlatStep) {
  GameObject* go = GameObject::Create("Win");
  LabelOn(go);
  auto* counter = go->AddComponent<HVCounter>();
  Step();
  counter->SetCurrentValue(1000);
  counter->SetTargetValue(1500);
  counter->TerminateInSeconds(2);
  Step();
  EXPECT_DOUBLE_EQ(counter->CurrentValue(), 1005);
  int steps = 1;
  while (counter->Counting()) {
    Step();
    ++steps;
  }
  EXPECT_EQ(steps, 100);
  // The distance of 200 gives 200 / 3000, below the floor, so the step is 0.1. With acceleration
  // the first move would have been 0.101 and the value 1500.101.
  counter->SetTargetValue(1700);  // acceleration stays off
  Step();
  EXPECT_DOUBLE_EQ(counter->CurrentValue(), 1500.1);
}

// Positions run from the units upwards: 100 reads "0", "0", "1". Falling to 5 leaves the two
// higher places blank, or at "0" with leading zeros, so digits of the longer number must be
// cleared.
TEST_F(ValueDisplays, DigitsBlankOrZeroAboveTheHighestDigit) {
  const struct {
    bool leadingZeros;
    const char* first[3];
    const char* second[3];
  } cases[] = {{false, {"0", "0", "1"}, {"5", "", ""}}, {true, {"0", "0", "1"}, {"5", "0", "0"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leadingZeros);
    platform::Engine::Reset();
    GameObject* go = GameObject::Create("Meter");
    Label* pos[3] = {ChildLabel(go, "1"), ChildLabel(go, "2"), ChildLabel(go, "3")};
    auto* display = go->AddComponent<HVDigitsDisplay>();
    display->leadingZeros = c.leadingZeros;
    Step();
    display->displayValue = 100;
    Step();
    for (int p = 0; p < 3; ++p) EXPECT_EQ(pos[p]->Text(), c.first[p]) << p;
    display->displayValue = 5;
    // Counting writes as well as reading text shows that the units label is written once for the
    // change from 0 to 5, not on every frame.
    const std::uint64_t units = pos[0]->ChangeCount();
    Step();
    for (int p = 0; p < 3; ++p) EXPECT_EQ(pos[p]->Text(), c.second[p]) << p;
    EXPECT_EQ(pos[0]->ChangeCount(), units + 1);
    const std::uint64_t tens = pos[1]->ChangeCount();
    display->displayValue = 7;
    Step();
    EXPECT_EQ(pos[1]->ChangeCount(), tens) << "an unchanged digit is not rewritten";
  }
}

class BalanceDisplay : public ValueDisplays {
 protected:
  void SetUp() override {
    // The base set-up resets the engine, so it has to run before the objects are created.
    ValueDisplays::SetUp();
    GameObject* go = GameObject::Create("Balance");
    value = ChildLabel(go, "Value");
    balance = go->AddComponent<HVPlayerBalance>();
    balance->showFullValue = true;
    balance->useCommas = true;
    Step();
  }
  Label* value = nullptr;
  HVPlayerBalance* balance = nullptr;
};

// The target is the server balance plus the pending win, less the bet when the spin is "normal"
// and no free games are left: 1000 + 50 - 10 = 1040, but 1050 with one free game. The case order
// matters: the fourth brings the target back to 1000, and the last two, where 20 - 50 is negative
// and the server reports -5, must leave it there.
TEST_F(BalanceDisplay, TargetHoldsPaidWinsAndTakesTheBetOfANormalSpinOnly) {
  const struct {
    double server, paid, bet;
    const char* spin;
    int freeGames;
    double target;
  } cases[] = {{1000, 50, 10, "normal", 0, 1040}, {1000, 50, 10, "normal", 1, 1050}, {1000, 50, 10, "free", 0, 1050},
               {1000, 0, 0, "normal", 0, 1000},   {20, 0, 50, "normal", 0, 1000},  // a negative target changes nothing
               {-5, 0, 0, "normal", 0, 1000}};                                     // nor does a negative server balance
  HVSharedData::playerBalance.SetValue(1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.server << " " << c.paid << " " << c.bet << " " << c.spin);
    HVSharedData::instantBalance = true;
    HVSharedData::pendingWinSS = c.paid;
    HVSharedData::pendingBet = c.bet;
    HVSharedData::lastSpinType = c.spin;
    HVSharedData::freeGames = c.freeGames;
    HVSharedData::playerBalance.SetValue(c.server, false);
    // No frame runs between the new balance and this check, so the target has to be worked out
    // while the listeners are told.
    EXPECT_DOUBLE_EQ(balance->TargetValue(), c.target);
    EXPECT_DOUBLE_EQ(balance->CurrentValue(), c.target) << "instant balance jumps";
  }
}

TEST_F(BalanceDisplay, ARiseCountsInTwentyFifthsNeverBelowATwoThousandthAndArrives) {
  HVSharedData::playerBalance.SetValue(1000);
  EXPECT_EQ(value->Text(), "1,000");
  // Set before the new balance, since with instant balance on the display would jump to 3000 at
  // once. The display turns it on again when the count arrives.
  HVSharedData::instantBalance = false;
  HVSharedData::playerBalance.SetValue(3000);
  // The floor comes from the whole jump and stays fixed while the rest shrinks. It takes over once
  // less than 25 is left, where a twenty-fifth would be under 1.
  double shown = balance->CurrentValue(), floorStep = 2000.0 / 2000;
  Step();
  EXPECT_DOUBLE_EQ(balance->CurrentValue() - shown, 80);
  int steps = 1;
  while (balance->CurrentValue() != 3000 && steps < 1000) {
    shown = balance->CurrentValue();
    Step();
    ++steps;
    const double rest = 3000 - shown;
    // The outer minimum is the last step: it covers just what is left, so the count never passes
    // 3000.
    EXPECT_NEAR(balance->CurrentValue() - shown, std::min(rest, std::max(rest / 25, floorStep)), 1e-9);
  }
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), 3000);
  EXPECT_TRUE(HVSharedData::instantBalance);
  EXPECT_EQ(value->Text(), "3,000");
}

TEST_F(BalanceDisplay, AFallLandsOnItsTarget) {
  HVSharedData::playerBalance.SetValue(3000);
  HVSharedData::instantBalance = false;
  HVSharedData::playerBalance.SetValue(1000);
  int steps = 0;
  // Taking a twenty-fifth of the rest each time never quite arrives, so this exact comparison ends
  // only because the display finally lands on the target. The step limit keeps a stalled count
  // from hanging the test.
  while (balance->CurrentValue() != 1000 && steps < 10000) {
    const double before = balance->CurrentValue();
    Step();
    ++steps;
    EXPECT_LT(balance->CurrentValue(), before);
  }
  EXPECT_DOUBLE_EQ(balance->CurrentValue(), 1000);
  EXPECT_LT(steps, 250) << "24/25 per step from 2000 left to half a coin takes about 200";
  EXPECT_TRUE(HVSharedData::instantBalance);
  EXPECT_EQ(value->Text(), "1,000");
}

TEST_F(BalanceDisplay, AnOpenGambleHoldsTheTarget) {
  HVSharedData::playerBalance.SetValue(1000);
  bool held = true;
  HVPlayerBalance::balanceHeld = [&held] { return held; };
  HVSharedData::pendingWinSS = 400;
  // While the hook returns true the new balance is ignored, and the target stays at the old 1000.
  HVSharedData::playerBalance.SetValue(1200);
  EXPECT_DOUBLE_EQ(balance->TargetValue(), 1000);
  held = false;
  // The balance itself does not change here; telling the listeners again makes the display
  // recompute, now with the win: 1200 + 400 = 1600.
  HVSharedData::playerBalance.NotifyListeners();
  EXPECT_DOUBLE_EQ(balance->TargetValue(), 1600);
}

// A balance counts only as numeric text: the word "lots" and the bare JSON number 7000 both leave
// the meter at 0 with an empty label. With a jackpot type the balance is taken from the nested
// block of that name.
TEST_F(ValueDisplays, JackpotMeterReadsItsBlockOrANestedOne) {
  const struct {
    const char* block;
    const char* type;
    double value;
    const char* text;
  } cases[] = {{R"({"balance":"1500.5"})", "", 1500.5, "1,500"},
               {R"({"major":{"balance":"7000"}})", "major", 7000, "7,000"},
               {R"({"balance":"lots"})", "", 0, ""},
               {R"({"balance":7000})", "", 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    platform::Engine::Reset();
    auto doc = platform::ParseJsonText(c.block);
    ASSERT_TRUE(doc);
    Network::JackpotData block;
    for (auto it = doc->begin(); it != doc->end(); ++it) block[it.key()] = it.value();
    // Assigning the whole block drops the keys of the previous case, which would otherwise remain
    // in the static map.
    HVJackpotCredits::jackpots["game"] = block;
    GameObject* go = GameObject::Create("Jackpot");
    Label* label = LabelOn(go);
    auto* meter = go->AddComponent<HVJackpotCredits>();
    meter->gameShortName = "game";
    meter->jackpotType = c.type;
    // The first reading is shown at once, without counting up from 0.
    Step();
    EXPECT_DOUBLE_EQ(meter->CurrentValue(), c.value);
    EXPECT_EQ(label->Text(), c.text);
  }
}

TEST_F(ValueDisplays, JackpotMeterClimbsATwentiethOnEverySixthStep) {
  Network::JackpotData block;
  block["balance"] = "1000";
  HVJackpotCredits::jackpots["game"] = block;
  GameObject* go = GameObject::Create("Jackpot");
  Label* label = LabelOn(go);
  auto* meter = go->AddComponent<HVJackpotCredits>();
  meter->gameShortName = "game";
  Step();
  ASSERT_DOUBLE_EQ(meter->CurrentValue(), 1000);
  HVJackpotCredits::jackpots["game"]["balance"] = "3000";
  for (int i = 0; i < 60; ++i) Step();  // the next read comes within a second
  ASSERT_DOUBLE_EQ(meter->TargetValue(), 3000);
  // The meter may already have moved while waiting for the read, so the start is taken from it.
  // Even 20 moves of a twentieth leave about 717 of the 2000, so it is still climbing throughout
  // the loop below.
  double before = meter->CurrentValue();
  int moves = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    if (meter->CurrentValue() != before) {
      EXPECT_NEAR(meter->CurrentValue() - before, std::max((3000 - before) / 20, 1.0), 1e-9);
      before = meter->CurrentValue();
      ++moves;
    }
  }
  // One move every sixth step gives 10 in any 60 steps in a row, wherever the first one falls.
  EXPECT_EQ(moves, 10);
  EXPECT_EQ(label->Text(), FormatExtensions::FormatNumber(meter->CurrentValue()));
}

TEST_F(ValueDisplays, ClockShowsHoursOfTheDayMinutesAndSeconds) {
  GameObject* go = GameObject::Create("Clock");
  Label* h = ChildLabel(go, "h");
  Label* m = ChildLabel(go, "m");
  Label* s = ChildLabel(go, "s");
  auto* clock = go->AddComponent<HVTimeSpanDisplay>();
  Step();
  using namespace std::chrono;
  // 26 hours wrap past one day to 2, and each part is padded to two digits.
  clock->displayValue = duration_cast<TimeSpan>(hours(26) + minutes(5) + seconds(9));
  Step();
  EXPECT_EQ(h->Text() + ":" + m->Text() + ":" + s->Text(), "02:05:09");
}

}  // namespace
}  // namespace HVEngine::UI
