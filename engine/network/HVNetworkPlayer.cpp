/*
 * Loads what a player needs after login. RetrieveUserData fetches the bundle catalogue,
 * SortCatalogue splits it by kind, and each kind goes to a loader that registers its entries with
 * HVBundleLoader before any download starts. The dialog and common-asset loaders then start one
 * DownloadBundle per key and wait until a shared counter is back at zero. Static flags stop those
 * two from loading again until ResetStatics clears them. While common assets load,
 * HVLevelLoader::pendingAssets is up, and the offer loaders wait for it to fall.
 */
#include "engine/network/HVNetworkPlayer.h"

#include <memory>

#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVSingleton.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/GameInfo.h"
#include "platform/core/Log.h"
#include "platform/media/Camera.h"

namespace HVEngine::Network {

namespace {
/// Lowers the busy cursor also when the load is stopped.
struct BusyGuard {
  // Pairs each SetDone with one SetBusy: Lower clears it, so the destructor does nothing after an
  // explicit Lower.
  bool raised = false;
  void Raise() {
    HVSharedMethods::SetBusy();
    raised = true;
  }
  void Lower() {
    if (raised) HVSharedMethods::SetDone();
    raised = false;
  }
  ~BusyGuard() { Lower(); }
};

/// Lets scene loads go on also when the load is stopped.
struct PendingAssetsGuard {
  // pendingAssets is a plain flag, not a count, so a guard that never raised it must not clear it
  // for another.
  bool raised = false;
  void Raise() {
    HVLevelLoader::pendingAssets = true;
    raised = true;
  }
  void Lower() {
    if (raised) HVLevelLoader::pendingAssets = false;
    raised = false;
  }
  ~PendingAssetsGuard() { Lower(); }
};

/// Starts DownloadBundle for every key on the persistent host; the counter
/// falls as each completes.
void DownloadAll(const platform::OrderedMap<BundleData>& bundles, const std::shared_ptr<int>& counter) {
  for (const auto& entry : bundles) {
    // Counted before the download starts, so one that completes at once cannot take the counter
    // below zero. With three keys it rises to 3 and the waiting load goes on at 0. Each callback
    // owns a share of the counter, which therefore outlives a load that is stopped early.
    ++*counter;
    HVSingleton::DoCoroutine(HVNetworkPlayer::DownloadBundle(entry.first, [counter] { --*counter; }));
  }
}
}  // namespace

// ---- post-login loading ------------------------------------------------------------------

HVNetworkPlayer::SortedCatalogue HVNetworkPlayer::SortCatalogue(const BundleResponseData& catalogue) {
  // Game entries are written straight to the static gameBundles, not returned, so the caller
  // clears that map first.
  SortedCatalogue out;
  auto has = [](const std::string& key, const char* part) { return key.find(part) != std::string::npos; };
  for (const auto& [key, data] : catalogue) {
    // The four kinds match anywhere in the key, so "client.common_assets.2" counts as common
    // assets. A game key must equal its entry in the game table.
    if (has(key, bundledResourcesKey))
      out.dialogs[key] = data;
    else if (has(key, commonAssetsKey))
      out.common[key] = data;
    else if (has(key, specialOffersKey))
      out.offers[key] = data;
    else if (has(key, sidebarSpecialsKey))
      out.sidebar[key] = data;
    else if (GameInfo::Data && GameInfo::Data->contains(key))
      gameBundles[GameInfo::Data->get(key)->GameName] = data;
  }
  return out;
}

platform::Task HVNetworkPlayer::RetrieveUserData() {
  StartTask(EnterWeeklyRace());
  // Emptied before the request, so a failed request leaves no games from an earlier catalogue.
  gameBundles = {};
  // Shared with the answer callback. If no answer comes it stays empty, and each loader below
  // returns at once for its empty map.
  auto sorted = std::make_shared<SortedCatalogue>();
  std::function<void(BundleResponseData)> sort = [sorted](BundleResponseData catalogue) {
    *sorted = SortCatalogue(catalogue);
  };
  co_await GetBundleInfo(std::move(sort));
  // Registers the games' bundles without downloading them here.
  HVBundleLoader::Update(gameBundles, false);
  // These two run on the persistent host and outlive this component; the sidebar and offer loads
  // belong to it.
  HVSingleton::DoCoroutine(LoadBundledResources(sorted->dialogs));
  HVSingleton::DoCoroutine(LoadCommonAssets(sorted->common));
  StartTask(LoadSidebarBundles(sorted->sidebar));
  StartTask(LoadSpecialOffers(sorted->offers));
}

platform::Task HVNetworkPlayer::GetBundleInfo(std::function<void(BundleResponseData)> onSuccess) {
  std::function<void(BundleResponse)> result = [onSuccess](BundleResponse answer) {
    if (onSuccess) onSuccess(answer.bundles ? std::move(*answer.bundles) : BundleResponseData{});
  };
  co_await TalkToServer<BundleResponse>("a/get_game_bundles.php", nullptr, "", std::move(result), nullptr, nullptr,
                                        nullptr, 0);
}

platform::Task HVNetworkPlayer::WaitForLobby() {
  while (HVSharedMethods::ActiveSceneName() != HVSharedData::LobbyScene) co_await platform::Seconds(0.5);
}

platform::Task HVNetworkPlayer::DownloadBundle(std::string key, Callback onCompletion) {
  // The reference is taken before the first wait and before the catalogue check, so it is held on
  // the early return too and the caller releases it in both cases. The dialog and common-asset
  // loads release nothing, which keeps their bundles referenced.
  HVBundleLoader::GetBundle(key);
  co_await platform::Seconds(0.5);
  // A key the catalogue does not list never loads: waiting for it would
  // hold whoever waits (a tapped tile, the busy cursor) for good.
  if (!HVBundleLoader::IsManaged(key)) {
    platform::LogWarning("Bundle " + platform::Quoted(key) + " is not in the catalogue");
    if (onCompletion) onCompletion();
    co_return;
  }
  while (!HVBundleLoader::IsAvailable(key)) co_await platform::NextFrame();
  HVBundleLoader::GetBundleData(key);
  if (onCompletion) onCompletion();
}

// Looks once at once, then every second without a limit, so result never receives null. A tag that
// never appears keeps the task waiting until it is stopped.
platform::Task HVNetworkPlayer::GetContainer(std::string tag, std::function<void(platform::GameObject*)> result) {
  platform::GameObject* found = platform::GameObject::FindWithTag(tag);
  while (!found) {
    co_await platform::Seconds(1);
    found = platform::GameObject::FindWithTag(tag);
  }
  if (result) result(found);
}

platform::Task HVNetworkPlayer::LoadBundledResources(platform::OrderedMap<BundleData> bundles) {
  // An empty map does not use up the one load per run. The flag is set before the first wait, so a
  // second call during the downloads returns here.
  if (bundles.empty() || retrievedBundledResources) co_return;
  retrievedBundledResources = true;
  // Lives in the coroutine's frame, so destroying a stopped task lowers the cursor.
  BusyGuard busy;
  busy.Raise();
  External::HVTrackEvent::Track("BUNDLED_RESOURCES_DOWNLOAD");
  HVBundleLoader::Update(bundles, false);
  auto counter = std::make_shared<int>(0);
  DownloadAll(bundles, counter);
  while (*counter > 0) co_await platform::NextFrame();
  busy.Lower();
}

platform::Task HVNetworkPlayer::LoadCommonAssets(platform::OrderedMap<BundleData> bundles) {
  if (bundles.empty() || retrievedCommonAssets) co_return;
  retrievedCommonAssets = true;
  PendingAssetsGuard pending;
  pending.Raise();
  External::HVTrackEvent::Track("COMMON_ASSETS_DOWNLOAD");
  HVBundleLoader::Update(bundles, false);
  auto counter = std::make_shared<int>(0);
  DownloadAll(bundles, counter);
  while (*counter > 0) co_await platform::NextFrame();
  pending.Lower();
}

float HVNetworkPlayer::ScreenWidthUnits() {
  // Multiplies as float before dividing, which keeps the fraction: 1920 x 1080 gives about 1365.3,
  // and 1024 x 768 gives 1024.
  return static_cast<float>(platform::Screen::Width()) * 768.0f / static_cast<float>(platform::Screen::Height());
}

// Clearing the two retrieved flags lets the next RetrieveUserData load those bundles again.
// notAllowedSO belongs to each component and is not touched.
void HVNetworkPlayer::ResetStatics() {
  gameBundles = {};
  mysteryBoxBonus = {};
  bonusPot = {};
  onMysteryBoxRetrieved = nullptr;
  onBonusPotRetrieved = nullptr;
  FriendsNotInGame.reset();
  retrievedBundledResources = false;
  retrievedCommonAssets = false;
  viewedSpecialOffers.clear();
}

}  // namespace HVEngine::Network
