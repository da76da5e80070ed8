/*
 * Drives a scene's network life: start-up, then two endless tasks, the heartbeat and the data
 * refresh, plus a fixed-step pump for queued messages and events. Start launches Initialize, which
 * starts both loops only once device and player are logged in. The loops and the start-up share
 * canTick and playerAuthed; a failed exchange clears the latter and NetworkTick is what logs in
 * again. The rest keeps the offline balance and turns rating-prompt answers into preferences.
 */
#include "engine/network/HVNetworkGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/HVDeviceID.h"
#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/GameplayPort.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Digest.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

namespace {
constexpr const char* kPromptLimit = "UniRatePromptLimit";
constexpr const char* kPromptOdds = "UniRatePromptOdds";
constexpr float kDefaultPromptLimit = 8;
/// Offline play tops the balance up by this when it falls below the least bet.
constexpr double kOfflineTopUp = 20000;

bool NoConnectionShown() { return playerServices.NoConnectionExists && playerServices.NoConnectionExists(); }
}  // namespace

void HVNetworkGame::Awake() {
  canTick = false;
  HVNetworkPlayer::Awake();
  // Holds back messages and game events in FixedUpdate until Initialize has run to its end.
  isInitializing_ = true;
  HVGameEvents::RegisterHandler(HVGameEvents::Handler::Of<&HVNetworkGame::AwardHandler>(this));
}

void HVNetworkGame::Start() {
  HVNetworkPlayer::Start();
  InitUniRate();
  // The hook runs before Initialize is started, so work it launches, such as an SDK start, is
  // already under way when CustomInit waits for it.
  CustomStart();
  StartTask(Initialize(), "Initialize");
}

// Logs the player in and starts the loops. Each early return leaves isInitializing_ set and, as
// Awake lowered it, canTick down, so queued events stay held.
platform::Task HVNetworkGame::Initialize() {
  if (!online) co_return;
  // Made from the device id and the current time, and kept if one already exists.
  if (!instanceID || instanceID->empty())
    instanceID = platform::Md5Hex(HVDeviceID::DeviceIDValue() + std::to_string(NowTicks()));
  co_await CustomInit();
  // Read before CheckPlayer: a player already logged in here gets a refresh at once, while one
  // logged in just below waits the first 30 s.
  const bool instantRefresh = playerAuthed;
  if (!playerAuthed)
    co_await CheckPlayer();
  else
    VerifyBalance(0);
  if (!deviceAuthed || !playerAuthed) co_return;
  canTick = true;
  StartTask(NetworkTick(), "NetworkTick");
  StartTask(UserRefresh(instantRefresh), "UserRefresh");
  if (playerServices.ReleaseLoadingIndicator) playerServices.ReleaseLoadingIndicator();
  // One screen at most per start: the tutorial is considered only once the EULA key is stored.
  if (!HVPlayerPrefs::HasKey(StartupScreensPort::kEULAVersion)) {
    if (startupScreens.ShowEULA) startupScreens.ShowEULA();
  } else if (!HVPlayerPrefs::HasKey(StartupScreensPort::kTutorialVersion)) {
    if (startupScreens.ShowTutorial) startupScreens.ShowTutorial();
  }
  HVSharedData::playerBalance.RegisterListener(this, [this](const double& v) { VerifyBalance(v); });
  HVSharedData::playerWin.RegisterListener(this, [this](const double& v) { VerifyBalance(v); });
  isInitializing_ = false;
}

platform::Task HVNetworkGame::NetworkTick() {
  // Logins since the last answered tick: each waits longer than the one
  // before, so a server that keeps failing sees no login storm.
  int failures = 0;
  // The answer count at the last login. Only a tick answered after it proves that login worked, so
  // only then does the back-off start over.
  int answeredAtLogin = ticksAnswered;
  while (true) {
    // Compared with the count at login rather than reset after CheckPlayer, as a login can succeed
    // while the ticks after it still fail.
    if (ticksAnswered > answeredAtLogin) failures = 0;
    // A failed exchange logs the player out; nothing else would log in again.
    if (!playerAuthed && canTick && canTalk && !sessionExists && !checkingPlayer && !loggingIn &&
        !NoConnectionShown()) {
      // The cap keeps the exponent at 30 or less however long the outage lasts.
      failures = std::min(failures + 1, 32);
      // Successive failures wait 0, 3, 6, 12 and 24 s; the sixth would be 48 s and is held to 30.
      const double pause =
          failures == 1 ? 0 : std::min(kTickCheckSeconds * std::pow(2.0, failures - 2), kMaxLoginPauseSeconds);
      platform::LogWarning("Logged out by a failed exchange; logging in again" +
                           (pause > 0 ? " in " + std::to_string(static_cast<int>(pause)) + " s" : std::string()));
      if (pause > 0) co_await platform::RealSeconds(pause);
      ++reloginCount;
      co_await CheckPlayer();
      answeredAtLogin = ticksAnswered;
    }
    // Any recent request counts as a sign of life, so a tick goes out only after 30,000,000 ticks
    // of 100 ns, which is 3 s, without one.
    if (playerAuthed && canTick && NowTicks() - lastRequest >= kTickQuietTicks && !NoConnectionShown()) {
      ++ticksSent;
      // Captures nothing and touches only a static, so it stays valid if the component is gone
      // when the answer comes.
      std::function<void()> answered = [] { ++ticksAnswered; };
      co_await TalkToServer<httpGenericData>("a/tick.php", nullptr, "", nullptr, std::move(answered), nullptr, nullptr,
                                             0);
    }
    co_await platform::Seconds(kTickCheckSeconds);
  }
}

