#pragma once
// The options screens: the lobby's and, registered under it, the one a game
// shows, so that a lookup of the options screen finds either. The buttons on
// them are click actions; the volume sliders and the texts are editor-set.
// Shown, the sliders take the stored volumes ("SoundVolume", "MusicVolume",
// 0.6 when absent) and the labels the player id and the app version; moving a
// slider stores its volume, applies it to the music source and saves.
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
        .Field("versionLabel", &HVOptionsScreen::versionLabel)
        .Message("OnMusicVolumeChange", &HVOptionsScreen::OnMusicVolumeChange)
        .Message("OnSoundVolumeChange", &HVOptionsScreen::OnSoundVolumeChange);
  }

  platform::Slider* soundVolume = nullptr;
  platform::Slider* musicVolume = nullptr;
  platform::Label* playerIDLabel = nullptr;
  platform::Label* versionLabel = nullptr;

  /// A volume when none is stored.
  static constexpr float kDefaultVolume = 0.6f;

  /// The sliders' change events: store, apply, save.
  void OnMusicVolumeChange();
  void OnSoundVolumeChange();

 protected:
  void Start() override;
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
