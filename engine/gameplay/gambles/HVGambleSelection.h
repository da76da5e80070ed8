#pragma once
// A choice button of the classic card gamble: red or black (paid 2 x the
// staked win) or one of the four suits (paid 4 x). A tap sends the choice to
// the game server, which draws the card (offline the suit is drawn here);
// the button then shows the card, records its suit in the history and plays
// the won or lost turn on the open gamble screen.
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/data/Json.h"

namespace HVEngine::Gameplay::Gambles {

class HVGamble;

class HVGambleSelection : public HVComponent {
  HV_COMPONENT(HVGambleSelection, HVComponent)

 public:
  enum class SelectionType : int {
    Select_Red = 0,
    Select_Black = 1,
    Select_Hearts = 2,
    Select_Diamonds = 3,
    Select_Clubs = 4,
    Select_Spades = 5,
  };
  static void Describe(platform::TypeBuilder<HVGambleSelection>& t);

  SelectionType selection = SelectionType::Select_Red;

  /// "R", "B", "H", "D", "C", "S"; empty for another value.
  static std::string Choice(SelectionType type);
  /// "colours" or "suits"; empty for another value.
  static std::string ChoiceType(SelectionType type);
  /// The suit's selection for a drawn suit letter; none for anything else.
  static std::optional<SelectionType> SuitOf(std::string_view letter);
  /// The pay multiplier when `drawn` (a suit letter) is drawn on `choice`; 0 when the turn is lost.
  static int Multiplier(SelectionType choice, char drawn);

  void OnClick();
  /// The server answered the turn (or an offline draw was made).
  void OnSuccessfulGamble();
  /// The turn failed: the screen closes with the win unchanged.
  void OnFailedGamble(std::string error);
  platform::Task AddHistory(SelectionType result, float delay);

  // ---- virtual slots, in slot order ----------------------------------------------
  virtual platform::Task Lose(float delay);
  virtual platform::Task Win(float multiplier, float delay);
  virtual platform::Task SelectOutcome();

 protected:
  /// The open gamble screen; null when there is none.
  static HVGamble* Screen();
};

}  // namespace HVEngine::Gameplay::Gambles

namespace platform {
/// Scene data gives a selection as its number or its name ("Select_Red").
template <>
struct JsonCodec<HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType> {
  static bool Read(const Json& j, HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType& out, JsonError& err);
  static void Write(Json& j, const HVEngine::Gameplay::Gambles::HVGambleSelection::SelectionType& v) {
    j = static_cast<int>(v);
  }
};
}  // namespace platform
