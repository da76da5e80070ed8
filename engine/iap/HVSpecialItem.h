#pragma once
// One store product inside an offer dialog. Its price is polled from the
// store once a second until it is known, then laid out as a large part, a
// small part and the currency, and the item counts as validated. Checked is
// the active state of its child "Checkbox"; a tap selects it in its offer.
#include <string>

#include "engine/core/HVComponent.h"

namespace HVEngine::IAP {

class HVSpecialOffer;

class HVSpecialItem : public platform::Component {
  HV_COMPONENT(HVSpecialItem, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVSpecialItem>& t) {
    t.Field("owner", &HVSpecialItem::owner)
        .Field("productID_Google", &HVSpecialItem::productID_Google)
        .Field("productID_Amazon", &HVSpecialItem::productID_Amazon)
        .Field("productID_IOS", &HVSpecialItem::productID_IOS)
        .Field("productID_Facebook", &HVSpecialItem::productID_Facebook)
        .Field("productID_OSX", &HVSpecialItem::productID_OSX)
        .Field("productID", &HVSpecialItem::productID)
        .Field("autoSelect", &HVSpecialItem::autoSelect)
        .Message("OnClick", &HVSpecialItem::OnClick);
  }

  /// Seconds between two asks for the store's price.
  static constexpr double kPollSeconds = 1;

  HVSpecialOffer* owner = nullptr;  ///< else the offer on the parent object
  std::string productID_Google, productID_Amazon, productID_IOS, productID_Facebook, productID_OSX;
  std::string productID;  ///< the product bought; productID_Google when empty
  bool validated = false;
  std::string Price;     ///< the price without its currency: large part then small part
  std::string Currency;  ///< the player's store currency code
  bool autoSelect = false;

  /// The offer the item belongs to; null when it has none. Valid this frame.
  HVSpecialOffer* Owner() const;
  void OnClick();
  bool Checked() const;
  void SetChecked(bool on);
  void UpdateProductID();
  /// Asks the store for the item's price at once and then every second until
  /// it knows one; ends with the item.
  static platform::Task UpdatePrice(platform::Handle<HVSpecialItem> item);
  void SetPrice(const std::string& price);

 protected:
  void Awake() override { UpdateProductID(); }
};

}  // namespace HVEngine::IAP
