#include "engine/dialogs/HVEULAScreen.h"

#include "engine/core/HVPlayerPrefs.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowEULA = [] { HVComponent::GetInstance<HVEULAScreen>(); };
  Network::startupScreens.EULAExists = [] { return HVComponent::InstanceExists<HVEULAScreen>(); };
  return true;
}();
}  // namespace

void HVEULAScreen::Accept() {
  HVPlayerPrefs::SetInt(version, 1);
  HVPlayerPrefs::Save();
  Release();
}

}  // namespace HVEngine::Dialogs
