#pragma once
// Claims the server's "New Level" messages for the level-up dialog. One
// level-up is held at a time; the message stays unacknowledged until the
// dialog has shown it.
#include <optional>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"

namespace HVEngine::Dialogs {

class HVLevelProgress : public HVComponent {
  HV_COMPONENT(HVLevelProgress, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVLevelProgress>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/LevelProgress"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "LevelProgress"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }

  /// The level-up message being shown, or none.
  static inline std::optional<Network::MessageData> levelUpMessage;
  HV_STATICS(HVLevelProgress);

  /// False unless the subject is "New Level"; keeps the first such message.
  static bool HandleMessage(const Network::MessageData& msg);
};

}  // namespace HVEngine::Dialogs
