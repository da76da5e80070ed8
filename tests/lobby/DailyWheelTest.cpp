// The daily wheel dialog from the shipped template (the local server's dialog
// bundle): the streak row, the cards, the slices, spins against the server,
// the tutorial's openings, the buy offer on closing, and a dialog closed
// while a card turns or a spin's answer is on its way.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/iap/HVBuyAnotherSpinDialog.h"
#include "lobby/DailyWheel.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

using HVGS::Lobby::DailyWheel;
using Network::DailyWheelResponseData;

// Builds an answer with one spin for today and no winnings. The lists are comma-separated text, as
// the dialog reads them; the default has twelve slices, and an empty card list means there is
// nothing to open.
DailyWheelResponseData Answer(int consecutive, const char* values, const char* cards,
                              const char* slices = "1000,2000,5000,1500,10000,2500,7500,3000,20000,4000,50000,6000") {
  DailyWheelResponseData r;
  r.consecutive = consecutive;
  r.daily_extra_spins = 1;
  r.daily_extra_spins_values = values;
  r.multipliers_each = cards;
  r.coin_values = slices;
  r.coins = "0";
  r.base_coins = "0";
  return r;
}

class DailyWheelTest : public LobbyFixture {
 protected:
  /// In the lobby with the dialog bundle loaded and no wheel open.
  void SetUp() override {
    LobbyFixture::SetUp();
    EnterLobby();
    // The dialog's template comes from this bundle, so no test may open the wheel before it is
    // loaded.
    ASSERT_TRUE(RunUntil([] { return HVBundleLoader::IsAvailable("client.bundled_resources.dialogs"); }));
  }
  /// Opens the dialog on `answer` and waits for its screen.
  static DailyWheel* Open(const DailyWheelResponseData& answer) {
    // The answer is static and has to be set before the dialog is created, because the dialog
    // builds its cards and labels from it.
    DailyWheel::dailyWheelResponse = answer;
    HVComponent::GetInstance<DailyWheel>(true, true);
    DailyWheel* wheel = nullptr;
    // With cards, the dialog is ready once their flags exist. Without cards that list stays empty
    // for good, so the active spin button is the sign instead. The check is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value; callers may therefore get
    // null.
    EXPECT_TRUE(RunUntil(
        [&wheel] {
          wheel = HVComponent::GetInstance<DailyWheel>(false, true);
          return wheel && wheel->Started() &&
                 (!wheel->multiplierClicked.empty() || wheel->spinButton->GetGameObject().ActiveSelf());
        },
        10));
    RunFor(0.1);
    return wheel;
  }
  static GameObject& Root(DailyWheel* w) { return w->GetGameObject(); }
  static std::string Text(DailyWheel* w, const std::string& path) {
    GameObject* o = Root(w).FindChild(path);
    // A missing object yields a text that no label is expected to have, so a wrong path shows up
    // as a failed comparison instead of a null access.
    return o ? o->GetComponent<platform::Label>()->Text() : "(none)";
  }
  static bool Shown(DailyWheel* w, const std::string& path) {
    GameObject* o = Root(w).FindChild(path);
    return o && o->ActiveSelf();
  }
  static GameObject* CardButton(DailyWheel* w, int i) {
    return Root(w).FindChild("Cards/Card" + std::to_string(i) + "/button");
  }
  static bool SpinActive(DailyWheel* w) {
    // The button can be visible and still refuse taps, so both states are asked for.
    return w->spinButton->GetGameObject().ActiveSelf() && !w->spinButton->IsInactive();
  }
  /// Taps cards `from` to `to` - 1, each after the one before has turned.
  static void OpenCards(DailyWheel* w, int to, int from = 0) {
    // The end is exclusive: OpenCards(w, 3, 2) opens card 2 alone. Each card's flag is awaited
    // before the next tap, so when this returns every card in the range has counted.
    for (int i = from; i < to; ++i) {
      ASSERT_TRUE(platform::Input::Tap(*CardButton(w, i))) << i;
      ASSERT_TRUE(RunUntil([w, i] { return w->multiplierClicked[static_cast<std::size_t>(i)]; }, 5)) << i;
    }
  }
  static void Close(DailyWheel* w) {
    w->Release();
    // Gives the release time to take effect, so the next Open does not find the old dialog.
    RunFor(0.1);
  }
};

