/*
 * Handles a tap on the invite button: a tracking event first, then the app request.
 */
#include "engine/core/FBAppInviteButton.h"

#include "engine/core/HVTrackEvent.h"
#include "platform/sdk/SocialNetwork.h"

namespace HVEngine::External {

void FBAppInviteButton::OnClick() {
  // Tracked before the request has any outcome, so the event counts taps, not invitations sent.
  HVTrackEvent::Track("APP INVITE");
  platform::AppRequestOptions options;
  options.message = kMessage;
  platform::SocialNetwork::Current().AppRequest(options, [](const platform::AppRequestResult&) {});
}

}  // namespace HVEngine::External
