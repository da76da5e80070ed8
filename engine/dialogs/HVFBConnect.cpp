#include "engine/dialogs/HVFBConnect.h"

#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowFBConnect = [] { HVComponent::GetInstance<HVFBConnect>(); };
  Network::startupScreens.FBConnectAlreadyShowed = [] { return HVFBConnect::alreadyShowed; };
  return true;
}();
}  // namespace

void HVFBConnect::Start() {
  HVComponent::Start();
  alreadyShowed = true;
}

void HVFBConnect::Connect(bool newsletter) {
  if (Network::startupScreens.FBLogin) Network::startupScreens.FBLogin(newsletter);
  Release();
}

void HVFBConnect::ResetStatics() { alreadyShowed = false; }

}  // namespace HVEngine::Dialogs
