/*
 * Follows the log-in by polling the engine's static network and shared data, once per Step. The
 * first Step that finds the player ready reports them and notes the time; from then on each ready
 * Step looks for shared bundles that have become available. Report judges by what those Steps
 * gathered, so it has to come after them.
 */
#include "app/LoginDriver.h"

#include <cstdio>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/HVNetworkIAP.h"
#include "engine/network/HVNetworkPlayer.h"
#include "platform/core/Engine.h"

namespace slotclient {
namespace {

using HVEngine::HVSharedData;
using HVEngine::Network::HVNetworkCore;
using HVEngine::Network::HVNetworkGame;
using HVEngine::Network::HVNetworkPlayer;

/// Seconds logged in by which a tick must have been answered: 3 quiet
/// seconds, then at most one 3-second check, with a second to spare.
constexpr double kTickDueSeconds = 7;


std::string SecondsText(double seconds) {
  char text[32];  // seconds of a run are at most a year
  std::snprintf(text, sizeof text, "%.1f", seconds);
  return text;
}

}  // namespace

// The cast gives null when there is no current network or it is of another type, and both count as
// not ready.
bool LoginDriver::PlayerReady() {
  const auto* net = dynamic_cast<const HVNetworkGame*>(HVNetworkCore::Current());
  return net && HVNetworkCore::playerAuthed && !net->IsInitializing();
}

void LoginDriver::Step() {
  // Until both tests hold nothing is reported or watched. If readiness drops later, loggedIn_
  // stays set and only the bundle watch pauses.
  if (!dynamic_cast<HVEngine::Network::HVNetworkIAP*>(HVNetworkCore::Current()) || !PlayerReady()) return;
  if (!loggedIn_) {
    loggedIn_ = true;
    loggedInAt_ = platform::Time::UnscaledTime();
    Say("player " + HVSharedData::currentPlayerID.Value().value_or("?") + ": balance " +
        Coins(HVSharedData::playerBalance.Value()) + " coins, level " +
        HVSharedData::currentLevel.Value().value_or("?"));
  }
  WatchBundles();
}

void LoginDriver::WatchBundles() {
  using HVEngine::HVBundleLoader;
  if (!HVBundleLoader::instance.Get()) return;
  for (const auto& [key, data] : HVBundleLoader::instance.Get()->assetBundles) {
    const bool shared = key.find(HVNetworkPlayer::bundledResourcesKey) != std::string::npos ||
                        key.find(HVNetworkPlayer::commonAssetsKey) != std::string::npos;
    // A bundle not available yet is skipped here and looked at again on the next Step; one already
    // in bundlesLoaded_ is not reported twice.
    if (!shared || bundlesLoaded_.contains(key) || !HVBundleLoader::IsAvailable(key)) continue;
    const auto bundle = HVBundleLoader::GetBundleData(key);
    if (!bundle) continue;
    // Inserted only once the data is in hand, so a key without data is tried again.
    bundlesLoaded_.insert(key);
    std::string names;
    for (const std::string& name : bundle->TemplateNames()) names += (names.empty() ? "" : ", ") + name;
    Say("bundle " + key + " loaded from " + data.url + ": " + std::to_string(bundle->TemplateNames().size()) +
        " templates (" + names + ")");
  }
}

void LoginDriver::Report() {
  if (!loggedIn_) {
    Fail("the player was not logged in within " + SecondsText(seconds_) + " s of game time");
    return;
  }
  // The same unscaled clock as loggedInAt_, or the difference would mean nothing.
  const double loggedIn = platform::Time::UnscaledTime() - loggedInAt_;
  Say("heartbeat: " + std::to_string(HVNetworkGame::ticksSent) + " ticks sent, " +
      std::to_string(HVNetworkGame::ticksAnswered) + " answered");
  // Logged in at 10 s and ended at 15 s, zero answers pass, as 5 is below 7; ended at 17 s, they
  // fail.
  if (HVNetworkGame::ticksAnswered == 0 && loggedIn >= kTickDueSeconds)
    Fail("no tick was answered in " + SecondsText(loggedIn) + " s logged in");
  if (!localServer_) return;
  // The local server lists both kinds; each must have loaded in the run.
  const auto has = [&](const char* kind) {
    // A substring match, as in WatchBundles: the kind is only part of the bundle's key.
    for (const std::string& key : bundlesLoaded_)
      if (key.find(kind) != std::string::npos) return true;
    return false;
  };
  if (!has(HVNetworkPlayer::bundledResourcesKey) || !has(HVNetworkPlayer::commonAssetsKey))
    Fail("the dialog and common-asset bundles did not load in the run");
}

}  // namespace slotclient