platform::Task HVNetworkGame::UserRefresh(bool instantRefresh) {
  if (!instantRefresh) co_await platform::Seconds(kFirstRefreshSeconds);
  while (true) {
    // When a refresh is not allowed, the loop looks again after 5 s instead of sitting out the
    // long pause.
    if (playerAuthed && canTick && !NoConnectionShown()) {
      co_await RetrieveUserData();
      co_await platform::Seconds(kRefreshPauseSeconds);
    }
    co_await platform::Seconds(kRefreshCheckSeconds);
  }
}

platform::Task HVNetworkGame::RetrieveUserData() {
  // Awards are awaited first, so their list is in before the player loading begins.
  if (hasAwards) co_await GetAwardsListSS();
  co_await HVNetworkPlayer::RetrieveUserData();
}

platform::Task HVNetworkGame::CustomInit() { co_return; }

platform::Task HVNetworkGame::PostSpinToServerSS(Form, Reelsets::Reelset*, SpinResult) { co_return; }

platform::Task HVNetworkGame::PostFeatureSpinToServerSS(Form, Reelsets::Reelset*, SpinResult) { co_return; }

void HVNetworkGame::FixedUpdate() {
  HVNetworkPlayer::FixedUpdate();
  const bool loading = playerServices.LoadingIndicatorExists && playerServices.LoadingIndicatorExists();
  // Messages wait while a loading indicator is up, so they do not appear over it or before the
  // login is complete.
  if (playerAuthed && !loading && !isInitializing_) {
    if (playerServices.ProcessMessages) playerServices.ProcessMessages();
    HVGameEvents::ProcessEvents();
  }
  // Outside the condition above, so the exit dialog can be reached during loading or without a
  // login.
  if (platform::Input::GetKey(platform::keys::Escape) && startupScreens.ShowExitDialog) startupScreens.ShowExitDialog();
}

// Adds a signed amount to the local balance and stores it; online scenes return at once, leaving
// the balance to the server.
void HVNetworkGame::UpdateBalance(double value) {
  if (online) return;
  double balance = HVSharedData::playerBalance.Value() + value;
  const double least = gameplayPort.MinBet ? gameplayPort.MinBet() : 0;
  // With 100 coins, a change of -80 and a least bet of 50, the balance falls to 20 and becomes
  // 20020. Without a MinBet slot, only a negative balance is topped up.
  if (balance < least) balance += kOfflineTopUp;
  HVSharedData::playerBalance.SetValue(balance);
  HVPlayerPrefs::SetString("balance", platform::FormatNumber(balance));
}

void HVNetworkGame::InitUniRate() {
  if (uniRateInitialised) return;
  // The flag is static, so later scenes do not wire the prompt again.
  uniRateInitialised = true;
  if (!startupScreens.InitUniRate) return;
  startupScreens.InitUniRate({&HVNetworkGame::OnUserAttemptToRate, &HVNetworkGame::OnUserDeclinedToRate,
                              &HVNetworkGame::OnUserWantReminder, &HVNetworkGame::OnDetectAppUpdated});
}

// The limit is a float preference (the gameplay reads it so): an int stored
// under its key would read as absent, the default 8, and never change.
void HVNetworkGame::OnUserAttemptToRate() {
  HVPlayerPrefs::SetFloat(kPromptLimit, 0);
  HVPlayerPrefs::Save();
  unirateDialogExists = false;
}

void HVNetworkGame::OnUserDeclinedToRate() {
  // Each refusal raises the limit by one from the stored value: 8 when unset, then 9, then 10.
  HVPlayerPrefs::SetFloat(kPromptLimit, HVPlayerPrefs::GetFloat(kPromptLimit, kDefaultPromptLimit) + 1);
  HVPlayerPrefs::SetInt(kPromptOdds, 30);
  HVPlayerPrefs::Save();
  unirateDialogExists = false;
}

void HVNetworkGame::OnUserWantReminder() {
  // Only the odds change here; the limit stays as earlier answers left it.
  HVPlayerPrefs::SetInt(kPromptOdds, 10);
  HVPlayerPrefs::Save();
  unirateDialogExists = false;
}

void HVNetworkGame::OnDetectAppUpdated() {
  // With the keys gone, reads fall back to their defaults, so earlier answers no longer count
  // after an update.
  HVPlayerPrefs::DeleteKey(kPromptLimit);
  HVPlayerPrefs::DeleteKey(kPromptOdds);
  HVPlayerPrefs::Save();
}

void HVNetworkGame::ResetStatics() {
  sessionID.reset();
  lastSpinStop.reset();
  unfinishedFeature.reset();
  unfinishedGambleSS.reset();
  lastGambleTurn.reset();
  uniRateInitialised = false;
  reloginCount = 0;
  ticksSent = ticksAnswered = 0;
  unirateDialogExists = false;
  // The slots go back to the real functions too, so a replacement set by a test does not leak into
  // the next run.
  loadLobby = &HVSharedMethods::LoadLobby;
  reloadGame = &HVNetworkGame::ReloadGame;
  takingStateBack = false;
  statesTakenBack = 0;
}

}  // namespace HVEngine::Network
