/*
 * Hooks the invitation into the start-up port while statics are initialized, so the network side
 * can open it and ask whether it was shown without including this dialog. An opened dialog marks
 * itself as shown and leaves the reveal to a task; both buttons end in the same fading release.
 */
#include "engine/dialogs/HVFBConnect.h"

#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVTransition.h"
#include "engine/dialogs/HVLoadingIndicator.h"
#include "engine/network/StartupScreensPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.ShowFBConnect = [] { HVComponent::GetInstance<HVFBConnect>(); };
  Network::startupScreens.FBConnectAlreadyShowed = [] { return HVFBConnect::alreadyShowed; };
  return true;
}();

using Fade = Transitions::HVFadeTransition;
}  // namespace

void HVFBConnect::Start() {
  HVComponent::Start();
  // Set before the content is visible, so FBConnectAlreadyShowed answers true even while a loading
  // screen still holds the invitation back.
  alreadyShowed = true;
  StartTask(ShowWhenLoaded(this), "ShowWhenLoaded");
}

platform::Task HVFBConnect::ShowWhenLoaded(platform::Handle<HVFBConnect> self) {
  co_await platform::While([] { return InstanceExists<HVLoadingIndicator>(); });
  platform::Transform& t = self->GetGameObject().GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(true);
  self->shown_ = true;
}

void HVFBConnect::Connect(bool newsletter) {
  if (Network::startupScreens.FBLogin) Network::startupScreens.FBLogin(newsletter);
  if (closeOnConnect) Transitions::TransitionExtensions::ReleaseWithTransition<Fade>(this, kConnectCloseSeconds);
}

void HVFBConnect::Close() { Transitions::TransitionExtensions::ReleaseWithTransition<Fade>(this, 0); }

void HVFBConnect::ResetStatics() { alreadyShowed = false; }

}  // namespace HVEngine::Dialogs
