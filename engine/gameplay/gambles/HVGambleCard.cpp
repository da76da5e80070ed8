/*
 * Holds the table of the 52 card codes and draws one code on a card's labels and sprites. The
 * table's order carries meaning, since ranks are computed from positions in it. SetCard and
 * Randomize store a code and redraw through UpdateCard; Awake finds the widgets and then draws a
 * code that was stored earlier.
 */
#include "engine/gameplay/gambles/HVGambleCard.h"

#include "platform/core/Random.h"

namespace HVEngine::Gameplay::Gambles {

namespace {
// Lowest rank first: a changed order would change which card wins.
constexpr std::string_view kRanks = "23456789TJQKA";
constexpr std::string_view kSuits = "CHDS";

std::array<std::string, 52> AllCards() {
  std::array<std::string, 52> out;
  std::size_t i = 0;
  // The suit varies fastest, so each rank fills four neighbouring places: "2C" is 0, "2S" is 3,
  // "3C" is 4.
  for (char rank : kRanks)
    for (char suit : kSuits) out[i++] = std::string{rank, suit};
  return out;
}

template <class W>
W* ChildWidget(const platform::GameObject& go, std::string_view name) {
  platform::GameObject* child = go.FindChild(name);
  return child ? child->GetComponent<W>() : nullptr;
}
}  // namespace

const std::array<std::string, 52> HVGambleCard::valid_cards = AllCards();

// Matches the whole code exactly, so "10D" or "td" gives no index.
std::optional<int> HVGambleCard::CardIndex(std::string_view code) {
  for (std::size_t i = 0; i < valid_cards.size(); ++i)
    if (valid_cards[i] == code) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> HVGambleCard::Rank(std::string_view code) {
  const std::optional<int> index = CardIndex(code);
  if (!index) return std::nullopt;
  return *index / 4;
}

void HVGambleCard::Awake() {
  HVComponent::Awake();
  const platform::GameObject& go = GetGameObject();
  centerSprite = ChildWidget<platform::Sprite>(go, "CenterSprite");
  upSprite = ChildWidget<platform::Sprite>(go, "UpSprite");
  downSprite = ChildWidget<platform::Sprite>(go, "DownSprite");
  interiorSprite = ChildWidget<platform::Sprite>(go, "interior");
  upLabel = ChildWidget<platform::Label>(go, "UpLabel");
  downLabel = ChildWidget<platform::Label>(go, "DownLabel");
  if (!card.empty()) UpdateCard();
}

// An invalid code is stored too, but the face keeps its previous picture.
void HVGambleCard::SetCard(std::string code) {
  card = std::move(code);
  UpdateCard();
}

// With C, H, D or S it draws until the suit fits, which 13 of the 52 cards do; any other character
// accepts the first draw.
void HVGambleCard::Randomize(char color) {
  const bool suit = kSuits.find(color) != std::string_view::npos;
  std::string drawn;
  do {
    drawn = valid_cards[static_cast<std::size_t>(platform::Random::Range(0, 52))];
  } while (suit && drawn[1] != color);
  SetCard(std::move(drawn));
}

void HVGambleCard::UpdateCard() {
  // Must precede the reads of card[0] and card[1], and lets the suit choice below treat whatever
  // is left as spades.
  if (!IsValidCard(card)) return;
  const char suit = card[1];
  const bool red = suit == 'H' || suit == 'D';
  const std::string suitWord = suit == 'C' ? "clubs" : suit == 'H' ? "hearts" : suit == 'D' ? "diamonds" : "spades";
  const std::string interior = red ? "red" : "black";
  const platform::Color colour = red ? platform::Color{1, 0, 0, 1} : platform::Color{0, 0, 0, 1};
  const std::string rank = card[0] == 'T' ? std::string("10") : std::string(1, card[0]);
  for (platform::Label* label : {upLabel.Get(), downLabel.Get()}) {
    if (!label) continue;
    label->color = colour;
    label->SetText(rank);
  }
  auto setSprite = [](platform::Sprite* sprite, std::string name) {
    if (!sprite || sprite->spriteName == name) return;
    sprite->spriteName = std::move(name);
    sprite->MarkAsChanged();
  };
  // For "TD" the labels read 10 in red and the sprites are small_diamonds, large_diamonds and
  // red_interior.
  setSprite(upSprite.Get(), "small_" + suitWord);
  setSprite(downSprite.Get(), "small_" + suitWord);
  setSprite(centerSprite.Get(), "large_" + suitWord);
  setSprite(interiorSprite.Get(), interior + "_interior");
}

}  // namespace HVEngine::Gameplay::Gambles
