#include "engine/dialogs/HVExitDialog.h"

#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowExitDialog = [] { HVComponent::GetInstance<HVExitDialog>(); };
  return true;
}();
}  // namespace

void HVExitDialog::Quit() {
  if (quitApplication) quitApplication();
  Release();
}

void HVExitDialog::ResetStatics() { quitApplication = nullptr; }

}  // namespace HVEngine::Dialogs
