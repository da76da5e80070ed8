// Offers announced as bundles: in-game offers from the meta block, special
// offers, hot deals and sidebar tiles from the catalogue. Each instantiate
// task holds one reference on its bundle from the download until it ends,
// however it ends; a bundle without content, a missing template or one
// without the component of its kind shows nothing.
#include <memory>

#include "engine/core/HVLevelLoader.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine::Network {

namespace {
/// The reference DownloadBundle takes, dropped when the task ends or is stopped.
class BundleReference {
 public:
  // Takes no reference itself; it adopts the one DownloadBundle takes as its first step. Create it
  // directly before that call: a return in between would release a reference that was never taken.
  explicit BundleReference(std::string key) : key_(std::move(key)) {}
  // A copy would release the same reference twice.
  BundleReference(const BundleReference&) = delete;
  BundleReference& operator=(const BundleReference&) = delete;
  ~BundleReference() { HVBundleLoader::ReleaseBundle(key_); }

 private:
  std::string key_;
};

/// The template `name` of the loaded bundle `key`; logs why there is none.
platform::GameObject* OfferTemplate(const std::string& key, const char* name) {
  // Fetched after DownloadBundle has ended. A key missing from the catalogue also gets this far,
  // so the null test is needed.
  const std::shared_ptr<platform::AssetBundle> bundle = HVBundleLoader::GetBundleData(key);
  if (!bundle) {
    platform::LogWarning("Offer bundle '" + key + "' has no content");
    return nullptr;
  }
  platform::GameObject* templ = bundle->LoadTemplate(name);
  if (!templ) platform::LogWarning("Offer bundle '" + key + "' has no template '" + name + "'");
  return templ;
}

void LacksComponent(const std::string& key, const char* name, const char* component) {
  platform::LogWarning("Template '" + std::string(name) + "' of offer bundle '" + key + "' has no " + component);
}

// The callback writes through a reference, so the handle must outlive the GetContainer call.
// Callers keep it in their own coroutine frame and await that call.
std::function<void(platform::GameObject*)> Keep(platform::Handle<platform::GameObject>& into) {
  return [&into](platform::GameObject* found) { into = found; };
}

bool InLobby() { return HVSharedMethods::ActiveSceneName() == HVSharedData::LobbyScene; }
}  // namespace

// ---- in-game offers ----------------------------------------------------------------------

platform::Task HVNetworkPlayer::LoadGameOffers(std::optional<BundleMap> allbundles) {
  // No map leaves validGameOffers as it was, while an empty map clears it: the server then lists
  // no valid offers.
  if (!allbundles) co_return;
  HVSharedData::validGameOffers.clear();
  if (allbundles->empty()) co_return;
  platform::OrderedMap<BundleData> fresh;
  for (const auto& [key, entry] : *allbundles) {
    BundleData data;
    platform::JsonError error;
    // An unreadable entry is skipped alone; the rest are still loaded.
    if (!platform::ReadJson(entry, data, error)) {
      platform::LogWarning("In-game offer '" + key + "' is unreadable: " + error.Text());
      continue;
    }
    // Offers are identified by url, not by key. If two keys share a url, the first one wins and
    // the second is dropped.
    if (HVSharedData::validGameOffers.contains(data.url)) continue;
    // Marked before the test for an existing offer, so one already on screen stays listed as valid
    // although it is not loaded again.
    HVSharedData::validGameOffers[data.url] = true;
    if (GameOfferExists(data.expire_time, data.url)) continue;
    fresh[key] = std::move(data);
  }
  // Must come before the tasks start, because DownloadBundle gives up on a key that HVBundleLoader
  // does not manage.
  HVBundleLoader::Update(fresh, false);
  // Key and data are copied into each task, since fresh is gone once this function ends.
  for (const auto& [key, data] : fresh) StartTask(InstantiateGameOffer(key, data));
}

