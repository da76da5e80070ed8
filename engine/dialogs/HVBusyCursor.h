#pragma once
// The busy cursor: shown while at least one request is out, gone when the
// last one is given back. Created on first request at the scene root; its
// camera is off while a loading screen exists (the loading screen shows
// that the app is busy already).
#include "engine/core/HVComponent.h"
#include "platform/media/Camera.h"

namespace HVEngine::Dialogs {

class HVBusyCursor : public HVComponent {
  HV_COMPONENT(HVBusyCursor, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVBusyCursor>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/BusyCursor"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "BusyCursor"});
    t.Attribute(HV2DAttribute{false});
    t.Field("busyCamera", &HVBusyCursor::busyCamera);
  }

  /// Requests out.
  int busyCount = 0;
  platform::Handle<platform::Camera> busyCamera;  ///< editor-set

  /// One more request; creates the cursor when there is none.
  static void NotifyBusy();
  /// One request back (creating the cursor when there is none); the cursor
  /// is released when none is left.
  static void NotifyDone();
  /// The same on this cursor.
  void Busy() { ++busyCount; }
  void Done();

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::Dialogs
