#pragma once
// The player panel (inbox, gift recipients, top players, friends) as far as
// the lobby's actions reach it: its data sets are dropped and fetched again
// around account changes, and closing it lets its buttons open it again.
// ShowPlayerPanel is the panel button; the one marked `preloadData` starts
// fetching the panel's data when it comes up.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/ui/UICompoundButton.h"
#include "platform/media/Texture.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerPanel : public HVComponent {
  HV_COMPONENT(HVPlayerPanel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerPanel>& t) {
    t.Field("dialogs", &HVPlayerPanel::dialogs)
        .Field("topButtons", &HVPlayerPanel::topButtons)
        .Field("rankObjs", &HVPlayerPanel::rankObjs)
        .Field("rankButtons", &HVPlayerPanel::rankButtons)
        .Field("profileObjs", &HVPlayerPanel::profileObjs)
        .Message("SwitchRanksDialogs", &HVPlayerPanel::SwitchRanksDialogs)
        .Message("SwitchProfileDialogs", &HVPlayerPanel::SwitchProfileDialogs);
    t.Attribute(HVPrefabAttribute{"CommonDialogs/PlayerPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "PlayerPanel"});
    t.Attribute(HVDialogAttribute{true});
  }

  std::vector<platform::Handle<platform::GameObject>> dialogs;     ///< pages by number
  std::vector<platform::Handle<UI::UICompoundButton>> topButtons;  ///< tabs, same numbers
  std::vector<platform::Handle<platform::GameObject>> rankObjs;
  std::vector<platform::Handle<UI::UICompoundButton>> rankButtons;
  std::vector<platform::Handle<platform::GameObject>> profileObjs;

  /// Longest wait of an opening or a preload for the data sets, in seconds (a setting).
  static inline double dataWaitSeconds = 30.0;
  /// Avatar prefetch downloads in flight; at most five run.
  static inline std::int32_t activeRequests = 0;
  /// The refresh listener is registered on the network component of this scene.
  static inline platform::Handle<platform::Component> fbListenerOwner;

  /// All five data sets are loaded.
  static bool DataIsLoaded();
  /// Drops the data sets: inbox, gift recipients, profile, top players, friends.
  static void ClearData();
  /// On the scene's network component: once the player is logged in, fetches
  /// the data sets again (nothing without a network component).
  static void PreloadData();
  /// Frees the panel buttons, then closes.
  void Release() override;

  /// Shows page `id`; its tab cannot be pressed meanwhile.
  void ButtonClicked(int id);
  /// Top players and friends swap; nothing while the player has no friends.
  void SwitchRanksDialogs();
  /// Profile and level benefits swap.
  void SwitchProfileDialogs();

  /// Prefetches one avatar into the avatar cache (74 px, 200 px for `bigAvatar`).
  static platform::Task RetrieveThumbnail(std::string fb_id, bool bigAvatar);

  HV_STATICS(HVPlayerPanel);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  static platform::Task Preload();
  static void RegisterRefreshListener(bool reload);
};

/// A tab of the panel: a tap shows page `id`.
class HVPlayerPanelButton : public platform::Component {
  HV_COMPONENT(HVPlayerPanelButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerPanelButton>& t) {
    t.Field("playerPanel", &HVPlayerPanelButton::playerPanel)
        .Field("id", &HVPlayerPanelButton::id)
        .Message("OnClick", &HVPlayerPanelButton::OnClick);
  }
  platform::Handle<HVPlayerPanel> playerPanel;
  std::int32_t id = 0;  ///< page number
  void OnClick() {
    if (HVPlayerPanel* panel = playerPanel.Get()) panel->ButtonClicked(id);
  }
};

/// Waits for the five data sets, at most `dataWaitSeconds` of real time; *loaded tells whether they came.
platform::Task WaitForPanelData(bool* loaded);
/// Logs which sets did not come.
void LogPanelDataMissing();

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Actions {

class ShowPlayerPanel : public HVComponent {
  HV_COMPONENT(ShowPlayerPanel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ShowPlayerPanel>& t) {
    t.Field("showDialog", &ShowPlayerPanel::showDialog)
        .Field("preloadData", &ShowPlayerPanel::preloadData)
        .Message("OnClick", &ShowPlayerPanel::OnClick);
  }

  int showDialog = -1;       ///< the page to open; -1: the one the panel shows
  bool preloadData = false;  ///< this button fetches the panel's data when it comes up
  /// One opening at a time for every panel button.
  static inline bool clicked = false;
  HV_STATICS(ShowPlayerPanel);

  static void ResetState() { clicked = false; }
  /// Inbox dropped and read again.
  static void CheckForInboxMessages();
  /// Opens the panel once its data is in (waits at most `dataWaitSeconds`).
  static platform::Task ShowPanel(int showDialog);

  void OnClick();

 protected:
  void Start() override;
};

}  // namespace HVEngine::Actions
