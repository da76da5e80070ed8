/*
 * A tap plays one gamble turn through a chain of tasks. OnClick locks the screen and starts
 * SelectOutcome, which asks the server or draws a suit locally; OnSuccessfulGamble then reads the
 * suit letter from HVSharedData::nextGamble, shows the card and starts AddHistory beside either
 * Win or Lose. The turn's state lives in the shared data and on the HVGamble screen, not in the
 * button. The screen is looked up again after each wait, because it may have gone in the meantime.
 */
#include "engine/gameplay/gambles/HVGambleSelection.h"

#include <memory>

#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/gameplay/gambles/GambleWidgets.h"
#include "engine/gameplay/gambles/HVGamble.h"
#include "engine/network/HVNetwork.h"

// The names stand in the order of the enum values 0 to 5, so a new selection has to go in at the
// same place in both lists.
bool platform::JsonCodec<HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType>::Read(
    const Json& j, HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType& out, JsonError& err) {
  return HVEngine::Gameplay::Gambles::detail::ReadEnum(
      j, out, err, {"Select_Red", "Select_Black", "Select_Hearts", "Select_Diamonds", "Select_Clubs", "Select_Spades"});
}

namespace HVEngine::Gameplay::Gambles {

using S = HVGambleSelection::SelectionType;

void HVGambleSelection::Describe(platform::TypeBuilder<HVGambleSelection>& t) {
  t.Attribute(HVRegisterBaseAttribute{true});
  t.Field("selection", &HVGambleSelection::selection).Message("OnClick", &HVGambleSelection::OnClick);
}

std::string HVGambleSelection::Choice(SelectionType type) {
  switch (type) {
    case S::Select_Red: return "R";
    case S::Select_Black: return "B";
    case S::Select_Hearts: return "H";
    case S::Select_Diamonds: return "D";
    case S::Select_Clubs: return "C";
    case S::Select_Spades: return "S";
  }
  return {};
}

std::string HVGambleSelection::ChoiceType(SelectionType type) {
  switch (type) {
    case S::Select_Red:
    case S::Select_Black: return "colours";
    case S::Select_Hearts:
    case S::Select_Diamonds:
    case S::Select_Clubs:
    case S::Select_Spades: return "suits";
  }
  return {};
}

std::optional<S> HVGambleSelection::SuitOf(std::string_view letter) {
  if (letter == "H") return S::Select_Hearts;
  if (letter == "D") return S::Select_Diamonds;
  if (letter == "C") return S::Select_Clubs;
  if (letter == "S") return S::Select_Spades;
  return std::nullopt;
}

// A drawn 'H' gives 2 on Select_Red, 4 on Select_Hearts and 0 on Select_Black. A character that is
// no suit letter loses on every choice.
int HVGambleSelection::Multiplier(SelectionType choice, char drawn) {
  const bool red = drawn == 'H' || drawn == 'D';
  switch (choice) {
    case S::Select_Red: return red ? 2 : 0;
    case S::Select_Black: return (drawn == 'C' || drawn == 'S') ? 2 : 0;
    case S::Select_Hearts:
    case S::Select_Diamonds:
    case S::Select_Clubs:
    case S::Select_Spades: return Choice(choice)[0] == drawn ? 4 : 0;
  }
  return 0;
}

HVGamble* HVGambleSelection::Screen() { return GetInstance<HVGamble>(false); }

void HVGambleSelection::OnClick() {
  HVGamble* screen = Screen();
  // The flag sits on the screen, so a second tap is refused on whichever button of that screen it
  // lands. It is raised before the task starts, which leaves no gap for another tap while the
  // answer is awaited.
  if (!screen || screen->alreadySelected || screen->Finishing()) return;
  screen->alreadySelected = true;
  screen->SetHotspotsState(false);
  detail::SetInactive(screen->KeepWinObject(), true);
  detail::PlayOnce(screen->gambleSelectSound);
  StartTask(SelectOutcome(), "SelectOutcome");
}

platform::Task HVGambleSelection::SelectOutcome() {
  const double stake = HVSharedData::playerWin.Value();
  Network::HVNetwork* net = Network::HVNetwork::Instance();
  if (net && net->online) {
    // Whatever the call does, the turn ends in one of the two callbacks; one
    // that ran neither (no session to talk to) fails the turn too.
    auto answered = std::make_shared<bool>(false);
    // The callbacks keep a handle instead of `this`, because the answer can arrive after the
    // button is destroyed. The answered flag is shared so that it outlives whichever side ends
    // first.
    const platform::Handle<HVGambleSelection> self(this);
    std::function<void()> success = [self, answered] {
      *answered = true;
      if (HVGambleSelection* s = self.Get()) s->OnSuccessfulGamble();
    };
    std::function<void(std::string)> failure = [self, answered](std::string error) {
      *answered = true;
      if (HVGambleSelection* s = self.Get()) s->OnFailedGamble(std::move(error));
    };
    co_await net->GambleWinSS(stake, ChoiceType(selection), Choice(selection), success, failure);
    if (!*answered) OnFailedGamble("no answer");
    co_return;
  }
  // The four suits have equal weight, so a colour wins half the draws at 2 x and a suit a quarter
  // at 4 x. Both average out at the stake: 0.5 * 2 = 0.25 * 4 = 1.
  HVSharedData::nextGamble =
      HVSharedMethods::WeightedSelection<std::string>({"H", "D", "C", "S"}, {0.25f, 0.25f, 0.25f, 0.25f});
  OnSuccessfulGamble();
}

void HVGambleSelection::OnSuccessfulGamble() {
  HVGamble* screen = Screen();
  if (!screen) return;
  const float delay = screen->ResultDelay();
  // This refers to the shared value and is no copy, so nextGamble must stay set until its first
  // letter is read for the multiplier below.
  const std::optional<std::string>& drawn = HVSharedData::nextGamble;
  // SuitOf takes exact one-letter strings, so an unset, empty or longer value ends in the failure
  // branch. Past that branch, indexing the first letter is valid.
  const std::optional<SelectionType> suit = drawn ? SuitOf(*drawn) : std::nullopt;
  if (!suit) {
    // A turn with no suit to show would leave every button off for good.
    screen->FailTurn("the drawn suit \"" + drawn.value_or(std::string()).substr(0, 16) + "\" is none of H, D, C, S");
    return;
  }
  float historyDelay = 0;
  // A generic gamble gets the bare letter and records the history at once. The other kind gets a
  // sprite name and holds the history entry back until the result delay is over, so the history
  // does not give the card away.
  if (screen->genericGamble) {
    screen->ShowResult(*drawn);
  } else {
    const char* sprites[] = {"turn_hearts", "turn_diamonds", "turn_clubs", "turn_spades"};
    // Select_Hearts is 2, so the subtraction turns the suits into 0 to 3: Select_Clubs gives 4 - 2
    // = 2, "turn_clubs". The array must keep the enum's suit order.
    screen->ShowResult(sprites[static_cast<int>(*suit) - static_cast<int>(S::Select_Hearts)]);
    historyDelay = delay;
  }
  StartTask(AddHistory(*suit, historyDelay), "AddHistory");
  const int multiplier = Multiplier(selection, (*drawn)[0]);
  if (multiplier > 0)
    StartTask(Win(static_cast<float>(multiplier), delay), "Win");
  else
    StartTask(Lose(delay), "Lose");
}

void HVGambleSelection::OnFailedGamble(std::string error) {
  if (HVGamble* screen = Screen()) screen->FailTurn(error);
}

platform::Task HVGambleSelection::AddHistory(SelectionType result, float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  if (HVGamble* screen = Screen()) screen->AddHistory(result);
}

// The new win is stored before OnWin runs, so the screen's win sequence finds the multiplied
// amount: 50 on a right suit is 200 by then. The streak counter is static and carries over from
// turn to turn.
platform::Task HVGambleSelection::Win(float multiplier, float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  HVGamble* screen = Screen();
  if (!screen) co_return;
  detail::PlayOnce(screen->gambleWonSound);
  ++HVGamble::winsInARow;
  HVSharedData::playerWin.SetValue(HVSharedData::playerWin.Value() * multiplier);
  co_await screen->OnWin();
  if ((screen = Screen())) screen->EndWonTurn();
}

// The stake is gone before OnLose plays. Setting the win to 0 also reaches the listeners of
// playerWin, such as the gamble button, which is unusable without a win.
platform::Task HVGambleSelection::Lose(float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  HVGamble* screen = Screen();
  if (!screen) co_return;
  detail::PlayOnce(screen->gambleLostSound);
  HVGamble::winsInARow = 0;
  HVSharedData::playerWin.SetValue(0);
  co_await screen->OnLose();
  // Dismiss runs as a task of the screen, not of this button, since it is the screen that closes
  // itself.
  if ((screen = Screen())) screen->StartTask(screen->Dismiss(), "Dismiss");
}

}  // namespace HVEngine::Gameplay::Gambles
