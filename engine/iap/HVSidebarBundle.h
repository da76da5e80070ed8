#pragma once
// The lobby's sidebar offer tile, identified by the bundleID its template
// carries. It takes its place in the side bar's grid: renamed after its
// priority ("007_Bundle") so that a grid ordering its children by name sorts
// the tiles by it, with empty placeholders ("007_Bundle_Dummy_1" ...) behind
// it for the further cells it spans. It closes itself at expiry, and the
// grid closes up one frame after it is gone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"

namespace HVEngine::IAP {

class HVSidebarBundle : public HVComponent {
  HV_COMPONENT(HVSidebarBundle, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVSidebarBundle>& t) {
    t.Field("bundleID", &HVSidebarBundle::bundleID)
        .Field("containerTag", &HVSidebarBundle::containerTag)
        .Field("manualReposition", &HVSidebarBundle::manualReposition)
        .Field("size", &HVSidebarBundle::size)
        .Field("priority", &HVSidebarBundle::priority)
        .Field("timerLabel", &HVSidebarBundle::timerLabel)
        .Message("ActivateElements", &HVSidebarBundle::ActivateElements)
        .Message("Reposition", &HVSidebarBundle::Reposition);
  }
  HVSidebarBundle() = default;
  /// A copy is a new tile: it takes the template's fields, not the placeholders of a placed one.
  HVSidebarBundle(const HVSidebarBundle& other);

  std::string bundleID;                   ///< the offer's identity
  std::string containerTag;               ///< tag of the container; empty: "BUNDLE_CONTAINER"
  std::int64_t expire_time = 0;           ///< server time, microseconds; 0 or less: no expiry
  bool manualReposition = false;          ///< the grid place is taken when ActivateElements runs, not at start
  int size = 1;                           ///< grid cells the tile spans
  int priority = 0;                       ///< lower first in the side bar
  platform::Label* timerLabel = nullptr;  ///< "HH:MM:SS" left, when set
  platform::Handle<platform::Grid> myGrid;
  std::vector<platform::Handle<platform::GameObject>> dummies;

  /// Renames the tile after its priority and adds the placeholders of its
  /// further cells. Once per tile: a second call (the offer's activation
  /// after the start) would prefix the name again and double the cells.
  void ActivateElements();
  /// The grid lays its tiles out again.
  void Reposition();
  /// The name a tile called `name` takes with `priority`: at least three digits, "_", the name.
  static std::string PlaceName(int priority, const std::string& name);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool activated_ = false;
};

}  // namespace HVEngine::IAP
