/*
 * Places an offer tile in its parent's grid, runs its countdown and tidies the grid when it goes.
 * Start looks up the grid first, takes the cells at once unless manualReposition leaves that to a
 * later ActivateElements, and then starts the countdown. The placeholders are siblings of the
 * tile, not children, so they do not go with it and OnDestroy removes them.
 */
#include "engine/iap/HVSidebarBundle.h"

#include <cstdlib>

#include "engine/core/HVSingleton.h"

#include "engine/iap/HVSpecialOffer.h"
#include "engine/iap/OfferCountdown.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::IAP {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerNetwork;
  port.SidebarBundleInfo = [](platform::GameObject& templ) -> std::optional<Network::PlayerNetworkPort::SidebarInfo> {
    const auto* tile = templ.GetComponent<HVSidebarBundle>();
    if (!tile) return std::nullopt;
    return Network::PlayerNetworkPort::SidebarInfo{tile->bundleID, tile->containerTag};
  };
  port.SidebarBundleExists = [](const std::string& bundleID) {
    const auto live = HVComponent::GetInstances<HVSidebarBundle>();
    if (!live) return false;
    for (HVSidebarBundle* tile : *live)
      if (!HVComponentExtensions::isNull(tile) && tile->bundleID == bundleID) return true;
    return false;
  };
  port.CreateSidebarBundle = [](platform::GameObject& templ, platform::GameObject& container, const std::string& key,
                                std::int64_t expire_time) {
    platform::GameObject* made = HVComponent::InstantiatePrefab(&templ, &container);
    auto* tile = made ? made->GetComponent<HVSidebarBundle>() : nullptr;
    if (!tile) return false;
    // Zero or less leaves the expiry that the template carries.
    if (expire_time > 0) tile->expire_time = expire_time;
    // The key goes to the offer on the same object. The tile keeps its template's bundleID, which
    // is what SidebarBundleExists compares.
    if (auto* offer = made->GetComponent<HVSpecialOffer>()) offer->bundleID = key;
    return true;
  };
  return true;
}();
}  // namespace

namespace {
/// One frame after a tile is gone, the grid closes the gap (if it is still there).
platform::Task CloseUp(platform::Handle<platform::Grid> grid) {
  // Laid out at once, the grid could still count the tile, whose destruction is only pending. The
  // handle is read after the wait because the grid may go in the meantime.
  co_await platform::NextFrame();
  if (platform::Grid* g = grid.Get(); g && HVComponentExtensions::isValid(g)) g->Reposition();
}
}  // namespace

// myGrid, dummies and activated_ start at their defaults. Copied dummies would have two tiles
// destroying the same placeholders, and a copied activated_ would keep the new tile from taking
// its cells. A field added to the class must be added here too, or copies lose it.
HVSidebarBundle::HVSidebarBundle(const HVSidebarBundle& o)
    : HVComponent(o),
      bundleID(o.bundleID),
      containerTag(o.containerTag),
      expire_time(o.expire_time),
      manualReposition(o.manualReposition),
      size(o.size),
      priority(o.priority),
      timerLabel(o.timerLabel) {}

// 7 gives "007_Bundle", -7 gives "-007_Bundle" and 1234 gives "1234_Bundle". The value is widened
// first because the magnitude of the lowest int does not fit an int.
std::string HVSidebarBundle::PlaceName(int priority, const std::string& name) {
  std::string digits = std::to_string(std::llabs(static_cast<long long>(priority)));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return (priority < 0 ? "-" : "") + digits + "_" + name;
}

void HVSidebarBundle::Start() {
  HVComponent::Start();
  // Must precede the placement below, which lays out myGrid. Without a parent or a grid the handle
  // stays empty and Reposition does nothing.
  if (const platform::GameObject* parent = GetGameObject().Parent()) myGrid = parent->GetComponent<platform::Grid>();
  if (!manualReposition) {
    ActivateElements();
    Reposition();
  }
  std::function<void(std::int64_t)> tick = [this](std::int64_t left) {
    if (!HVComponentExtensions::isNull(timerLabel)) timerLabel->SetText(FormatTimeLeft(left));
  };
  // The expiry is passed as a function, so each call reads the current expire_time instead of a
  // copy taken at start.
  StartTask(CountDown(
                this, [this] { return expire_time; }, std::move(tick)),
            "CountDown");
}

void HVSidebarBundle::ActivateElements() {
  if (activated_) return;
  activated_ = true;
  platform::GameObject& self = GetGameObject();
  const std::string name = PlaceName(priority, self.Name());
  self.SetName(name);
  // The tile's own cell is not counted: size 3 adds "_Dummy_1" and "_Dummy_2", and size 1 or less
  // adds none. They carry the tile's new name so that they sort right behind it.
  for (int n = 1; n < size; ++n)
    dummies.emplace_back(platform::GameObject::Create(name + "_Dummy_" + std::to_string(n), self.Parent()));
  // Placed late (by its offer's activation), it takes its cells at once: the
  // start's reposition came before it had them.
  if (manualReposition) Reposition();
}

void HVSidebarBundle::Reposition() {
  if (platform::Grid* g = myGrid.Get()) g->Reposition();
}

void HVSidebarBundle::OnDestroy() {
  // Removed before the grid closes up, or their cells would stay open. That last step is handed to
  // the singleton because it has to outlive this tile by a frame.
  for (const auto& dummy : dummies) SafeDestroy(dummy.Get());
  dummies.clear();
  HVComponent::OnDestroy();
  // A grid going with the tile (the lobby unloading) has nothing to close up.
  if (const platform::Grid* g = myGrid.Get(); g && !g->DestroyPending() && !g->GetGameObject().DestroyPending())
    HVSingleton::DoCoroutine(CloseUp(myGrid));
}

}  // namespace HVEngine::IAP
