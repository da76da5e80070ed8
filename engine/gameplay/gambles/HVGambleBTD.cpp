/*
 * Runs a beat-the-dealer turn as two taps that share state on the screen. Code makes the first tap
 * once the screen is shown: the dealer's card goes into HVSharedData::nextGamble and is turned up,
 * and the player cards unlock. A pick locks them again, gets the player's card from the server or
 * offline from a local draw, compares ranks, and starts the card animation beside a delayed win,
 * redraw or loss. A win or redraw hands over to EndWonTurn, and ResetData rearms the double button
 * for a further turn; a loss dismisses the screen.
 */
#include "engine/gameplay/gambles/HVGambleBTD.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/core/HVSharedData.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/gambles/GambleWidgets.h"
#include "engine/gameplay/gambles/HVGambleCard.h"
#include "engine/network/HVNetwork.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Digest.h"
#include "platform/ui/Widget.h"

bool platform::JsonCodec<HVEngine::Gameplay::Gambles::HVGambleSelectionBTD::SelectionType>::Read(
    const Json& j, HVEngine::Gameplay::Gambles::HVGambleSelectionBTD::SelectionType& out, JsonError& err) {
  return HVEngine::Gameplay::Gambles::detail::ReadEnum(j, out, err, {"dealer", "player"});
}

