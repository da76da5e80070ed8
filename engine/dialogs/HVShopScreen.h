#pragma once
// The coin shop. When it opens it asks the network for the product list and
// redraws whenever the product data changes; closing it drops that callback.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVShopScreen : public HVComponent {
  HV_COMPONENT(HVShopScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVShopScreen>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/ShopScreen"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "ShopScreen"});
    t.Attribute(HVDialogAttribute{true});
  }

  /// Opened at the player's request; false when the network opened it at zero coins.
  static inline bool userRequest = false;
  HV_STATICS(HVShopScreen);

  /// Times the product data changed while the shop was open.
  int productUpdates = 0;

  void Close() { Release(); }

 protected:
  void Start() override;
  void OnDestroy() override;
};

}  // namespace HVEngine::Dialogs
