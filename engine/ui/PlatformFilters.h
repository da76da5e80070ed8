#pragma once
// Controls that belong to other platforms. This system runs on Android:
// objects only for iOS or the Mac are hidden at creation; those kept off iOS
// or the Mac stay as they are.
#include "platform/core/Core.h"

namespace HVEngine::UI::Misc {

class OnlyOnIOS : public platform::Component {
  HV_COMPONENT(OnlyOnIOS, platform::Component)
 protected:
  void Awake() override { GetGameObject().SetActive(false); }
};

class OnlyOnMac : public platform::Component {
  HV_COMPONENT(OnlyOnMac, platform::Component)
 protected:
  void Awake() override { GetGameObject().SetActive(false); }
};

class NotOnIOS : public platform::Component {
  HV_COMPONENT(NotOnIOS, platform::Component)
};

class NotOnMac : public platform::Component {
  HV_COMPONENT(NotOnMac, platform::Component)
};

}  // namespace HVEngine::UI::Misc
