#pragma once
// The player panel (inbox, gift recipients, top players, friends) as far as
// the lobby's actions reach it: its data sets are dropped and fetched again
// around account changes, and closing it lets its buttons open it again.
// ShowPlayerPanel is the panel button; the one marked `preloadData` starts
// fetching the panel's data when it comes up.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs::PlayerPanel {

class HVPlayerPanel : public HVComponent {
  HV_COMPONENT(HVPlayerPanel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerPanel>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/PlayerPanel"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "PlayerPanel"});
    t.Attribute(HVDialogAttribute{true});
  }

  /// Drops the cached data sets: inbox, gift recipients, top players, friends.
  static void ClearData();
  /// On the scene's network component: once the player is logged in, fetches
  /// the data sets again (nothing without a network component).
  static void PreloadData();
  /// Frees the panel buttons, then closes.
  void Release() override;

 private:
  static platform::Task Preload();
};

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Actions {

class ShowPlayerPanel : public HVComponent {
  HV_COMPONENT(ShowPlayerPanel, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<ShowPlayerPanel>& t) {
    t.Field("showDialog", &ShowPlayerPanel::showDialog).Field("preloadData", &ShowPlayerPanel::preloadData);
  }

  int showDialog = -1;       ///< the page to open; -1: the one the panel shows
  bool preloadData = false;  ///< this button fetches the panel's data when it comes up
  /// One opening at a time for every panel button.
  static inline bool clicked = false;
  HV_STATICS(ShowPlayerPanel);

  static void ResetState() { clicked = false; }

 protected:
  void Start() override;
};

}  // namespace HVEngine::Actions