namespace HVEngine::Gameplay::Gambles {

namespace {
/// Card codes: a wrong one from a server is quoted this far at most.
constexpr std::size_t kQuoted = 16;

void SetDepth(platform::GameObject* card, int depth) {
  auto* widget = card ? card->GetComponent<platform::Widget>() : nullptr;
  // An unchanged depth returns early, so the widget is marked as changed only for a real move.
  if (!widget || widget->depth == depth) return;
  widget->depth = depth;
  widget->MarkAsChanged();
}

bool Online() {
  const Network::HVNetwork* net = Network::HVNetwork::Instance();
  return net && net->online;
}

std::string AnyCard() { return HVGambleCard::valid_cards[static_cast<std::size_t>(platform::Random::Range(0, 52))]; }

// A missing code gives empty quotes, so callers can build the failure text without a check of
// their own.
std::string Quote(const std::optional<std::string>& code) {
  return "\"" + code.value_or(std::string()).substr(0, kQuoted) + "\"";
}
}  // namespace

// ---- the screen ----------------------------------------------------------------------------

void HVGambleBTD::Describe(platform::TypeBuilder<HVGambleBTD>& t) {
  t.Attribute(HVPrefabAttribute{"GameDialogs/GenericGambleBTD"});
  t.Attribute(HVBundleAttribute{"client.common_assets", "GenericGambleBTD"});
  t.Field("playerSelectionSound", &HVGambleBTD::playerSelectionSound)
      .Field("cardsTurnedOverSound", &HVGambleBTD::cardsTurnedOverSound)
      .Field("dealerCards", &HVGambleBTD::dealerCards)
      .Field("playerCards", &HVGambleBTD::playerCards)
      .Field("doubleButton", &HVGambleBTD::doubleButton)
      .Field("dealerLabel", &HVGambleBTD::dealerLabel)
      .Field("cardPanelDepth", &HVGambleBTD::cardPanelDepth);
}

void HVGambleBTD::Awake() {
  // Five won turns at most, whatever the editor says; set first, so the
  // creation's first turn already knows it.
  maxGambles = 5;
  lastPanelDepth = cardPanelDepth;
  HVGamble::Awake();
  const HVBaseScreens* screens = GetInstance<HVBaseScreens>(false);
  platform::GameObject* back = screens ? screens->gambleScreenCardBack.Get() : nullptr;
  if (!back) return;
  std::vector<platform::GameObject*> cards{dealerCards.Get()};
  for (int p = 0; p < 4; ++p) cards.push_back(PlayerCard(p));
  for (platform::GameObject* card : cards)
    if (platform::GameObject* holder = card ? card->FindChild("gambleCard") : nullptr) InstantiatePrefab(back, holder);
}

platform::GameObject* HVGambleBTD::PlayerCard(int position) const {
  if (position < 0 || position > 3 || static_cast<std::size_t>(position) >= playerCards.size()) return nullptr;
  return playerCards[static_cast<std::size_t>(position)].Get();
}

void HVGambleBTD::TransitionCompleted() {
  // No music pause and no hint here: the first dealer's card turns at once.
  if (opened) return;
  // Set before the click, so a second call returns above. The click passes OnClick's own checks
  // like a player's tap, which is why canClickDouble starts out true.
  opened = true;
  if (platform::GameObject* button = doubleButton.Get())
    if (auto* dealer = button->GetComponent<HVGambleSelectionBTD>()) dealer->OnClick();
}

// The second label shows what a higher card would pay: a win of 10 gives 10 and 20.
void HVGambleBTD::UpdateValues(double) {
  if (platform::Label* l = ValueLabel(gambleAmountLabel, "GambleValue")) l->SetText(FormatValue(1, "Gamble Amount:"));
  if (platform::Label* l = ValueLabel(colorWinLabel, "RedBlackValue")) l->SetText(FormatValue(2, redBlackPrefix));
}

void HVGambleBTD::HideCard(platform::GameObject* card) {
  if (!card) return;
  SetDepth(card, cardPanelDepth);
  detail::ShowChild(*card, "Result", false);
}

void HVGambleBTD::ShowAnimateCard(platform::GameObject* card, const std::string& code) {
  if (!card) return;
  // The counter moves on after each turned card. With the default of 12 the dealer's card gets 12,
  // the picked one 13 and the others 14, 15 and 16.
  SetDepth(card, lastPanelDepth++);
  platform::GameObject* result = card->FindChild("Result");
  if (result) result->SetActive(true);
  detail::RewindAndPlay(card);
  if (auto* view = result ? result->GetComponent<HVGambleCard>() : nullptr) view->SetCard(code);
}

// Restarting the counter here keeps the depths from climbing turn after turn. The player cards
// unlock only here, so no pick can come before the dealer's card.
void HVGambleBTD::ShowDealerCard(const std::string& code) {
  lastPanelDepth = cardPanelDepth;
  ShowAnimateCard(dealerCards.Get(), code);
  canClickCards = true;
}

// Returns without waiting for the animation, so Outcome can start the win or loss delay alongside
// it.
void HVGambleBTD::ShowPlayerCard(std::string code, int position, std::vector<std::string> others) {
  StartTask(ShowPlayerCardTask(std::move(code), position, std::move(others)), "ShowPlayerCard");
}

platform::Task HVGambleBTD::ShowPlayerCardTask(std::string code, int position, std::vector<std::string> others) {
  ShowAnimateCard(PlayerCard(position), code);
  co_await platform::Seconds(kOthersDelay);
  detail::PlayOnce(cardsTurnedOverSound);
  // This index counts cards handed out while p counts positions, so the picked place uses up no
  // card: after a pick at 1 the others go to 0, 2 and 3.
  std::size_t next = 0;
  for (int p = 0; p < 4; ++p) {
    if (p == position || next >= others.size()) continue;
    ShowAnimateCard(PlayerCard(p), others[next++]);
    co_await platform::Seconds(kOthersStep);
  }
}

void HVGambleBTD::ResetResult() {
  HideCard(dealerCards.Get());
  for (int p = 0; p < 4; ++p) HideCard(PlayerCard(p));
  HVGamble::ResetResult();
}

void HVGambleBTD::DisableDoubleButton() {
  detail::SetInactive(doubleButton.Get(), true);
  canClickDouble = false;
}

void HVGambleBTD::SwitchLabel() {
  if (platform::GameObject* label = dealerLabel.Get()) label->SetActive(!detail::IsInactive(doubleButton.Get()));
}

void HVGambleBTD::ResetData() {
  HVGamble::ResetData();
  // After the fifth win in a row the base class goes to keep-win instead of a new turn, so the
  // double button must stay off, as it must once a settlement has begun.
  if (winsInARow < maxGambles && !Finishing()) {
    detail::SetInactive(doubleButton.Get(), false);
    canClickDouble = true;
    // Comes last because the label copies the button state set just above.
    SwitchLabel();
  }
}

// ---- the double button and the player cards ------------------------------------------------

void HVGambleSelectionBTD::Describe(platform::TypeBuilder<HVGambleSelectionBTD>& t) {
  t.Field("sType", &HVGambleSelectionBTD::sType)
      .Field("position", &HVGambleSelectionBTD::position)
      .Message("OnClick", &HVGambleSelectionBTD::OnClick)
      .Message("ClickButton", &HVGambleSelectionBTD::ClickButton);
}

// Gives null when there is no gamble screen or it is of another kind. Callers look it up again
// after each wait, since the screen may have gone in the meantime.
HVGambleBTD* HVGambleSelectionBTD::Screen() { return dynamic_cast<HVGambleBTD*>(GetInstance<HVGamble>(false)); }

void HVGambleSelectionBTD::Start() {
  // The table holds four suits per rank in rising order, so the index divided by 4 is the rank:
  // "2C" gives 0, "TD" at index 34 gives 8, "AS" gives 12. Outcome fails the turn for a code
  // without an entry.
  for (std::size_t i = 0; i < HVGambleCard::valid_cards.size(); ++i)
    cardValues[HVGambleCard::valid_cards[i]] = static_cast<int>(i / 4);
}

std::array<std::string, 3> HVGambleSelectionBTD::OtherCards(const std::string& player, const std::string& dealer) {
  std::array<std::string, 3> out;
  // A clash discards all three codes and draws again, rather than replacing one. If the secure
  // source reports failure, the bytes come from the ordinary generator.
  while (true) {
    std::uint8_t bytes[3] = {0, 0, 0};
    if (!platform::SecureRandomBytes(bytes, sizeof bytes))
      for (auto& b : bytes) b = static_cast<std::uint8_t>(platform::Random::Next());
    for (std::size_t k = 0; k < 3; ++k) out[k] = HVGambleCard::valid_cards[bytes[k] % 52];
    const bool clash = out[0] == out[1] || out[0] == out[2] || out[1] == out[2] ||
                       std::any_of(out.begin(), out.end(), [&](const std::string& c) { return c == player || c == dealer; });
    if (!clash) return out;
  }
}

void HVGambleSelectionBTD::OnClick() {
  HVGambleBTD* screen = Screen();
  if (!screen || screen->Finishing()) return;
  if (sType == SelectionType::dealer) {
    if (!screen->canClickDouble) return;
    // Keep-win is off from here until the turn ends, so the stake cannot be settled while a card
    // is being played for.
    detail::SetInactive(screen->KeepWinObject(), true);
    screen->DisableDoubleButton();
    // Offline no server deals: the dealer's card is drawn here.
    const std::optional<std::string> dealer = Online() ? HVGamble::gambleCard : std::optional<std::string>(AnyCard());
    if (!dealer || !HVGambleCard::IsValidCard(*dealer)) {
      screen->FailTurn("the dealer's card " + Quote(dealer) + " is none of the 52");
      return;
    }
    // Hands the dealer's card to Outcome, which runs on another component, the picked card's.
    HVSharedData::nextGamble = *dealer;
    screen->ShowDealerCard(*dealer);
    return;
  }
  if (position < 0 || position > 3) return;
  // A card tapped out of turn leaves keep-win as it is: greying it would force a gamble.
  if (!screen->canClickCards) return;
  detail::SetInactive(screen->KeepWinObject(), true);
  detail::PlayOnce(screen->playerSelectionSound);
  // The flag belongs to the screen, so this one pick locks all four cards, also while the server's
  // answer is awaited.
  screen->canClickCards = false;
  detail::PlayOnce(screen->gambleSelectSound);
  screen->SwitchLabel();
  StartTask(Outcome(), "Outcome");
}

// Resolves a pick. Stake and dealer's card are copied before the request, because a successful
// answer puts the player's card into nextGamble, where the dealer's card was.
platform::Task HVGambleSelectionBTD::Outcome() {
  const double stake = HVSharedData::playerWin.Value();
  const std::optional<std::string> dealer = HVSharedData::nextGamble;
  if (Online()) {
    Network::HVNetwork* net = Network::HVNetwork::Instance();
    // The callbacks share ownership of both results, so they still have valid places to write to
    // if they outlive this task. Without a callback the turn fails with "no answer".
    auto succeeded = std::make_shared<bool>(false);
    auto failure = std::make_shared<std::string>("no answer");
    std::function<void()> success = [succeeded] { *succeeded = true; };
    std::function<void(std::string)> failed = [failure](std::string why) { *failure = std::move(why); };
    co_await net->GambleWinSS(stake, "", "", success, failed);
    if (!*succeeded) {
      if (HVGambleBTD* s = Screen()) s->FailTurn(*failure);
      co_return;
    }
    selection = HVSharedData::nextGamble.value_or(std::string());
    // Puts the dealer's card back once the player's card has been taken out.
    HVSharedData::nextGamble = dealer;
  } else {
    selection = AnyCard();
  }
  HVGambleBTD* screen = Screen();
  if (!screen) co_return;
  const auto mine = cardValues.find(selection);
  const auto theirs = dealer ? cardValues.find(*dealer) : cardValues.end();
  if (mine == cardValues.end() || theirs == cardValues.end()) {
    // A card that is not there cannot be ranked: the turn fails, never a guess.
    screen->FailTurn("the cards " + Quote(dealer) + " and " + Quote(selection) + " are not both of the 52");
    co_return;
  }
  const std::array<std::string, 3> others = OtherCards(selection, *dealer);
  const float delay = screen->ResultDelay();
  // The animation and the outcome delay run side by side. The other cards turn at 1.8, 2.1 and 2.4
  // s, so all are up before the outcome at 3 s.
  screen->ShowPlayerCard(selection, position, {others.begin(), others.end()});
  // Suits do not count: "TD" (8) beats a dealer's "9C" (7), while "9H" against "9C" is a redraw.
  if (theirs->second < mine->second)
    StartTask(Win(2, delay, false), "Win");
  else if (theirs->second == mine->second)
    StartTask(Win(2, delay, true), "Win");
  else
    StartTask(Lose(delay), "Lose");
}

// Applies a won or equal turn after the delay. A redraw ignores the multiplier and leaves
// winsInARow alone, so it does not count towards the limit of five.
platform::Task HVGambleSelectionBTD::Win(float multiplier, float delay, bool redraw) {
  if (delay > 0) co_await platform::Seconds(delay);
  HVGambleBTD* screen = Screen();
  if (!screen) co_return;
  if (redraw) {
    co_await screen->OnRedraw();
  } else {
    detail::PlayOnce(screen->gambleWonSound);
    ++HVGamble::winsInARow;
    // The new win is stored before OnWin runs: 2.50 becomes 5.00 and is the stake of the next
    // turn.
    HVSharedData::playerWin.SetValue(HVSharedData::playerWin.Value() * multiplier);
    co_await screen->OnWin();
  }
  if ((screen = Screen())) screen->EndWonTurn();
}

platform::Task HVGambleSelectionBTD::Lose(float delay) {
  if (delay > 0) co_await platform::Seconds(delay);
  HVGambleBTD* screen = Screen();
  if (!screen) co_return;
  detail::PlayOnce(screen->gambleLostSound);
  HVGamble::winsInARow = 0;
  HVSharedData::playerWin.SetValue(0);
  co_await screen->OnLose();
  // Dismiss runs as the screen's own task, not as part of this card's.
  if ((screen = Screen())) screen->StartTask(screen->Dismiss(), "Dismiss");
}

}  // namespace HVEngine::Gameplay::Gambles
