/*
 * Watches two bars by looking at the live components each frame and keeping what was seen. For the
 * level bar it holds the first and the latest reading, which GameEnded compares once. For the side
 * bar it notes the tiles that stand in a grid and matches them by bundleID with the downloaded
 * bundles, each of which waits in bundlesDue_ until its tile is found or its time runs out. Step
 * drives both; Finishing carries on with the side bar alone.
 */
#include "app/BarsReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/HVBundleLoader.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/iap/HVSidebarBundle.h"
#include "engine/gameplay/HVPlayerProgress.h"
#include "engine/network/HVNetworkCore.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/HVNetworkPlayer.h"
#include "platform/scene/AssetBundle.h"
#include "platform/ui/Grid.h"

namespace slotclient {

using HVEngine::HVComponent;
using HVEngine::HVSharedData;

namespace {
/// A bar value that differs by less has not moved.
constexpr float kBarSlack = 1e-6f;
}  // namespace

void BarsReport::Fail(std::string why) { failures_.push_back(std::move(why)); }

// Looks for itself on every call, so that waiting bundles are still placed or timed out while the
// run winds down. Away from the lobby the list is emptied, so this gives false there.
bool BarsReport::Finishing() {
  WatchSideBar();
  return !bundlesDue_.empty();
}

void BarsReport::Step() {
  WatchLevelBar();
  WatchSideBar();
}

void BarsReport::WatchLevelBar() {
  const auto* bar = HVComponent::GetInstance<HVEngine::Gameplay::HVPlayerProgress>(false);
  if (!bar || !HVEngine::HVComponentExtensions::isValid(bar) || !bar->Started()) return;
  const float value = bar->BarValue();
  // Copied on each look, so GameEnded has the last reading even when the bar itself is gone by
  // then.
  lastLevel_ = HVSharedData::currentLevelID;
  lastPoints_ = HVSharedData::currentPoints.Value();
  lastBar_ = value;
  if (!barSeen_) {
    barSeen_ = true;
    startLevel_ = lastLevel_;
    startPoints_ = lastPoints_;
    startBar_ = value;
  }
  // Once set it stays set: a bar that fills up and comes back to its starting value has still
  // moved.
  if (std::abs(value - startBar_) > kBarSlack) barMoved_ = true;
}

void BarsReport::GameEnded() {
  // A game whose bar was never seen gets no line and no failure.
  if (gameReported_ || !barSeen_) return;
  gameReported_ = true;
  std::printf("level bar: level %d at %.2f\n", lastLevel_, static_cast<double>(lastBar_));
  std::fflush(stdout);
  // Points are compared only within one level. Going from level 3 with 900 points to level 4 with
  // 50 counts as growth by the level alone.
  const bool grew = lastLevel_ > startLevel_ || (lastLevel_ == startLevel_ && lastPoints_ > startPoints_);
  if (grew && !barMoved_)
    Fail("level bar: the points grew from " + std::to_string(startPoints_) + " (level " + std::to_string(startLevel_) +
         ") to " + std::to_string(lastPoints_) + " (level " + std::to_string(lastLevel_) +
         ") and the bar did not move");
}

void BarsReport::WatchSideBar() {
  using HVEngine::Network::HVNetworkCore;
  // Null when the current network core is of another type or there is none; the side bar is then
  // left alone.
  const auto* net = dynamic_cast<const HVEngine::Network::HVNetworkGame*>(HVNetworkCore::Current());
  const bool inLobby = HVEngine::HVSharedMethods::ActiveSceneName() == HVSharedData::LobbyScene;
  if (!inLobby || !net || !HVNetworkCore::playerAuthed || net->IsInitializing()) {
    bundlesDue_.clear();  // due again once the player is in the lobby
    return;
  }
  using HVEngine::IAP::HVSidebarBundle;
  if (const auto tiles = HVComponent::GetInstances<HVSidebarBundle>()) {
    for (HVSidebarBundle* tile : *tiles) {
      if (!HVEngine::HVComponentExtensions::isValid(tile) || !tile->Started()) continue;
      const std::string& name = tile->GetGameObject().Name();
      if (tilesSaid_.contains(name)) continue;
      // Noted before the grid is checked, so a tile outside a grid fails once and not again on
      // every frame. Tiles that share a name are looked at once between them.
      tilesSaid_.insert(name);
      const platform::GameObject* parent = tile->GetGameObject().Parent();
      if (!parent || !parent->GetComponent<platform::Grid>()) {
        Fail("side bar: " + name + " stands in no grid");
        continue;
      }
      placedIDs_.insert(tile->bundleID);
      // The tile itself is one cell and each dummy that is set adds one: three dummies with one
      // empty give 3 cells.
      const auto cells = 1 + std::count_if(tile->dummies.begin(), tile->dummies.end(),
                                           [](const auto& d) { return static_cast<bool>(d); });
      std::printf("side bar: %s, %d cells\n", name.c_str(), static_cast<int>(cells));
      std::fflush(stdout);
    }
  }
  // A listed sidebar bundle, downloaded, must bring its tile into the side bar's grid.
  const auto* loader = HVEngine::HVBundleLoader::instance.Get();
  if (!loader) return;
  const double now = platform::Time::GameTime();
  for (const auto& [key, data] : loader->assetBundles) {
    if (key.find(HVEngine::Network::HVNetworkPlayer::sidebarSpecialsKey) == std::string::npos ||
        bundlesJudged_.contains(key) || !HVEngine::HVBundleLoader::IsAvailable(key))
      continue;
    // A bundle already waiting keeps its first time; a second entry would start another wait.
    if (std::any_of(bundlesDue_.begin(), bundlesDue_.end(), [&](const Due& d) { return d.key == key; })) continue;
    // The tile the bundle brings is known by the bundleID of its template.
    const auto bundle = HVEngine::HVBundleLoader::GetBundleData(key);
    platform::GameObject* templ = bundle ? bundle->LoadTemplate("00.SidebarBundle") : nullptr;
    const auto* tile = templ ? templ->GetComponent<HVSidebarBundle>() : nullptr;
    if (!tile) {
      bundlesJudged_.insert(key);  // no tile to place: the transport says so itself
      continue;
    }
    bundlesDue_.push_back({key, tile->bundleID, now});
  }
  // A placed tile is accepted before the time is looked at, so one found on the last frame still
  // passes. Due since 100, a bundle waits at 104.9 and fails at 105. Either way it is marked as
  // judged and does not come back into the list.
  std::erase_if(bundlesDue_, [&](const Due& due) {
    if (placedIDs_.contains(due.bundleID)) {
      bundlesJudged_.insert(due.key);
      return true;
    }
    if (now - due.since < kPlaceSeconds) return false;
    bundlesJudged_.insert(due.key);
    Fail("side bar: the listed bundle " + due.key + " found no grid to stand in");
    return true;
  });
}

}  // namespace slotclient
