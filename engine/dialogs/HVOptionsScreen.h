#pragma once
// The options screens: the lobby's and, registered under it, the one a game
// shows, so that a lookup of the options screen finds either. The buttons on
// them are click actions; the volume sliders and the texts are editor-set.
#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace HVEngine::Dialogs {

class HVOptionsScreen : public HVComponent {
  HV_COMPONENT(HVOptionsScreen, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVOptionsScreen>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/OptionsScreenLobby"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "OptionsScreenLobby"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("soundVolume", &HVOptionsScreen::soundVolume)
        .Field("musicVolume", &HVOptionsScreen::musicVolume)
        .Field("playerIDLabel", &HVOptionsScreen::playerIDLabel)
        .Field("versionLabel", &HVOptionsScreen::versionLabel);
  }

  platform::Slider* soundVolume = nullptr;
  platform::Slider* musicVolume = nullptr;
  platform::Label* playerIDLabel = nullptr;
  platform::Label* versionLabel = nullptr;
};

/// The options screen inside a game.
class HVOptionsScreenGame : public HVOptionsScreen {
  HV_COMPONENT(HVOptionsScreenGame, HVOptionsScreen)

 public:
  static void Describe(platform::TypeBuilder<HVOptionsScreenGame>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/OptionsScreenGame"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "OptionsScreenGame"});
  }
};

}  // namespace HVEngine::Dialogs
