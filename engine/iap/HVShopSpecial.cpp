/*
 * Ties this offer's activation to a live coin shop instance.
 */
#include "engine/iap/HVShopSpecial.h"

#include "engine/iap/HVShopScreen.h"

namespace HVEngine::IAP {

bool HVShopSpecial::CanActivateDialog() { return InstanceExists<HVShopScreen>(); }

}  // namespace HVEngine::IAP
