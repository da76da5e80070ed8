/*
 * Runs the rating prompt and passes the player's answers on to handlers that the start-up code
 * supplies through its port. The prompt waits in ShowWhenClear until no win effect, jackpot or fan
 * dialog stands, and only then activates its content.
 */
#include "engine/dialogs/HVUnirate.h"

#include "engine/core/HVPlayerPrefs.h"
#include "engine/dialogs/HVBeAFanDialog.h"
#include "engine/dialogs/HVJackpotWon.h"
#include "engine/network/HVNetworkSettings.h"
#include "engine/network/StartupScreensPort.h"
#include "platform/core/Application.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::startupScreens.InitUniRate = [](Network::StartupScreensPort::RatingHandlers h) {
    // The handlers go in before Initialize, which may raise OnDetectAppUpdated at once; one added
    // afterwards would miss it.
    if (h.attemptToRate) HVUnirate::OnUserAttemptToRate.push_back(h.attemptToRate);
    if (h.declinedToRate) HVUnirate::OnUserDeclinedToRate.push_back(h.declinedToRate);
    if (h.wantReminder) HVUnirate::OnUserWantReminderToRate.push_back(h.wantReminder);
    if (h.appUpdated) HVUnirate::OnDetectAppUpdated.push_back(h.appUpdated);
    HVUnirate::Initialize();
  };
  return true;
}();
}  // namespace

void HVUnirate::Raise(const Event& event) {
  const Event walk = event;  // a handler may add handlers
  for (const auto& handler : walk)
    if (handler) handler();
}

void HVUnirate::Initialize() {
  const std::string& version = platform::Application::Version();
  // The version string itself is the stored key: at the first start of version 2.1 the event is
  // raised and "2.1" is saved, and later starts of 2.1 return here.
  if (HVPlayerPrefs::HasKey(version)) return;
  Raise(OnDetectAppUpdated);
  HVPlayerPrefs::SetInt(version, 1);
  HVPlayerPrefs::Save();
}

void HVUnirate::PromptIfNetworkAvailable() {
  if (networkAvailable) GetInstance<HVUnirate>(true);
}

void HVUnirate::Start() {
  HVComponent::Start();
  StartTask(ShowWhenClear(this), "ShowWhenClear");
}

platform::Task HVUnirate::ShowWhenClear(platform::Handle<HVUnirate> self) {
  // The big-win overlay belongs to the gameplay, above this module: found by its class name.
  co_await platform::While([] {
    return InstanceExists("HVWinEffect") || InstanceExists<HVJackpotWon>() || InstanceExists<HVBeAFanDialog>();
  });
  platform::Transform& t = self->GetGameObject().GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(true);
  self->shown_ = true;
}

void HVUnirate::AttemptToRate() {
  // The flag is set before the handlers run, so a second tap, or a handler that calls back in,
  // neither raises the event nor opens the store page again.
  if (released_) return;
  released_ = true;
  Raise(OnUserAttemptToRate);
  Release();
  platform::Application::OpenURL(Network::HVNetworkSettings::Current().storePageURL);
}

void HVUnirate::DeclineToRate() { Raise(OnUserDeclinedToRate); }

void HVUnirate::WantReminder() { Raise(OnUserWantReminderToRate); }

void HVUnirate::ResetStatics() {
  OnUserAttemptToRate.clear();
  OnUserDeclinedToRate.clear();
  OnUserWantReminderToRate.clear();
  OnDetectAppUpdated.clear();
  networkAvailable = true;
}

}  // namespace HVEngine::Dialogs
