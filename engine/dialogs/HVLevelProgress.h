#pragma once
// The level-up dialog. It claims the server's "New Level" messages, one at a
// time: the message is kept, the dialog opens on the network component once
// no modal dialog is open, shows the message, acknowledges it and closes on a
// tap or after its lifetime. While it exists the spin button refuses to spin.
#include <optional>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "platform/ui/Label.h"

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
    t.Field("messageLabel", &HVLevelProgress::messageLabel)
        .Field("lifetime", &HVLevelProgress::lifetime)
        .Message("OnClick", &HVLevelProgress::Release);
  }

  /// The level-up message being shown, or none.
  static inline std::optional<Network::MessageData> levelUpMessage;
  HV_STATICS(HVLevelProgress);

  /// False unless the subject is "New Level"; keeps the first such message
  /// and opens the dialog for it.
  static bool HandleMessage(const Network::MessageData& msg);

  /// The message text; the child "Message"'s label when unset.
  platform::Handle<platform::Label> messageLabel;
  /// Seconds the dialog stays; 0 or less keeps it until tapped.
  float lifetime = 4;

  void Release() override;

 protected:
  void Start() override;

 private:
  platform::Task CloseLater();
  bool released_ = false;
};

}  // namespace HVEngine::Dialogs
