#pragma once
// A playing card of the gamble screens, drawn from its code: rank character
// then suit letter ("TD" is the ten of diamonds). The suit picks the colour
// of the rank labels and the suit sprites; a code outside the 52 leaves the
// card as it was.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace HVEngine::Gameplay::Gambles {

class HVGambleCard : public HVComponent {
  HV_COMPONENT(HVGambleCard, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGambleCard>& t) { t.Field("card", &HVGambleCard::card); }

  /// Ranks "2" ... "9", "T", "J", "Q", "K", "A"; within a rank the suits C, H, D, S.
  static const std::array<std::string, 52> valid_cards;
  /// The index of a code in valid_cards; none for anything else.
  static std::optional<int> CardIndex(std::string_view code);
  static bool IsValidCard(std::string_view code) { return CardIndex(code).has_value(); }
  /// 0 for the twos ... 12 for the aces; none outside the 52.
  static std::optional<int> Rank(std::string_view code);

  const std::string& Card() const { return card; }
  /// Stores the code and redraws.
  void SetCard(std::string code);
  /// A uniform card of the suit `color` ("C", "H", "D", "S"); any of the 52 for another character.
  void Randomize(char color);
  /// Draws the stored code; nothing when it is not one of the 52.
  void UpdateCard();

  platform::Handle<platform::Sprite> centerSprite, upSprite, downSprite, interiorSprite;
  platform::Handle<platform::Label> upLabel, downLabel;

 protected:
  void Awake() override;

 private:
  std::string card;
};

}  // namespace HVEngine::Gameplay::Gambles
