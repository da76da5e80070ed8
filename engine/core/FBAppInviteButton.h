#pragma once
// Tapped: reports "APP INVITE" and opens the social network's app-request
// dialog with the invitation message only; its result is not used.
#include "platform/core/Core.h"

namespace HVEngine::External {

class FBAppInviteButton : public platform::Component {
  HV_COMPONENT(FBAppInviteButton, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<FBAppInviteButton>& t) {
    t.Message("OnClick", &FBAppInviteButton::OnClick);
  }
  static constexpr const char* kMessage = "Come play this great game!";

  void OnClick();
};

}  // namespace HVEngine::External
