#pragma once
// Developer aid: while the cheat mode is on, the lobby treats every game as
// available, and an instance with hasCheats shows the marker "Cheating". No
// input switches it on in this build; a developer build sets `cheating`.
#include <string_view>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/core/Math.h"

namespace HVEngine {

class HVCheats : public HVComponent {
  HV_COMPONENT(HVCheats, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVCheats>& t) {
    t.Field("hasCheats", &HVCheats::hasCheats);
    t.Field("toggleObjects", &HVCheats::toggleObjects);
  }

  static inline bool cheating = false;
  /// Two pending cheat requests for whoever handles them.
  static inline bool cheatTrigger1 = false;
  static inline bool cheatTrigger2 = false;
  HV_STATICS(HVCheats);

  /// Editor-set: this instance may show the marker.
  bool hasCheats = false;
  /// Editor-set objects meant for the cheat mode; nothing reads them.
  std::vector<platform::GameObject*> toggleObjects;
  /// Position in a typed access code; nothing reads it.
  int idx = 0;

  /// The marker's text and its screen rectangle (screen units).
  static constexpr std::string_view kMarkerText = "Cheating";
  static constexpr platform::Rect kMarkerRect{0, 0, 200, 20};
  /// Headless nothing draws; a renderer shows kMarkerText in kMarkerRect while this holds.
  bool ShowsMarker() const { return hasCheats && cheating; }

  static void CheatProcessed();
};

}  // namespace HVEngine
