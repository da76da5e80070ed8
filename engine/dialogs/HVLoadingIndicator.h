#pragma once
// The modal loading screen of the start-up; it shows the server's version once
// the device login has told it. While it exists, queued messages and events wait.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVLoadingIndicator : public HVComponent {
  HV_COMPONENT(HVLoadingIndicator, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLoadingIndicator>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/LoadingIndicator"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "LoadingIndicator"});
    t.Attribute(HV2DAttribute{false});
    t.Attribute(HVModalComponentAttribute{true});
    t.Field("version", &HVLoadingIndicator::version);
  }

  platform::Label* version = nullptr;  ///< editor-set

  /// The server version to show: the network core's slotsVersion (tests replace it).
  /// Wiring filled at start-up: Engine::Reset keeps it.
  static inline std::function<std::optional<std::string>()> slotsVersion;

 protected:
  void FixedUpdate() override;
};

}  // namespace HVEngine::Dialogs