TEST_F(DailyWheelTest, FormatKShortensThousandsAndMillionsToTwoDecimals) {
  // The values 999 and 1000 lie on either side of the first limit. Trailing zeros are dropped, so
  // 1500 gives "1.5K" and not "1.50K", and a negative value is shortened by its size and keeps its
  // sign.
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},          {950, "950"},     {999, "999"},   {1000, "1K"},
               {1500, "1.5K"},    {1234, "1.23K"},  {25000, "25K"}, {2000000, "2M"},
               {2500000, "2.5M"}, {-1500, "-1.5K"}, {-950, "-950"}, {1234567, "1.23M"}};
  for (const auto& c : cases) EXPECT_EQ(DailyWheel::FormatK(c.value), c.text) << c.value;
}

TEST_F(DailyWheelTest, TheStreakRowMarksTheDaysDoneTodayAndTheRestWithTheirSpins) {
  const struct {
    int consecutive;
    // Today's index stops at the last of the seven days: a streak of 9 makes day 6 today, while
    // the DaysInARow label still says 9.
    int doneUpTo;  ///< days below are done; this one is today
  } cases[] = {{2, 2}, {9, 6}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.consecutive);
    // Six values for seven days: the last day shows no amount.
    DailyWheel* w = Open(Answer(c.consecutive, "1,1,2,2,3,3", "1,2,1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w, "DaysInARow"), std::to_string(c.consecutive));
    for (int day = 0; day < 7; ++day) {
      SCOPED_TRACE(day);
      const std::string d = "Days/Day" + std::to_string(day);
      // Today counts with the days done here, so only the days still to come are dimmed.
      EXPECT_FLOAT_EQ(Root(w).FindChild(d)->GetComponent<platform::Widget>()->Alpha(), day > c.doneUpTo ? 0.3f : 1.0f);
      EXPECT_EQ(Shown(w, d + "/yellow_surface"), day < c.doneUpTo);
      EXPECT_EQ(Shown(w, d + "/blue_surface"), day == c.doneUpTo);
      const char* values[] = {"1", "1", "2", "2", "3", "3", ""};
      EXPECT_EQ(Text(w, d + "/spinsAmount/amount"), values[day]);
      // The word follows the amount: days 0 and 1 give one spin each, days 2 to 5 give more, and
      // day 6 has no amount and so no word.
      EXPECT_EQ(Text(w, d + "/spinsAmount/spin"), day == 6 ? "" : day < 2 ? "SPIN" : "SPINS");
    }
    EXPECT_EQ(Text(w, "SpinsLeft/amount"), "1");
    EXPECT_EQ(Text(w, "SpinsLeft/spin"), "SPIN");
    Close(w);
  }
}

TEST_F(DailyWheelTest, OnlyTheCardsThereAreCountAndAllOfThemOpenTheSpin) {
  DailyWheel* w = Open(Answer(0, "1,1,2,2,3,3,4", "2,3,5"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->multiplierClicked.size(), 3u);
  // The scene has five cards but the answer gives three values, so the last two cards must not be
  // tappable.
  EXPECT_TRUE(CardButton(w, 3)->GetComponent<UI::UICompoundButton>()->IsInactive());
  EXPECT_TRUE(CardButton(w, 4)->GetComponent<UI::UICompoundButton>()->IsInactive());
  EXPECT_EQ(Text(w, "Cards/Card1/buttonOpened/squareButtonOpened/SimbolInside/theMultiplierHolder/2dMultiplier"), "X3");
  EXPECT_FALSE(SpinActive(w));
  EXPECT_TRUE(Shown(w, "DarkScreen"));
  OpenCards(w, 2);
  EXPECT_FALSE(SpinActive(w));
  EXPECT_FALSE(CardButton(w, 0)->ActiveSelf()) << "an opened card takes no second tap";
  EXPECT_TRUE(Shown(w, "Cards/Card0/buttonOpened"));
  OpenCards(w, 3, 2);
  // The card values are added, not multiplied: 2 + 3 + 5 = 10, where a product would be 30.
  EXPECT_EQ(Text(w, "MultiplierLabel"), "X10");
  EXPECT_TRUE(SpinActive(w));
  EXPECT_FALSE(Shown(w, "DarkScreen"));
  // Card 1 is already open. Counting its value 3 a second time would give 13.
  w->OnMultiplierClick(1, 3);  // again: changes nothing
  EXPECT_EQ(w->display_multiplier, 10);
  Close(w);

  // More values than cards: the five cards there are unlock the spin.
  w = Open(Answer(0, "1", "1,1,1,1,1,1,1"));
  EXPECT_EQ(w->multiplierClicked.size(), 5u);
  OpenCards(w, 5);
  EXPECT_TRUE(SpinActive(w));
  Close(w);

  // No values: nothing to open, the spin is ready at once.
  w = Open(Answer(0, "1", ""));
  EXPECT_TRUE(w->multiplierClicked.empty());
  EXPECT_TRUE(SpinActive(w));
  EXPECT_TRUE(CardButton(w, 0)->GetComponent<UI::UICompoundButton>()->IsInactive());
  Close(w);

  // A value that is not a number counts 0, and says so.
  platform::LogCapture log;
  w = Open(Answer(0, "1", "2,x,5"));
  OpenCards(w, 3);
  // The unreadable card still opens and still counts towards unlocking the spin; the sum is 2 + 0
  // + 5.
  EXPECT_EQ(w->display_multiplier, 7);
  EXPECT_TRUE(log.Contains("\"x\" is not a whole number"));
  Close(w);
}

TEST_F(DailyWheelTest, SpinsRelabelTheLandingSliceAndTheLastOneOffersTheCollectAndTheTotal) {
  // Two streak spins today.
  const std::int64_t today = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow()) / 86'400'000'000LL;
  ASSERT_TRUE(server->Control("player", {{"wheel", {{"day", today}, {"daily_spins", 2}}}}));
  DailyWheelResponseData info;
  bool got = false;
  auto* net = Network::HVNetwork::Instance();
  // The answer comes in a later frame, so it is copied out and awaited. Opening the dialog on the
  // server's own answer keeps the two agreed on the number of spins.
  net->StartTask(net->DailyWheelInfo(
      [&](DailyWheelResponseData d) {
        info = d;
        got = true;
      },
      nullptr));
  ASSERT_TRUE(RunUntil([&] { return got; }));
  ASSERT_EQ(info.daily_extra_spins, 2);
  DailyWheel* w = Open(info);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->show_try_again, 1) << "opened without bought spins";
  // The server decides how many cards there are, so the number is read from the dialog.
  const auto cards = static_cast<int>(w->multiplierClicked.size());
  OpenCards(w, cards);
  std::int64_t coins = 0;
  for (int spin = 0; spin < 2; ++spin) {
    SCOPED_TRACE(spin);
    const double before = HVSharedData::playerBalance.Value();
    ASSERT_TRUE(SpinActive(w));
    ASSERT_TRUE(platform::Input::Tap(w->spinButton->GetGameObject()));
    // The spin and close buttons go at the tap itself, before the answer is there, so a second
    // spin cannot be started meanwhile.
    EXPECT_FALSE(w->spinButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(w->closeButton->ActiveSelf());
    // After the first of the two spins the spin button comes back; after the last one the collect
    // button takes its place.
    ASSERT_TRUE(
        RunUntil([w, spin] { return spin == 0 ? SpinActive(w) : w->collectButton->GetGameObject().ActiveSelf(); }, 20));
    // Each spin's answer replaces the static one, so it is read only after the wait, once per
    // spin.
    const DailyWheelResponseData& r = *DailyWheel::dailyWheelResponse;
    const std::int64_t base = std::stoll(*r.base_coins);
    coins += std::stoll(*r.coins);
    // The slice shows the base amount, while the balance below grows by the full coins of the
    // answer. The two need not be equal.
    EXPECT_EQ(Text(w, "Wheel/Slice10/Label"), DailyWheel::FormatK(base));
    EXPECT_DOUBLE_EQ(HVSharedData::playerBalance.Value(), before + static_cast<double>(std::stoll(*r.coins)));
    // The value goes from 1 at opening to 2 once a spin was made, and the offer after closing
    // depends on it.
    EXPECT_EQ(w->show_try_again, 2);
  }
  EXPECT_EQ(Text(w, "TotalWinLabel"), DailyWheel::FormatK(coins)) << "every spin of this dialog";
  EXPECT_FALSE(w->closeButton->ActiveSelf()) << "the player leaves through the collect button";
  EXPECT_EQ(Text(w, "SpinsLeft/amount"), "0");

  platform::LogCapture log;
  ASSERT_TRUE(platform::Input::Tap(w->collectButton->GetGameObject()));
  RunFor(0.2);
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>());
  EXPECT_TRUE(RunUntil([] { return HVComponent::InstanceExists<IAP::HVBuyAnotherSpinDialog>(); }, 5))
      << "a dialog without bought spins that spun offers another";
  // The loop below would pass with no such entry at all, so its presence is asserted first.
  ASSERT_TRUE(log.Contains("close daily wheel"));
  for (const auto& e : log.Entries()) {
    if (e.text == "close daily wheel") {
      EXPECT_EQ(e.level, platform::LogLevel::Info) << "a normal end, not an error";
    }
  }
}

