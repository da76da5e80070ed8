/*
 * Runs the social login from SDK start to a stored server login key, and the ways back out of it.
 * CustomStart launches the SDK and CustomInit then holds the start-up until a static flag is
 * raised or time runs out. A login passes through FBLogin, FBLoginCallback and
 * PostFacebookAccessToken, with the token parked in a static so that a failed link does not lose
 * it. Login, logout and account reset lower canTick first, so the heartbeat neither posts nor logs
 * in again while playerAuthed is down.
 */
#include "engine/network/HVNetworkFB.h"

#include <utility>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/DeviceKeyData.h"
#include "engine/network/MemberFlagGuard.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace HVEngine::Network {

namespace {
// Fills the start-up screens' login slot during static initialisation, so the screens need not
// know this class. The cast yields null when there is no current component or it lacks this level,
// and the call is then dropped.
[[maybe_unused]] const bool kPluggedIn = [] {
  startupScreens.FBLogin = [](bool newsletter) {
    if (auto* fb = dynamic_cast<HVNetworkFB*>(HVNetworkCore::Current())) fb->FBLogin(newsletter, nullptr);
  };
  return true;
}();

/// Lets the heartbeat run again when the task ends or is destroyed, while the component lives.
using TickResume = MemberFlagGuard<HVNetworkGame>;

}  // namespace

void HVNetworkFB::CustomStart() { InitFacebook(); }

void HVNetworkFB::InitFacebook() {
  if (fbInitialized) return;
  // Both callbacks are free of any component pointer, so the SDK may answer after the scene that
  // asked has gone.
  platform::SocialNetwork::Current().Init(&HVNetworkFB::FBInitSucceeded, [](bool) {});
}

void HVNetworkFB::FBInitSucceeded() {
  // A second success report stops here, so the deferred link data is fetched once per SDK start.
  if (fbInitialized) return;
  platform::SocialNetwork::Current().FetchDeferredAppLinkData();
  fbInitialized = true;
}

platform::Task HVNetworkFB::CustomInit() {
  if (!fbInitialized) {
    if (playerServices.ShowLoadingIndicator) playerServices.ShowLoadingIndicator();
    // The deadline is in game time: started at 4 s with the default of 10, the wait gives up at 14
    // s.
    const double until = platform::Time::GameTime() + sdkInitTimeout;
    // The condition captures the deadline by value and otherwise reads a static, so it never
    // touches the component.
    co_await platform::Until([until] { return fbInitialized || platform::Time::GameTime() >= until; });
    if (!fbInitialized) platform::LogWarning("The social network's SDK did not start; going on without it");
  }
  co_await HVNetworkIAP::CustomInit();
}

platform::Task HVNetworkFB::AttemptLogin() { co_await HVNetworkIAP::AttemptLogin(); }

void HVNetworkFB::FBLogin(bool newsletter, std::function<void()>) {
  canTick = false;
  joinNewsletter = newsletter;
  // The SDK may answer after a scene switch; the handle then gives null and the result is dropped.
  platform::Handle<HVNetworkFB> self(this);
  platform::SocialNetwork::Current().LogInWithReadPermissions(
      fb_permissions, [self](const platform::SocialLoginResult& result) {
        if (HVNetworkFB* fb = self.Get()) fb->StartTask(fb->FBLoginCallback(result), "FBLoginCallback");
      });
}

platform::Task HVNetworkFB::FBLoginCallback(platform::SocialLoginResult result) {
  // Covers every exit below, including an SDK error or a cancelled login, since FBLogin left
  // canTick lowered.
  const TickResume resume(this, &HVNetworkGame::canTick, false, true);
  auto& sdk = platform::SocialNetwork::Current();
  if (!result.error.empty()) {
    platform::LogError("FBError: " + result.error);
    sdk.LogOut();
    co_return;
  }
  if (!sdk.IsLoggedIn()) co_return;
  pendingFBToken = sdk.AccessToken();
  // Without a logged-in player the token is not posted and stays in pendingFBToken.
  if (playerAuthed && pendingFBToken) co_await PostFacebookAccessToken(*pendingFBToken, joinNewsletter);
}

