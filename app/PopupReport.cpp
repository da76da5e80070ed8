#include "app/PopupReport.h"

#include <algorithm>

#include "app/PopupDriver.h"
#include "engine/core/HVAttributes.h"

namespace slotclient {
namespace {

/// A class name without its namespaces.
std::string ShortName(const std::string& name) {
  const std::size_t dot = name.find_last_of(".:");
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

void PopupReport::Step() {
  using HVEngine::HVComponent;
  std::vector<HVComponent*> now = HVComponent::GetInstancesWithAttribute<HVEngine::HVDialogAttribute>();
  for (HVComponent* c : HVComponent::GetInstancesWithAttribute<HVEngine::HVModalComponentAttribute>()) now.push_back(c);
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  std::vector<Open> open;
  for (HVComponent* c : now) {
    // The pop-up driver says its own; a pop-up it took up after this one said it stays said here.
    const auto known = std::find_if(open_.begin(), open_.end(), [c](const Open& o) { return o.handle.Get() == c; });
    if (known == open_.end() && watched_ && watched_->Watches(c)) continue;
    const std::string name = ShortName(c->GetType().Name());
    // Indicators of waiting, not pop-ups a player reads.
    if (name == "HVLoadingIndicator" || name == "HVBusyCursor") continue;
    open.push_back({platform::Handle<HVComponent>(c), name});
    if (known == open_.end()) Say("popup: " + name + " shown");
  }
  for (const Open& o : open_)
    if (std::none_of(open.begin(), open.end(), [&o](const Open& n) { return n.handle.Get() == o.handle.Get(); }))
      Say("popup: " + o.name + " closed");
  open_ = std::move(open);
}

}  // namespace slotclient
