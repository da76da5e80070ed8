// Server selection, device login and player login of the network core: the
// server list, a salt from the first server that answers, the device login
// signed with it, then the key login, the stored preferences it keeps and the
// start-up screens it opens. Salts, keys and forms are never logged.
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/core/HVDeviceID.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/DeviceKeyData.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/MemberFlagGuard.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/ServerConfig.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/Digest.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

namespace {
// Brings the client from no session to a logged-in player. CheckPlayer repeats AttemptLogin, which
// hands the stored key to LoginUserKey, and that runs LoginDevice first while deviceAuthed is
// down. The steps return no result: they report through the static sessionSalt, deviceAuthed,
// playerAuthed and sessionExists, which the caller reads after the await. Both logins post through
// httpPost directly, because TalkToServer first runs CheckPlayer itself and gives up while
// playerAuthed is false. The order is fixed: salt, device, player.
constexpr const char* kTokenKey = "tokenkey";
constexpr const char* kPlayerIdKey = "id";

// An unset hook counts as "not shown", so a wait on this condition then ends at once. The helpers
// below likewise do nothing when their hook is unset.
bool NoConnectionShown() { return playerServices.NoConnectionExists && playerServices.NoConnectionExists(); }
bool LoadingShown() { return playerServices.LoadingIndicatorExists && playerServices.LoadingIndicatorExists(); }
void ShowLoading() {
  if (playerServices.ShowLoadingIndicator) playerServices.ShowLoadingIndicator();
}
void ReleaseLoading() {
  if (playerServices.ReleaseLoadingIndicator) playerServices.ReleaseLoadingIndicator();
}
void ShowNoConnection() {
  if (playerServices.ShowNoConnection) playerServices.ShowNoConnection();
}

/// Hides the loading screen behind the no-connection dialog until the player
/// closes it, then shows the loading screen again if it was there.
platform::Task WaitOnNoConnection() {
  // Read before ReleaseLoading, which may change the answer.
  const bool hadLoading = LoadingShown();
  ReleaseLoading();
  // The dialog must be up before the wait below, which ends as soon as none exists.
  ShowNoConnection();
  co_await platform::While(&NoConnectionShown);
  if (hadLoading) ShowLoading();
}

/// A server URL from the config that the client may talk to.
bool IsServerURL(const std::string& url) {
  // The scheme check is case-sensitive, and the closing "/" is required.
  return (url.starts_with("https://") || url.starts_with("http://")) && url.ends_with("/") &&
         url.find_first_of(" \t\r\n") == std::string::npos;
}

// Strips white space at both ends. The reverse search's base() is the position just past the last
// kept character; a text of blanks only is already empty after the first erase.
std::string Trim(std::string text) {
  // Taken as unsigned char because std::isspace is undefined for negative values, which a plain
  // char may hold.
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), space));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), space).base(), text.end());
  return text;
}

/// Clears a static flag when the task holding it ends, or is destroyed.
struct StaticFlagGuard {
  bool& flag;
  explicit StaticFlagGuard(bool& f) : flag(f) { flag = true; }
  ~StaticFlagGuard() { flag = false; }
  // Not copyable: the copy's end would clear the flag while the first holder still runs.
  StaticFlagGuard(const StaticFlagGuard&) = delete;
  StaticFlagGuard& operator=(const StaticFlagGuard&) = delete;
};
}  // namespace

// ---- server selection and device login -------------------------------------------

/// Orders the list by a random number in [0, 1) per entry.
void HVNetworkCore::ShuffleServers(std::vector<URLPair>& list) {
  // Each entry gets its key once, before the sort. Drawing random numbers inside the comparison
  // would break the consistent order std::stable_sort requires.
  std::vector<std::pair<double, URLPair>> keyed;
  keyed.reserve(list.size());
  for (auto& entry : list)
    keyed.emplace_back(static_cast<double>(platform::Random::Next() >> 11) * 0x1.0p-53, std::move(entry));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  list.clear();
  for (auto& [key, entry] : keyed) list.push_back(std::move(entry));
}

