#pragma once
// The busy cursor: shown while at least one request is out, gone when the
// last one is given back. Created on first request at the scene root.
#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVBusyCursor : public HVComponent {
  HV_COMPONENT(HVBusyCursor, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBusyCursor>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/BusyCursor"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "BusyCursor"});
    t.Attribute(HV2DAttribute{false});
  }

  /// Requests out.
  int busyCount = 0;

  /// One more request; creates the cursor when there is none.
  static void NotifyBusy();
  /// One request back; the cursor is released when none is left.
  static void NotifyDone();
};

}  // namespace HVEngine::Dialogs