platform::Task HVNetworkPlayer::InstantiateGameOffer(std::string key, BundleData data) {
  const BundleReference reference(key);
  co_await DownloadBundle(key, nullptr);
  const char* name = "SpecialOffer";
  // Held through a handle because the waits below may outlast the object; it is tested again
  // before use.
  platform::Handle<platform::GameObject> templ = OfferTemplate(key, name);
  if (!templ.Get()) co_return;
  // Empty both when the port has no such function and when the template lacks the component, so
  // both end in the same warning.
  const std::optional<std::int32_t> minWidth =
      playerNetwork.InGameOfferMinScreenWidth ? playerNetwork.InGameOfferMinScreenWidth(*templ.Get()) : std::nullopt;
  if (!minWidth) {
    LacksComponent(key, name, "HVInGameOffer");
    co_return;
  }
  // Zero or less means no minimum. With a minimum of 1300, a 1024 x 768 screen (1024 units) shows
  // nothing, while 1920 x 1080 (about 1365) passes.
  if (*minWidth > 0 && ScreenWidthUnits() < static_cast<float>(*minWidth)) co_return;
  platform::Handle<platform::GameObject> container;
  std::function<void(platform::GameObject*)> keep = Keep(container);
  co_await GetContainer("RuntimeUI", keep);
  // Tested again after the waits: another task may have created the same offer meanwhile, and the
  // template or container may be gone.
  if (!templ.Get() || !container.Get() || GameOfferExists(data.expire_time, data.url)) co_return;
  if (playerNetwork.CreateGameOffer) playerNetwork.CreateGameOffer(*templ.Get(), *container.Get(), key, data);
}

bool HVNetworkPlayer::GameOfferExists(std::int64_t expire_time, const std::string& url) {
  // Without a port function no offer counts as existing.
  return playerNetwork.GameOfferExists && playerNetwork.GameOfferExists(url, expire_time);
}

// ---- special offers and hot deals -------------------------------------------------------------

platform::Task HVNetworkPlayer::LoadSpecialOffers(platform::OrderedMap<BundleData> specialOffers) {
  // Returns before any wait, so an empty list is not tracked as a download.
  if (specialOffers.empty()) co_return;
  while (HVLevelLoader::pendingAssets) co_await platform::NextFrame();
  // Comes after the wait for common assets, so the offers start once those are done and the lobby
  // is active.
  co_await WaitForLobby();
  External::HVTrackEvent::Track("SPECIAL_OFFERS_DOWNLOAD");
  HVBundleLoader::Update(specialOffers, false);
  // Each key is tried both as a special offer and as a hot deal, since the template inside decides
  // what it is. Each task holds its own reference, so one ending early does not release the bundle
  // for the other. A bundle with only one of the templates logs a warning for the missing one.
  for (const auto& [key, data] : specialOffers) StartTask(InstantiateSpecialOffer(data.expire_time, key, false, {}));
  for (const auto& [key, data] : specialOffers) StartTask(InstantiateHotDeal(data.expire_time, key));
}

platform::Task HVNetworkPlayer::InstantiateSpecialOffer(std::int64_t expire_time, std::string key, bool forceShow,
                                                        Callback onActivation) {
  const BundleReference reference(key);
  co_await DownloadBundle(key, nullptr);
  const char* name = "SpecialOffer";
  platform::Handle<platform::GameObject> templ = OfferTemplate(key, name);
  if (!templ.Get()) co_return;
  // Read from the template, so the bundle has to be loaded before the draw can be made.
  const std::optional<float> odds =
      playerNetwork.SpecialOfferShowOdds ? playerNetwork.SpecialOfferShowOdds(*templ.Get()) : std::nullopt;
  if (!odds) {
    LacksComponent(key, name, "HVSpecialOffer");
    co_return;
  }
  while (HVComponent::ModalExists() || !InLobby()) co_await platform::Seconds(0.1);
  // Tested after the wait, when another task may have shown this key. No wait lies between this
  // test and the marking below, so two tasks for one key on this component cannot both pass unless
  // forced.
  if (notAllowedSO.contains(key) && !forceShow) co_return;
  const bool seen = viewedSpecialOffers.contains(key);
  // The first showing in a run ignores the odds, which count for later scenes. With odds of 25, a
  // draw of 10 shows the offer and a draw of 60 does not.
  const bool show = forceShow || !seen || platform::Random::Range(0.0f, 100.0f) < *odds;
  // A lost draw leaves no mark, so a later call on this component may draw again.
  if (!show) co_return;
  // Both marks are set before the container is found, so the offer counts as shown even if the
  // task ends during that wait. This one lasts for the run, the next for this component.
  viewedSpecialOffers.try_emplace(key, true);
  notAllowedSO.try_emplace(key, true);
  platform::Handle<platform::GameObject> container;
  std::function<void(platform::GameObject*)> keep = Keep(container);
  co_await GetContainer("RuntimeUIDialogs", keep);
  if (!templ.Get() || !container.Get()) co_return;
  // onActivation is handed over here and nowhere else, so on every earlier exit it is not run.
  if (playerNetwork.CreateSpecialOffer)
    playerNetwork.CreateSpecialOffer(*templ.Get(), *container.Get(), key, expire_time, std::move(onActivation));
}