// Links the account behind the token and takes over the login key the server answers with. The
// token is cleared only near the end, so each early return leaves it pending.
platform::Task HVNetworkFB::PostFacebookAccessToken(std::string token, bool newsletter) {
  if (!deviceAuthed) {
    co_await LoginDevice();
    if (!deviceAuthed) {
      platform::LogError("Device unauthorized");
      co_return;
    }
  }
  // Nothing suspends between the end of this wait and Take below, so no other task can claim the
  // flag in between.
  co_await platform::While([] { return pendingRequest; });
  std::optional<httpResponse<DeviceKeyData>> answer;
  const bool wasLinked = HVSharedData::connectedToFB;
  {
    // Lowered only by this post: a newer post's flag survives a scene switch mid-post.
    PendingRequestGuard pending;
    pending.Take();
    playerAuthed = false;
    auto form = std::make_shared<platform::Form>();
    form->Add("token", token);
    form->Add("email_opt_in", newsletter ? "true" : "false");
    form->Add("appID", platform::SocialNetwork::Current().AppId());
    co_await httpPost<httpResponse<DeviceKeyData>>(
        BuildURL("a/link_facebook.php"), std::move(form),
        [&answer](httpResponse<DeviceKeyData> a) { answer = std::move(a); }, true,
        [] { HVSharedData::currentLevel.SetValue(std::string()); }, nullptr, 0);
  }
  // No answer also drops the device login, so the next attempt has to begin with LoginDevice
  // again.
  if (!answer) {
    platform::LogError("Failed to login user. Null response from server");
    deviceAuthed = false;
    co_return;
  }
  // A bad status, missing data, missing auth or missing key all collapse to no key; the next check
  // treats an empty key the same way.
  const std::optional<std::string> newKey =
      answer->meta.IsOk() && answer->data && answer->data->auth ? answer->data->auth->device_player_key : std::nullopt;
  if (!newKey || newKey->empty()) {
    playerAuthed = false;
    co_return;
  }
  sessionExists = false;
  // Runs before the new key and id are written, so both are stored after whatever it does to the
  // preferences.
  CheckPrefsReset();
  tokenKey = *newKey;
  HVPlayerPrefs::SetString("tokenkey", Encode(tokenKey));
  if (const auto& id = HVSharedData::currentPlayerID.Value()) HVPlayerPrefs::SetString("id", *id);
  HVPlayerPrefs::Save();
  // Only a fresh link drops the cached picture; an account that was already linked keeps its own.
  if (!wasLinked) ResetAvatar();
  playerAuthed = true;
  // Sent after playerAuthed is raised, so listeners that check it see a logged-in player.
  HVSharedData::currentPlayerID.NotifyListeners();
  co_await RetrieveUserData();
  VerifyBalance(0);
  pendingFBToken.reset();
  // Checked again because an exchange that failed during the data fetch may have logged the player
  // out.
  if (playerAuthed) HVSharedData::refreshPlayerInfo.NotifyListeners();
  External::HVTrackEvent::TrackFBLogin();
}

platform::Task HVNetworkFB::LogoutFacebook(std::function<void()> onSuccess) {
  platform::SocialNetwork::Current().LogOut();
  canTick = false;
  {
    // The inner block ends this guard before onSuccess runs, so the callback finds the heartbeat
    // allowed again.
    const TickResume resume(this, &HVNetworkGame::canTick, false, true);
    co_await TalkToServer<httpGenericData>("a/logoff_facebook.php", nullptr,
                                           "Failed to log out of the social network. Null response from server",
                                           nullptr, nullptr, nullptr, nullptr, 0);
    // If the shared flag still says linked after the exchange, the avatar and the current login
    // are kept.
    if (!HVSharedData::connectedToFB) {
      ResetAvatar();
      // A login check another call started must end first: cleared under it,
      // the flag would read as a failed login (the no-connection dialog), and
      // our own check would return at once, before the player is logged in.
      co_await platform::While([this] { return checkingPlayer; });
      playerAuthed = false;
      co_await CheckPlayer();
      if (playerAuthed) HVSharedData::refreshPlayerInfo.NotifyListeners();
    }
  }
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkFB::DeleteAccount() {
  platform::SocialNetwork::Current().LogOut();
  canTick = false;
  const TickResume resume(this, &HVNetworkGame::canTick, false, true);
  // Preferences are reset before the anonymous login, so that login does not start from the old
  // account's stored values.
  ResetPreferences();
  playerAuthed = false;
  co_await AnonymousLogin(nullptr);
  if (playerAuthed) HVSharedData::refreshPlayerInfo.NotifyListeners();
}

void HVNetworkFB::ResetAvatar() {
  // The cache is keyed by player id, so without an id only the stored preference can be removed.
  if (const auto& id = HVSharedData::currentPlayerID.Value()) HVSharedData::thumbnailCache.erase(*id);
  if (HVPlayerPrefs::HasKey("thumbnail")) HVPlayerPrefs::DeleteKey("thumbnail");
}

void HVNetworkFB::ResetStatics() {
  fb_permissions = {"email", "user_friends"};
  pendingFBToken.reset();
  fbInitialized = false;
  sdkInitTimeout = 10;
}

}  // namespace HVEngine::Network
