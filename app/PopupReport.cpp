#include "app/PopupReport.h"

#include <algorithm>

#include "engine/core/HVAttributes.h"
#include "engine/gameplay/HVAward.h"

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
  std::vector<platform::Handle<HVComponent>> open;
  for (HVComponent* c : now) {
    const std::string name = ShortName(c->GetType().Name());
    // Indicators of waiting, not pop-ups a player reads.
    if (name == "HVLoadingIndicator" || name == "HVBusyCursor") continue;
    open.emplace_back(c);
    const bool seen = std::any_of(open_.begin(), open_.end(), [c](const auto& h) { return h.Get() == c; });
    if (seen) continue;
    std::string line = "pop-up " + name + " opened";
    if (const auto* award = dynamic_cast<const HVEngine::Gameplay::HVAward*>(c)) line += ": award " + award->ShownID();
    Say(line);
  }
  open_ = std::move(open);
}

}  // namespace slotclient