// Replaces serverList only when at least one usable address was read; no answer, an unreadable one
// or an empty selection leaves the former list in place.
platform::Task HVNetworkCore::GetServerConfig() {
  std::optional<std::string> text;
  co_await httpSimpleGet(serverConfigURL, [&text](std::string t) { text = std::move(t); });
  if (!text) co_return;
  ServerConfigResponse response;
  ServerConfig config;
  std::string error;
  // The config is JSON held as text inside the answer's JSON, hence two parses. The order of the
  // conditions matters: data and config are dereferenced only after they were found present.
  if (!platform::ParseJson(*text, response, &error) || !response.data || !response.data->config ||
      !platform::ParseJson(*response.data->config, config, &error)) {
    platform::LogWarning("Server config unreadable, the server list stays: " + SafeParseError(error));
    co_return;
  }
  if (!config.servers) co_return;
  std::vector<URLPair> list;
  for (const auto& [id, url] : *config.servers) {
    if (IsServerURL(url))
      list.push_back(URLPair{url, std::nullopt});
    else
      platform::LogWarning("Server config: entry " + platform::Quoted(id) + " is not a server address; skipped");
  }
  if (list.empty()) co_return;
  ShuffleServers(list);
  serverList = std::move(list);
  // The new list may be shorter: with serverID 4 and three entries the index would point past the
  // end, so it goes back to 0.
  if (serverID >= static_cast<int>(serverList.size())) serverID = 0;
}

// Asks the servers in turn, starting at serverID, until one sends a usable salt. After a full
// round without one it shows the no-connection dialog, waits until that is closed, reads the
// server config again and starts another round.
platform::Task HVNetworkCore::GetSessionSalt() {
  bool hidLoading = false;
  while (true) {
    // On the first pass this waits out a dialog opened elsewhere, on later passes the one shown at
    // the end of the failed round.
    co_await platform::While(&NoConnectionShown);
    if (hidLoading) ShowLoading();
    co_await GetServerConfig();
    if (serverID < 0) serverID = 0;
    if (serverList.empty()) co_return;  // nothing to ask; the caller sees no salt
    const int first = serverID;
    while (true) {
      // Dropped before asking, so a failed round leaves no salt of an earlier session behind.
      sessionSalt.reset();
      std::optional<std::string> text;
      co_await httpSimpleGet(BuildURL("o/device_salt.php"), [&text](std::string t) { text = std::move(t); });
      std::string salt = text ? Trim(std::move(*text)) : std::string();
      if (IsUsableSalt(salt)) {
        sessionSalt = std::move(salt);
        // Later addresses must be built for the server that issued this salt, not taken from the
        // cache of an earlier one.
        mURLCache.clear();
        co_return;
      }
      // The salt signs every post, so nothing of it is logged.
      if (!salt.empty())
        platform::LogWarning("Server " + platform::Quoted(ServerURL()) + " sent an unusable salt of " +
                             std::to_string(salt.size()) + " bytes");
      else
        platform::LogError("Null response from server");
      // Wraps round the list: with three servers and a start at 1 the order is 1, 2, 0; the next
      // step gives 1 again, which equals first and ends the round.
      serverID = (serverID + 1) % static_cast<int>(serverList.size());
      // BuildURL caches by path, so without this the next salt request could go to the server that
      // just failed.
      mURLCache.clear();
      if (serverID != first) continue;
      hidLoading = LoadingShown();
      ReleaseLoading();
      ShowNoConnection();
      break;
    }
  }
}

// Needs the salt from GetSessionSalt, and does nothing without one. The device password is the MD5
// of the salt followed by appID, so it changes with each new salt.
platform::Task HVNetworkCore::PostDeviceLogin() {
  if (!sessionSalt || sessionSalt->empty()) co_return;
  deviceHash = ComputeHash(*sessionSalt + appID, HashAlgorithm::MD5);
  auto form = std::make_shared<platform::Form>();
  form->Add("id", slotsID);
  form->Add("pass", *deviceHash);
  form->Add("appID", appID);
  form->Add("udid", HVDeviceID::DeviceIDValue());
  form->Add("instance_id", instanceID.value_or(""));
  std::optional<httpResponse<httpGenericData>> answer;
  co_await httpPost<httpResponse<httpGenericData>>(
      BuildURL("o/login_d.php"), std::move(form), [&answer](httpResponse<httpGenericData> a) { answer = std::move(a); },
      false, nullptr, nullptr, 0);
  if (!answer) {
    platform::LogError("Failed to login device. Null response from server");
    // Dropping the salt tells LoginDevice that no answer came, which makes it retry. A refusal
    // keeps the salt and only leaves deviceAuthed false.
    sessionSalt.reset();
  } else if (answer->meta.IsOk()) {
    // The version is optional; without it slotsVersion keeps its former value.
    if (answer->data) {
      if (const std::string* version = answer->data->get("version")) slotsVersion = *version;
    }
    deviceAuthed = true;
  } else {
    deviceAuthed = false;
  }
}

