#include "engine/dialogs/HVBusyCursor.h"

namespace HVEngine::Dialogs {
namespace {
// The core asks for the busy cursor through this port; it cannot see the dialogs.
[[maybe_unused]] const bool kPluggedIn = [] {
  HVSharedMethods::busyCursor = {&HVBusyCursor::NotifyBusy, &HVBusyCursor::NotifyDone};
  return true;
}();
}  // namespace

void HVBusyCursor::NotifyBusy() {
  if (HVBusyCursor* cursor = GetInstance<HVBusyCursor>(true, true)) ++cursor->busyCount;
}

void HVBusyCursor::NotifyDone() {
  HVBusyCursor* cursor = GetInstance<HVBusyCursor>(true, true);
  if (!cursor) return;
  if (--cursor->busyCount <= 0) cursor->Release();
}

}  // namespace HVEngine::Dialogs