platform::Task HVNetworkPlayer::InstantiateHotDeal(std::int64_t expire_time, std::string key) {
  // Stands before the reference is created, because at this point there is none to release.
  if (HotdealExists(expire_time, key)) co_return;
  const BundleReference reference(key);
  co_await DownloadBundle(key, nullptr);
  const char* name = "HotDeal";
  platform::Handle<platform::GameObject> templ = OfferTemplate(key, name);
  if (!templ.Get()) co_return;
  // A missing port function is treated like a template without the component.
  if (!playerNetwork.IsHotDeal || !playerNetwork.IsHotDeal(*templ.Get())) {
    LacksComponent(key, name, "HVHotDeal");
    co_return;
  }
  // The scene may have changed during the download, so the lobby is awaited again.
  co_await WaitForLobby();
  platform::Handle<platform::GameObject> container;
  std::function<void(platform::GameObject*)> keep = Keep(container);
  co_await GetContainer("HOTDEAL_CONTAINER", keep);
  // Repeats the first test: two loads of the same deal can both pass it while neither has been
  // created yet.
  if (!templ.Get() || !container.Get() || HotdealExists(expire_time, key)) co_return;
  if (playerNetwork.CreateHotDeal) playerNetwork.CreateHotDeal(*templ.Get(), *container.Get(), key, expire_time);
}

bool HVNetworkPlayer::HotdealExists(std::int64_t expire_time, const std::string& key) {
  return playerNetwork.HotdealExists && playerNetwork.HotdealExists(expire_time, key);
}

// ---- sidebar tiles --------------------------------------------------------------------------------

platform::Task HVNetworkPlayer::LoadSidebarBundles(platform::OrderedMap<BundleData> bundles) {
  if (bundles.empty()) co_return;
  while (HVLevelLoader::pendingAssets) co_await platform::NextFrame();
  co_await WaitForLobby();
  External::HVTrackEvent::Track("SIDEBAR_OFFERS_DOWNLOAD");
  // Registers the keys before their tasks ask for them, as LoadSpecialOffers does.
  HVBundleLoader::Update(bundles, false);
  for (const auto& [key, data] : bundles) StartTask(InstantiateSidebarBundle(key, data));
}

platform::Task HVNetworkPlayer::InstantiateSidebarBundle(std::string key, BundleData data) {
  const BundleReference reference(key);
  co_await DownloadBundle(key, nullptr);
  const char* name = "00.SidebarBundle";
  platform::Handle<platform::GameObject> templ = OfferTemplate(key, name);
  if (!templ.Get()) co_return;
  // Carries the tile's own ID and its container tag, both stored in the template and so unknown
  // until the bundle is loaded.
  const std::optional<PlayerNetworkPort::SidebarInfo> info =
      playerNetwork.SidebarBundleInfo ? playerNetwork.SidebarBundleInfo(*templ.Get()) : std::nullopt;
  if (!info) {
    LacksComponent(key, name, "HVSidebarBundle");
    co_return;
  }
  co_await WaitForLobby();
  // Compares the template's bundleID, not the catalogue key, so this test cannot be made before
  // the download. It saves the search for a container when the tile is already there.
  if (SidebarBundleExists(info->bundleID)) co_return;
  platform::Handle<platform::GameObject> container;
  std::function<void(platform::GameObject*)> keep = Keep(container);
  // Named first: GCC 12 may destroy a temporary in a co_await operand twice.
  const std::string tag = info->containerTag.empty() ? "BUNDLE_CONTAINER" : info->containerTag;
  co_await GetContainer(tag, keep);
  // A second refresh may have added the same tile during the wait for the container, hence the
  // repeated test.
  if (!templ.Get() || !container.Get() || SidebarBundleExists(info->bundleID)) co_return;
  if (playerNetwork.CreateSidebarBundle)
    playerNetwork.CreateSidebarBundle(*templ.Get(), *container.Get(), key, data.expire_time);
}

bool HVNetworkPlayer::SidebarBundleExists(const std::string& bundleID) {
  // Without a port function the answer is false, and the tile is treated as new.
  return playerNetwork.SidebarBundleExists && playerNetwork.SidebarBundleExists(bundleID);
}

}  // namespace HVEngine::Network