// Offline, the device counts as authorized without any request. Otherwise salt and login are
// repeated until the server has answered the login or canTalk falls.
platform::Task HVNetworkCore::LoginDevice() {
  if (!online) {
    deviceAuthed = true;
    co_return;
  }
  if (!canTalk) co_return;
  StaticFlagGuard pending(deviceLoginPending);
  co_await platform::While([] { return pendingRequest2; });
  while (true) {
    deviceAuthed = false;
    co_await GetSessionSalt();
    co_await PostDeviceLogin();
    // The salt decides here, not deviceAuthed: a refused login also ends the loop, and the caller
    // must check deviceAuthed.
    if ((sessionSalt && !sessionSalt->empty()) || !canTalk) break;
    co_await WaitOnNoConnection();
  }
}

// ---- player login --------------------------------------------------------------------

platform::Task HVNetworkCore::CheckPlayer() {
  // A call made while another check runs returns at once instead of waiting for it, so callers
  // must read playerAuthed afterwards, as Talk does.
  if (!online || playerAuthed || sessionExists || checkingPlayer) co_return;
  const MemberFlagGuard<HVNetworkCore> checking(this, &HVNetworkCore::checkingPlayer);
  while (true) {
    co_await AttemptLogin();
    // An expired session is the expired-session dialog's to resolve; a
    // no-connection dialog would only repeat the refused login.
    if (playerAuthed || !canTalk || sessionExists) break;
    co_await WaitOnNoConnection();
  }
}

platform::Task HVNetworkCore::AttemptLogin() {
  const std::string key = Decode(HVPlayerPrefs::GetString(kTokenKey).value_or(""));
  co_await LoginUserKey(key, nullptr, nullptr, false, false);
}

// Logs in with the given key; an empty one is sent as it is. The callbacks do not cover all
// outcomes: without device authorization or without an answer neither runs, so playerAuthed is the
// result to rely on.
platform::Task HVNetworkCore::LoginUserKey(std::string tokenkey, std::function<void()> onSuccess,
                                           std::function<void()> onFailure, bool forced, bool logout) {
  ShowLoading();
  // One login at a time per component. The flag stays up through RetrieveUserData, so an override
  // that awaits LoginUserKey on the same component would wait for itself.
  co_await platform::While([this] { return loggingIn; });
  const MemberFlagGuard<HVNetworkCore> login(this, &HVNetworkCore::loggingIn);
  if (!deviceAuthed) {
    co_await LoginDevice();
    if (!deviceAuthed) {
      ReleaseLoading();
      platform::LogError("Device unauthorized");
      co_return;
    }
  }
  playerAuthed = false;
  // A copy taken before the post, to be compared with the id held after it.
  const std::optional<std::string> oldPlayerID = HVSharedData::currentPlayerID.Value();
  auto form = std::make_shared<platform::Form>();
  form->Add("udid", HVDeviceID::DeviceIDValue());
  form->Add("device_player_key", tokenkey);
  form->Add("force_login", forced ? "true" : "false");
  form->Add("logout", logout ? "true" : "false");
  std::optional<httpResponse<DeviceKeyData>> answer;
  co_await httpPost<httpResponse<DeviceKeyData>>(
      BuildURL("d/login_device_player_key.php"), std::move(form),
      [&answer](httpResponse<DeviceKeyData> a) { answer = std::move(a); }, true,
      [] { HVSharedData::currentLevel.SetValue(std::string()); }, nullptr, 0);
  if (!answer) {
    platform::LogError("Failed to login user. Null response from server");
    // Makes the next attempt begin with a new salt and device login.
    deviceAuthed = false;
    playerAuthed = false;
    co_return;
  }
  const bool ok = answer->meta.IsOk();
  const std::optional<std::string> newKey =
      ok && answer->data && answer->data->auth ? answer->data->auth->device_player_key : std::nullopt;
  // An accepted answer without a key, or with an empty one, is treated as a failed login.
  if (ok && newKey && !newKey->empty()) {
    External::HVTrackEvent::TrackLogin();
    sessionExists = false;
    // Must run before the key and id are stored: it compares the stored id with the current one,
    // and on a difference ResetPreferences deletes both entries.
    CheckPrefsReset();
    tokenKey = *newKey;
    HVPlayerPrefs::SetString(kTokenKey, Encode(tokenKey));
    if (const auto& id = HVSharedData::currentPlayerID.Value()) HVPlayerPrefs::SetString(kPlayerIdKey, *id);
    HVPlayerPrefs::Save();
    // Set before RetrieveUserData, since server calls made there through TalkToServer fail while
    // it is false.
    playerAuthed = true;
    // Logging in again as the same player leaves the id unchanged, so the listeners are told
    // explicitly.
    if (HVSharedData::currentPlayerID.Value() == oldPlayerID) HVSharedData::currentPlayerID.NotifyListeners();
    co_await RetrieveUserData();
    VerifyBalance(0);
    if (onSuccess) onSuccess();
    ReleaseLoading();
    co_return;
  }
  if (ok) platform::LogError("Failed to login user. The answer holds no login key");
  playerAuthed = false;
  std::string reason = answer->meta.status_reason.value_or("");
  std::transform(reason.begin(), reason.end(), reason.begin(), [](unsigned char c) { return std::tolower(c); });
  // Compared in lower case, so the server's capitalization does not matter.
  if (reason == "force login needed") {
    // From here CheckPlayer returns without trying, until a login succeeds and clears the flag.
    sessionExists = true;
    // Started on the current scene's component as a task of its own, so this login does not wait
    // for the dialog.
    if (HVNetworkCore* current = Current())
      current->StartTask(current->DelayedShowExpiredDialog(true), "DelayedShowExpiredDialog");
  }
  if (onFailure) onFailure();
  ReleaseLoading();
}

