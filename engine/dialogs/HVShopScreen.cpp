/*
 * Connects the coin shop to the start-up port: the network opens the shop and asks whether it
 * exists through two hooks filled during static initialisation, and the shop subscribes to product
 * changes in Start and ends that in OnDestroy.
 */
#include "engine/dialogs/HVShopScreen.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShopScreenExists = [] { return HVComponent::InstanceExists<HVShopScreen>(); };
  Network::startupScreens.OpenShopAutomatically = [] {
    HVShopScreen::userRequest = false;
    Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition, HVShopScreen>();
  };
  return true;
}();
}  // namespace

void HVShopScreen::Start() {
  HVComponent::Start();
  if (!Network::startupScreens.OpenShopProducts) return;
  // The callback holds a handle, so a product change after the shop has gone is ignored.
  platform::Handle<HVShopScreen> self(this);
  Network::startupScreens.OpenShopProducts([self] {
    if (HVShopScreen* shop = self.Get()) ++shop->productUpdates;
  });
}

void HVShopScreen::OnDestroy() {
  if (Network::startupScreens.CloseShopProducts) Network::startupScreens.CloseShopProducts();
  HVComponent::OnDestroy();
}

void HVShopScreen::ResetStatics() { userRequest = false; }

}  // namespace HVEngine::Dialogs
