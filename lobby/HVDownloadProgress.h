#pragma once
// The overlay on a lobby tile: the lock card while the game's level is not
// reached, nothing while the game's scene can be loaded (from the app or
// from a bundle in the cache), the download bar while the game's bundle is
// known but not in the cache yet, and otherwise neither card nor bar, the
// tile staying locked. It polls on every sixth fixed step and changes its
// children only when what it shows changes. The bar follows the bundle's
// download; its button fetches the bundle and comes back when the download
// fails. Main thread only.
#include <optional>
#include <string>

#include "platform/core/Core.h"

namespace HVGS::Lobby {

class HVGameLauncher;

class HVDownloadBundleButton : public platform::Component {
  HV_COMPONENT(HVDownloadBundleButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVDownloadBundleButton>& t) {
    t.Field("gameName", &HVDownloadBundleButton::gameName).Message("OnClick", &HVDownloadBundleButton::OnClick);
  }
  std::string gameName;  ///< the scene name of the game whose bundle it fetches

  /// Fetches the game's bundle from the player's game bundles and hides
  /// itself; nothing when the server listed no bundle for the game.
  void OnClick();
};

class HVDownloadProgress : public platform::Component {
  HV_COMPONENT(HVDownloadProgress, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVDownloadProgress>& t) {
    t.Field("startGame", &HVDownloadProgress::startGame)
        .Field("downloadButton", &HVDownloadProgress::downloadButton)
        .Field("reversedProgressBar", &HVDownloadProgress::reversedProgressBar);
  }

  /// What is shown.
  enum State { kUndecided = -1, kLockCard = 0, kProgressBar = 1, kNeither = 2, kHidden = 3 };
  /// Fixed steps skipped between two polls.
  static constexpr int kPollSkip = 5;

  platform::Handle<HVGameLauncher> startGame;
  platform::Handle<HVDownloadBundleButton> downloadButton;  ///< not read
  bool reversedProgressBar = false;
  std::string gameName;  ///< the tile's scene name, from the game table
  int delay = 0;
  int state = kUndecided;
  float progressValue = -1;
  bool loadable = false;  ///< the scene is in the app itself

  void Show(int type);
  void Hide();
  void SetLevelName(const std::optional<std::string>& name);

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  void UpdateDownload();
  bool barFull_ = false;
};

}  // namespace HVGS::Lobby