// Repeats the login with the stored key and force_login "true"; without a stored key it does
// nothing. It calls LoginUserKey directly because CheckPlayer declines while sessionExists is set.
platform::Task HVNetworkCore::ForceKeyLogin() {
  co_await platform::NextFrame();
  co_await platform::While([] { return pendingRequest; });
  if (const auto key = HVPlayerPrefs::GetString(kTokenKey))
    co_await LoginUserKey(Decode(*key), nullptr, nullptr, true, false);
}

platform::Task HVNetworkCore::AnonymousLogin(std::function<void()> onSuccess) {
  playerAuthed = false;
  if (sessionExists) {
    if (onSuccess) onSuccess();
    co_return;
  }
  co_await platform::While([] { return pendingRequest; });
  co_await LoginUserKey("", nullptr, nullptr, false, false);
  // Run here rather than passed to LoginUserKey, so that it starts after that login has ended.
  if (playerAuthed && onSuccess) onSuccess();
}

// Opens at most one missing start-up screen at a time, in the order EULA, tutorial, Facebook
// connect; a screen still open stops the chain.
void HVNetworkCore::CheckPrefsReset() {
  const std::optional<std::string> storedID = HVPlayerPrefs::GetString(kPlayerIdKey);
  const std::optional<std::string>& currentID = HVSharedData::currentPlayerID.Value();
  auto& screens = startupScreens;
  // A first login also lands here: no id is stored yet, so the two differ.
  if (storedID != currentID) {
    ResetPreferences();
    if (currentID) HVSharedData::thumbnailCache.erase(*currentID);
    if (screens.ShowEULA) screens.ShowEULA();
    return;
  }
  if (!HVPlayerPrefs::HasKey(StartupScreensPort::kEULAVersion) && screens.ShowEULA) screens.ShowEULA();
  if (screens.EULAExists && screens.EULAExists()) return;
  if (!HVPlayerPrefs::HasKey(StartupScreensPort::kTutorialVersion) && screens.ShowTutorial) screens.ShowTutorial();
  if (screens.TutorialExists && screens.TutorialExists()) return;
  // Facebook counts only when both connected and logged in; for Apple the connection is enough.
  if ((HVSharedData::connectedToFB && HVSharedData::loggedInToFB) || HVSharedData::connectedToApple) return;
  if (screens.FBConnectAlreadyShowed && screens.FBConnectAlreadyShowed()) return;
  if (screens.ShowFBConnect) screens.ShowFBConnect();
}

// The tutorial version is not among the deleted keys, so a change of player does not bring the
// tutorial back.
void HVNetworkCore::ResetPreferences() {
  for (const std::string_view key :
       {std::string_view(kTokenKey), std::string_view(kPlayerIdKey), StartupScreensPort::kEULAVersion,
        std::string_view("balance"), std::string_view("bet"), std::string_view("thumbnail"),
        std::string_view("UpdateMessages")})
    HVPlayerPrefs::DeleteKey(key);
  HVPlayerPrefs::Save();
}

// Opens the shop for a logged-in player with neither balance nor win, unless it is open already.
// The argument is ignored; the shared values count, so LoginUserKey calls this after
// RetrieveUserData.
void HVNetworkCore::VerifyBalance(double) {
  if (!playerAuthed || HVSharedData::playerBalance.Value() != 0 || HVSharedData::playerWin.Value() != 0) return;
  auto& screens = startupScreens;
  if (screens.ShopScreenExists && screens.ShopScreenExists()) return;
  if (screens.OpenShopAutomatically) screens.OpenShopAutomatically();
}

}  // namespace HVEngine::Network