TEST_F(DailyWheelTest, ALandingSlicePastTheSlicesRelabelsNoneAndBoughtSpinsNeverOffer) {
  ASSERT_TRUE(server->Control("player", {{"wheel", {{"extra_spins", 1}}}}));
  // The client must know of the bought spin before the dialog opens, since the value checked next
  // is set at opening.
  ASSERT_TRUE(RunUntil(
      [] { return HVSharedData::dailyWheelData.Value() && HVSharedData::dailyWheelData.Value()->extra_spins == 1; }));
  DailyWheel* w = Open(Answer(0, "1", ""));
  EXPECT_EQ(w->show_try_again, 0);
  // The twelve slices have the indices 0 to 11, so 12 is the first value past them.
  w->wheelLandSlice = 12;
  std::vector<std::string> before;
  for (int i = 0; i < 12; ++i) before.push_back(Text(w, "Wheel/Slice" + std::to_string(i) + "/Label"));
  ASSERT_TRUE(platform::Input::Tap(w->spinButton->GetGameObject()));
  ASSERT_TRUE(RunUntil([w] { return SpinActive(w) || w->collectButton->GetGameObject().ActiveSelf(); }, 20));
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Text(w, "Wheel/Slice" + std::to_string(i) + "/Label"), before[static_cast<std::size_t>(i)]);
  Close(w);
  // The offer would appear a little after closing, so its absence means something only after a
  // wait.
  RunFor(1);
  EXPECT_FALSE(HVComponent::InstanceExists<IAP::HVBuyAnotherSpinDialog>());
}

