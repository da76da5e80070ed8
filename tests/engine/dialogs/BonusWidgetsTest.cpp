// The shop's penny pot and mystery box on their own: the pot's bar and
// numbers, the box's countdown text and its one-second steps.
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/HVSharedMethods.h"
#include "engine/dialogs/HVBonusPot.h"
#include "engine/dialogs/HVMysteryBox.h"
#include "engine/network/HVNetworkIAP.h"
#include "tests/engine/dialogs/DialogsTestFixture.h"

namespace HVEngine::Dialogs::testing {
namespace {

using Network::HVNetworkIAP;
using UI::HVMysteryBox;

// Puts the label on a new object of its own, so each widget field under test can be read
// separately.
platform::Label* NewLabel(const char* name) { return platform::GameObject::Create(name)->AddComponent<platform::Label>(); }

// Two rules cover the odd rows. Coins that are zero, negative or NaN give 0 whatever the threshold
// is; with coins present, a threshold that is zero, negative or NaN gives 1. Otherwise it is the
// quotient, cut off at 1: 2,500,000 of 1,000,000 would be 2.5.
TEST(BonusPotFillTest, CoinsAgainstTheThreshold) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double coins, threshold;
    float fill;
  } cases[] = {
      {250'000, 1'000'000, 0.25f}, {1'000'000, 1'000'000, 1}, {2'500'000, 1'000'000, 1},  // never past full
      {0, 1'000'000, 0},           {5, 0, 1},                 {0, 0, 0},  // the server's threshold of 0
      {-10, 100, 0},               {50, -1, 1},               {nan, 100, 0}, {50, nan, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " of " + std::to_string(c.threshold));
    EXPECT_FLOAT_EQ(HVBonusPot::Fill(c.coins, c.threshold), c.fill);
  }
}

class BonusWidgetsTest : public DialogsTest {
 protected:
  // Writes the static bonus data that both widgets read, so it has to run before SetAmount or
  // SeTime. boxReadyTime is a point in server time in microseconds, not a duration.
  static void SetBonuses(double coins, double threshold, std::int64_t boxReadyTime = 0) {
    HVNetworkIAP::ProductListResponse::BonusInfo b;
    b.penny_pot_coins = coins;
    b.penny_pot_threshold = threshold;
    b.mystery_box_ready_time = boxReadyTime;
    HVNetworkIAP::SetpurchaseBonuses(b);
  }
};

TEST_F(BonusWidgetsTest, PotShowsItsCoinsAndThresholdAndNAWhileLoading) {
  auto* pot = platform::GameObject::Create("Pot")->AddComponent<HVBonusPot>();
  pot->pennyPotLabel = NewLabel("Amount");
  pot->claimAmountLabel = NewLabel("ClaimAmount");
  pot->tutorialLabel = NewLabel("Threshold");
  pot->percentBar = platform::GameObject::Create("Bar")->AddComponent<platform::Slider>();
  pot->claimPennyPot = platform::GameObject::Create("Claim");
  // Starts hidden so that the last check can only pass if ShowBonusDialog switches it on.
  pot->claimPennyPot->SetActive(false);
  SetBonuses(250'000, 1'000'000);
  // showFullValue changes the threshold text alone; the two coin labels keep all their digits in
  // both cases.
  const struct {
    bool full;
    const char* threshold;
  } cases[] = {{false, "1.00m"}, {true, "1,000,000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.full ? "full numbers" : "short form");
    pot->showFullValue = c.full;
    pot->SetAmount();
    EXPECT_EQ(pot->pennyPotLabel->Text(), "250,000");
    EXPECT_EQ(pot->claimAmountLabel->Text(), "250,000");
    EXPECT_EQ(pot->tutorialLabel->Text(), c.threshold);
    EXPECT_FLOAT_EQ(pot->percentBar->Value(), 0.25f);
  }
  pot->Disable();
  EXPECT_EQ(pot->pennyPotLabel->Text(), "N/A");
  EXPECT_FLOAT_EQ(pot->percentBar->Value(), 0);
  SetBonuses(4'000, 0);  // the server sends 0 for a pot without a threshold
  pot->SetAmount();
  EXPECT_FLOAT_EQ(pot->percentBar->Value(), 1);
  pot->ShowBonusDialog();
  EXPECT_TRUE(pot->claimPennyPot->ActiveSelf());
}

TEST(MysteryBoxCountdownTest, WholeHoursMinutesSecondsNeverNegative) {
  using std::chrono::seconds;
  // 3900 is 1 × 3600 + 5 × 60. Hours never roll over into days, and past 99 the field grows to
  // three digits: 360,061 is 100 hours, 1 minute and 1 second.
  const struct {
    long long left;
    const char* text;
  } cases[] = {
      {3900, "01:05:00"}, {59, "00:00:59"}, {90'000, "25:00:00"},  // a day and an hour keeps its day
      {0, "00:00:00"},    {-5, "00:00:00"}, {360'000 + 61, "100:01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(HVMysteryBox::FormatCountdown(seconds(c.left)), c.text) << c.left;
}

TEST_F(BonusWidgetsTest, BoxCountsDownOneSecondPerSecondAndStopsAtZero) {
  auto* box = platform::GameObject::Create("Box")->AddComponent<HVMysteryBox>();
  box->timeLabel = NewLabel("Time");
  box->Disable();
  EXPECT_EQ(box->timeLabel->Text(), "N/A");
  // 3,900,000,000 microseconds are 3900 seconds.
  SetBonuses(0, 0, Now() + 3'900'000'000);  // 1 h 5 min away
  box->SeTime();
  EXPECT_EQ(box->timeLabel->Text(), "01:05:00");
  // Slightly more than a second, so that exactly one step is due.
  Seconds(1.01);
  EXPECT_EQ(box->timeLabel->Text(), "01:04:59");
  SetBonuses(0, 0, Now() + 10'000'000);  // a later call only replaces the time left
  box->SeTime();
  Seconds(3);
  // Ten seconds less three leaves seven, or eight when the last step is still due. Two countdowns
  // running together would take off about six and show about four.
  const std::string left = box->timeLabel->Text();
  EXPECT_TRUE(left == "00:00:07" || left == "00:00:08") << left << ": one countdown, not two";
  // Runs past the end, so a countdown that went on below zero would be seen.
  Seconds(10);
  EXPECT_EQ(box->timeLabel->Text(), "00:00:00");
}

}  // namespace
}  // namespace HVEngine::Dialogs::testing
