#pragma once
// The coin shop. When it opens it shows its slots as "N/A" under the busy
// cursor and asks the network for the product list; the list request belongs
// to the network component, so it outlives the shop, and a shop gone by the
// time the store prices arrive shows nothing. One slot is preselected at
// random; the buy button (HVBuyStuff) buys the checked product.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/dialogs/HVBonusPot.h"
#include "engine/dialogs/HVMysteryBox.h"

namespace HVEngine::IAP {

class HVShopItem;

class HVShopScreen : public HVComponent {
  HV_COMPONENT(HVShopScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVShopScreen>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/ShopScreen"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "ShopScreen"});
    t.Attribute(HVDialogAttribute{true});
    t.Field("maxItems", &HVShopScreen::maxItems)
        .Field("box", &HVShopScreen::box)
        .Field("bonus", &HVShopScreen::bonus);
  }

  /// Opened at the player's request; false when the network opened it at zero coins.
  static inline bool userRequest = false;
  /// Draws the preselected slot, 1 to 4; tests put a fixed draw here.
  static inline std::function<int()> drawPreselected;
  HV_STATICS(HVShopScreen);

  int maxItems = 0;  ///< slot children "Item_1" .. "Item_<maxItems>"
  platform::Handle<HVShopItem> selectedItem;
  UI::HVMysteryBox* box = nullptr;
  Dialogs::HVBonusPot* bonus = nullptr;

  /// Times the product data changed while the shop was open.
  int productUpdates = 0;
  /// Slots filled by the last update.
  int filledSlots = 0;

  /// Every slot "N/A" and a new product-list request.
  void Refresh();
  /// Fills the slots from the product list and the store's prices.
  void UpdateProducts();
  HVShopItem* Slot(int k) const;

  void Close() { Release(); }
  /// Releases the open shop special with the shop.
  void Release() override;

 protected:
  void Start() override;
  void OnDestroy() override;
};

/// The shop's buy button: buys the product whose toggle is on, with the
/// trigger "SHOP"; a success closes the shop, a failure leaves it open.
class HVBuyStuff : public HVComponent {
  HV_COMPONENT(HVBuyStuff, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBuyStuff>& t) {
    t.Field("hoverParticles", &HVBuyStuff::hoverParticles)
        .Message("OnClick", &HVBuyStuff::OnClick)
        .Message("OnHover", &HVBuyStuff::OnHover);
  }

  /// The reason a tap is refused with while another purchase runs.
  static constexpr const char* kPurchaseRunning = "PURCHASE ALREADY RUNNING";

  bool canClick = true;
  platform::GameObject* hoverParticles = nullptr;
  /// The reason the last purchase from this button failed; empty after a success.
  std::string lastFailure;

  void OnClick();
  void ActivateBuyButton(const std::string& tID);
  void PurchaseFailed(const std::optional<std::string>& tID, const std::string& reason);
  void Close();
  void OnHover(bool isOver);

 private:
  void SetButtonActive(bool active);
};

}  // namespace HVEngine::IAP
