#pragma once
// The screens the login and the start-up open (end-user agreement, tutorial,
// social-login invitation, shop, exit dialog, rating prompt) live in the
// dialogs module, above this one. Both sides meet here: the dialogs fill the
// screen slots when the program starts, the network fills the slots the
// screens' buttons call. An empty slot does nothing (or answers false), which
// is how either side's tests run alone.
#include <functional>
#include <string_view>

namespace HVEngine::Network {

struct StartupScreensPort {
  /// Preference keys the screens store and whose absence makes the start-up open them.
  static constexpr std::string_view kEULAVersion = "EULA-1.08";
  static constexpr std::string_view kTutorialVersion = "TUTORIAL-1.0";

  // ---- screens (filled by the dialogs) ---------------------------------------
  std::function<void()> ShowEULA;  ///< gets or creates the agreement screen
  std::function<bool()> EULAExists;
  std::function<void()> ShowTutorial;
  std::function<bool()> TutorialExists;
  std::function<void()> ShowFBConnect;
  /// The invitation has been shown in this run.
  std::function<bool()> FBConnectAlreadyShowed;
  std::function<bool()> ShopScreenExists;
  /// Opens the shop through a fade transition, as not asked for by the player.
  std::function<void()> OpenShopAutomatically;
  std::function<void()> ShowExitDialog;  ///< gets or creates it

  /// The rating prompt's four outcomes, wired once per run.
  struct RatingHandlers {
    std::function<void()> attemptToRate, declinedToRate, wantReminder, appUpdated;
  };
  /// Adds the handlers to the prompt's events, then initialises the prompt.
  std::function<void(RatingHandlers)> InitUniRate;

  // ---- network actions (filled by the network) ------------------------------
  /// The invitation's connect button; newsletter from its opt-in box.
  std::function<void(bool newsletter)> FBLogin;
  /// The shop when it opens: `onProductsUpdated` is kept as the product
  /// callback, then the product list is fetched.
  std::function<void(std::function<void()> onProductsUpdated)> OpenShopProducts;
  /// The shop when it closes: its callbacks are dropped.
  std::function<void()> CloseShopProducts;
};

/// The one port of the process.
inline StartupScreensPort startupScreens;

}  // namespace HVEngine::Network