TEST_F(DailyWheelTest, TheTutorialOpensByItselfOnTheFirstFourOpenings) {
  HVPlayerPrefs::DeleteKey(DailyWheel::kTutorialKey);
  for (int opening = 1; opening <= 5; ++opening) {
    SCOPED_TRACE(opening);
    DailyWheel* w = Open(Answer(0, "1", "1"));
    RunFor(1.2);
    EXPECT_EQ(w->tutorial_open, opening <= 4);
    EXPECT_EQ(Shown(w, "SpinAndWinTut"), opening <= 4);
    // The stored number runs 2, 1, 0, -1 over the first four openings and stays at -1 on the
    // fifth. The default of 99 would give away a key that was never written.
    EXPECT_EQ(HVPlayerPrefs::GetInt(DailyWheel::kTutorialKey, 99), opening <= 4 ? 3 - opening : -1);
    if (opening == 1) {
      ASSERT_TRUE(platform::Input::Tap(*Root(w).FindChild("SpinAndWinTut/CloseTutorial")));
      RunFor(0.6);
      EXPECT_FALSE(w->tutorial_open);
      EXPECT_FALSE(Shown(w, "SpinAndWinTut"));
      // Opening the tutorial by its button does not use up one of the four: the second opening
      // still expects 1 to be stored.
      ASSERT_TRUE(platform::Input::Tap(*Root(w).FindChild("TutorialButton")));
      EXPECT_TRUE(w->tutorial_open);
    }
    Close(w);
  }
}

TEST_F(DailyWheelTest, ADialogClosedWhileACardTurnsOrAnAnswerTravelsIsLeftAlone) {
  DailyWheel* w = Open(Answer(0, "1", "1,2,1"));
  ASSERT_TRUE(platform::Input::Tap(*CardButton(w, 0)));
  Close(w);
  RunFor(2);  // the reveal ends on the persistent host
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>());

  // The delay applies to one request only and is longer than the steps up to the release, so the
  // dialog is gone before the answer arrives.
  ASSERT_TRUE(server->Fault({{"kind", "delay"}, {"path", "a/player_daily_wheel.php"}, {"delay", 2.0}, {"times", 1}}));
  w = Open(Answer(0, "1", ""));
  const double before = HVSharedData::playerBalance.Value();
  ASSERT_TRUE(platform::Input::Tap(w->spinButton->GetGameObject()));
  // A tick of zero length lets the tap's request go out without moving time on towards the answer.
  platform::Engine::Tick(0);
  ASSERT_GT(platform::HttpClient::Instance().InFlight(), 0) << "the answer is still on its way";
  w->Release();
  ASSERT_TRUE(RunUntil([before] { return HVSharedData::playerBalance.Value() > before; }, 20))
      << "the spin is the server's and is paid";
  // The late answer has been handled by now and must not have brought the dialog back.
  RunFor(1);
  EXPECT_FALSE(HVComponent::InstanceExists<DailyWheel>());
}

}  // namespace
}  // namespace lobbytest
