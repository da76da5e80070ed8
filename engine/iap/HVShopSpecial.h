#pragma once
// The offer that belongs to the open coin shop: it shows only while a shop
// exists, and the shop releases it when it closes. Scene or template data
// places it; no code opens it.
#include "engine/iap/HVSpecialOffer.h"

namespace HVEngine::IAP {

class HVShopSpecial : public HVSpecialOffer {
  HV_COMPONENT(HVShopSpecial, HVSpecialOffer)

 public:
  static void Describe(platform::TypeBuilder<HVShopSpecial>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/ShopSpecial"});
    t.Attribute(HVBundleAttribute{"client.purchase_specials", "ShopSpecial"});
  }

  bool CanActivateDialog() override;
};

}  // namespace HVEngine::IAP
