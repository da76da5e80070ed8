#pragma once
// The beat-the-dealer gamble: the dealer's card is turned face up, the
// player picks one of four face-down cards and the two are compared by rank.
// Higher doubles the staked win, equal is a redraw (nothing changes, a new
// turn follows), lower loses it. At most five turns can be won in a row,
// then keep-win runs by itself. The game server draws both cards: the
// dealer's with each answer ("gamble_card"), the player's as the answer to
// the pick ("server_choice"); the other three are drawn here for show.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/gameplay/gambles/HVGamble.h"

namespace HVEngine::Gameplay::Gambles {

class HVGambleBTD : public HVGamble {
  HV_COMPONENT(HVGambleBTD, HVGamble)

 public:
  static void Describe(platform::TypeBuilder<HVGambleBTD>& t);

  platform::AudioClipPtr playerSelectionSound, cardsTurnedOverSound;
  platform::Handle<platform::GameObject> dealerCards;
  /// Positions 0 to 3.
  std::vector<platform::Handle<platform::GameObject>> playerCards;
  /// The double button; its object also carries the dealer's HVGambleSelectionBTD.
  platform::Handle<platform::GameObject> doubleButton;
  /// Shown exactly while the double button is active; optional.
  platform::Handle<platform::GameObject> dealerLabel;
  /// Drawing depth of a face-down card; each card turned later lies above the earlier ones.
  int cardPanelDepth = 12;
  int lastPanelDepth = 12;
  bool canClickCards = false;
  bool canClickDouble = true;

  /// Seconds from the pick to the turn of the other three cards, and between them.
  static constexpr double kOthersDelay = 1.8;
  static constexpr double kOthersStep = 0.3;

  void TransitionCompleted() override;
  void UpdateValues(double value) override;
  void ResetResult() override;
  float ResultDelay() override { return 3.0f; }
  void ResetData() override;
  void SetHotspotsState(bool) override {}
  void FillHistory() override {}

  void HideCard(platform::GameObject* card);
  void ShowAnimateCard(platform::GameObject* card, const std::string& code);
  void ShowDealerCard(const std::string& code);
  /// The picked card at once, the other three (in position order) from 1.8 s on, 0.3 s apart.
  void ShowPlayerCard(std::string code, int position, std::vector<std::string> others);
  void DisableDoubleButton();
  void SwitchLabel();
  /// The player card at a position 0 to 3; null for any other.
  platform::GameObject* PlayerCard(int position) const;

 protected:
  void Awake() override;

 private:
  platform::Task ShowPlayerCardTask(std::string code, int position, std::vector<std::string> others);
};

/// The double button (dealer) and each of the four player cards (player).
class HVGambleSelectionBTD : public HVComponent {
  HV_COMPONENT(HVGambleSelectionBTD, HVComponent)

 public:
  enum class SelectionType : int { dealer = 0, player = 1 };
  static void Describe(platform::TypeBuilder<HVGambleSelectionBTD>& t);

  SelectionType sType = SelectionType::dealer;
  /// The player card's position, 0 to 3.
  int position = 0;
  /// The player's card of the current turn.
  std::string selection;
  /// Rank of each card code, built at the first frame.
  std::unordered_map<std::string, int> cardValues;

  void OnClick();
  void ClickButton() { OnClick(); }

  /// Three codes of the 52, none of them `player`, `dealer` or one another,
  /// from a cryptographic random source.
  static std::array<std::string, 3> OtherCards(const std::string& player, const std::string& dealer);

  platform::Task Win(float multiplier, float delay, bool redraw);
  platform::Task Lose(float delay);

 protected:
  void Start() override;

 private:
  static HVGambleBTD* Screen();
  platform::Task Outcome();
};

}  // namespace HVEngine::Gameplay::Gambles

namespace platform {
template <>
struct JsonCodec<HVEngine::Gameplay::Gambles::HVGambleSelectionBTD::SelectionType> {
  static bool Read(const Json& j, HVEngine::Gameplay::Gambles::HVGambleSelectionBTD::SelectionType& out,
                   JsonError& err);
  static void Write(Json& j, const HVEngine::Gameplay::Gambles::HVGambleSelectionBTD::SelectionType& v) {
    j = static_cast<int>(v);
  }
};
}  // namespace platform
