#include "engine/dialogs/HVBusyCursor.h"

#include "engine/dialogs/HVLoadingIndicator.h"

namespace HVEngine::Dialogs {
namespace {
// The core asks for the busy cursor through this port; it cannot see the dialogs.
[[maybe_unused]] const bool kPluggedIn = [] {
  HVSharedMethods::busyCursor = {&HVBusyCursor::NotifyBusy, &HVBusyCursor::NotifyDone};
  return true;
}();
}  // namespace

void HVBusyCursor::NotifyBusy() {
  if (HVBusyCursor* cursor = GetInstance<HVBusyCursor>(true, true)) cursor->Busy();
}

void HVBusyCursor::NotifyDone() {
  if (HVBusyCursor* cursor = GetInstance<HVBusyCursor>(true, true)) cursor->Done();
}

void HVBusyCursor::Done() {
  if (--busyCount <= 0) Release();
}

void HVBusyCursor::FixedUpdate() {
  if (platform::Camera* camera = busyCamera.Get()) camera->SetEnabled(!InstanceExists<HVLoadingIndicator>());
}

}  // namespace HVEngine::Dialogs
