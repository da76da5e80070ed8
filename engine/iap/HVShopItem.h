#pragma once
// One product slot of the coin shop: its store price split into a large and
// a small part, its coins and, for products that feed the penny pot, the
// share that goes there. Checking an item makes it the shop's selection.
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "platform/media/Animation.h"

namespace HVEngine::IAP {

class HVShopItem : public platform::Component {
  HV_COMPONENT(HVShopItem, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVShopItem>& t) {
    t.Field("shortDescription", &HVShopItem::shortDescription)
        .Field("hoverAnim", &HVShopItem::hoverAnim)
        .Message("OnClick", &HVShopItem::OnClick)
        .Message("OnHover", &HVShopItem::OnHover);
  }

  /// A store price text taken apart for display: `bigPrice` then
  /// `smallPrice` reads as the number.
  struct PriceData {
    std::string price;     ///< the digits, "," and "." of the text
    std::string currency;  ///< the text before the number, or else after it
    std::string bigPrice;
    std::string smallPrice;  ///< the decimal separator and decimals, or empty
  };
  static PriceData SplitPrice(std::string_view price);

  std::string itemID;
  bool shortDescription = false;
  bool hoverlit = false;
  platform::Animation* hoverAnim = nullptr;  ///< optional highlight
  std::string Description, Coins, PurchaseBonus, Price, Currency;

  /// Shows one product; false (and nothing shown) when a value is missing or
  /// the coins are no number.
  bool SetText(const std::string& price, const std::string& description, const std::string& features,
               const std::string& coins, const std::string& purchaseBonus, bool enableCheckbox);
  /// The hot-deal mark.
  void SetHighlights();
  /// The "N/A" state shown until the products arrive.
  void Disable();

  bool Checked() const;
  void SetChecked(bool on);

  void OnClick();
  void OnHover(bool isOver);
  void FadeAnim(bool forwards);

 private:
  platform::GameObject* Child(std::string_view path) const { return GetGameObject().FindChild(path); }
};

}  // namespace HVEngine::IAP
