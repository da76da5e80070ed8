/*
 * Fetches the five data sets behind the player panel, fills the avatar cache from them and opens
 * the panel for its buttons. Preload and ShowPanel both start the fetches and then wait in
 * WaitForPanelData, so a missing set ends either of them at the same time limit. A click sets the
 * shared `clicked` flag, which stays set while the panel is open; closing or destroying the panel
 * clears it, and so do openings that end without one.
 */
#include "engine/dialogs/HVPlayerPanel.h"

#include "engine/core/HVAvatarCache.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVSingleton.h"
#include "engine/dialogs/HVAvatarDownload.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/dialogs/HVPlayerGifts.h"
#include "engine/dialogs/HVPlayerInfo.h"
#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace HVEngine::Dialogs::PlayerPanel {

namespace {
// The prefetch count goes down however the download task ends: finished,
// or dropped with its network component at a scene switch.
struct InFlight {
  InFlight() { ++HVPlayerPanel::activeRequests; }
  ~InFlight() { --HVPlayerPanel::activeRequests; }
  // A copy would take the count down a second time for one download.
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

/// Waits for the five data sets, at most `dataWaitSeconds` of real time; false when they did not come.
}  // namespace

// The limit is in real time, so a changed time scale does not stretch it: with 30 s and a start at
// 100, the loop gives up in the first frame at or after 130. `loaded` is written after the wait,
// so it must point to something that lives that long; both callers keep it in their own coroutine
// frame.
platform::Task WaitForPanelData(bool* loaded) {
  const double deadline = platform::Time::UnscaledTime() + HVPlayerPanel::dataWaitSeconds;
  while (!HVPlayerPanel::DataIsLoaded() && platform::Time::UnscaledTime() < deadline) co_await platform::NextFrame();
  *loaded = HVPlayerPanel::DataIsLoaded();
}

void LogPanelDataMissing() {
  platform::LogError(std::string("player panel: no data after ") + std::to_string(HVPlayerPanel::dataWaitSeconds) +
                     " s (inbox " + (HVInbox::DataIsLoaded() ? "in" : "missing") + ", recipients " +
                     (HVPlayerGifts::DataIsLoaded ? "in" : "missing") + ", profile " +
                     (HVPlayerInfo::DataIsLoaded ? "in" : "missing") + ", top " +
                     (HVTopPlayersList::DataIsLoaded ? "in" : "missing") + ", friends " +
                     (HVFriendsList::DataIsLoaded ? "in" : "missing") + ")");
}

bool HVPlayerPanel::DataIsLoaded() {
  return HVInbox::DataIsLoaded() && HVPlayerGifts::DataIsLoaded && HVPlayerInfo::DataIsLoaded &&
         HVTopPlayersList::DataIsLoaded && HVFriendsList::DataIsLoaded;
}

void HVPlayerPanel::ClearData() {
  HVInbox::ClearData();
  HVPlayerGifts::ClearData();
  HVPlayerInfo::ClearData();
  HVTopPlayersList::ClearData();
  HVFriendsList::ClearData();
}

void HVPlayerPanel::PreloadData() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (net) net->StartTask(Preload(), "PreloadPlayerPanel");
}

// The first registration on a network component decides `reload` for it; a later call with the
// other value returns early. A panel that starts before a preload has finished leaves a listener
// that only clears, a finished preload one that also fetches again.
void HVPlayerPanel::RegisterRefreshListener(bool reload) {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  // The listener goes with its network component at a scene switch, so each
  // scene's component registers its own.
  if (!net || fbListenerOwner.Get() == net) return;
  fbListenerOwner = net;
  HVSharedData::refreshPlayerInfo.RegisterListener(net, [reload](const bool&) {
    ClearData();
    if (reload) PreloadData();
  });
}

platform::Task HVPlayerPanel::Preload() {
  co_await platform::Until([] { return Network::HVNetworkCore::playerAuthed; });
  HVInbox::PreloadData();
  HVPlayerGifts::PreloadData();
  HVPlayerInfo::PreloadData();
  HVTopPlayersList::PreloadData();
  HVFriendsList::PreloadData();
  bool loaded = false;
  co_await WaitForPanelData(&loaded);
  // Without all five sets no avatar is prefetched and no listener is registered here.
  if (!loaded) {
    LogPanelDataMissing();
    co_return;
  }
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (!net) co_return;
  for (const auto* list : {&HVTopPlayersList::personList, &HVFriendsList::personList})
    for (const Network::PersonInfo& person : *list)
      if (!person.FBbId().empty()) net->StartTask(RetrieveThumbnail(person.FBbId(), false));
  if (HVPlayerInfo::PlayerInfo && !HVPlayerInfo::PlayerInfo->FBbId().empty())
    net->StartTask(RetrieveThumbnail(HVPlayerInfo::PlayerInfo->FBbId(), true));
  RegisterRefreshListener(true);
}

// The id is taken by value because the coroutine may outlive the caller's string. Each size has
// its own key: id 42 is cached as "42" at 74 px and as "42_big" at 200 px, so neither stands in
// for the other.
platform::Task HVPlayerPanel::RetrieveThumbnail(std::string fb_id, bool bigAvatar) {
  const std::string key = bigAvatar ? fb_id + "_big" : fb_id;
  const int size = bigAvatar ? 200 : 74;
  if (fb_id.empty() || HVAvatarCache::Contains(key)) co_return;
  co_await platform::Until([] { return activeRequests <= 4; });
  if (HVAvatarCache::Contains(key)) co_return;  // came meanwhile
  // Counted only after the wait: with four running a waiter goes on and makes it five, at five it
  // waits. The guard lives in the coroutine frame, so the count covers the whole download.
  InFlight guard;
  platform::Task fetch = HVAvatarDownload::Fetch(key, HVAvatarDownload::PictureUrl(fb_id, size), nullptr);
  co_await std::move(fetch);
}

void HVPlayerPanel::Start() {
  HVComponent::Start();
  RegisterRefreshListener(false);
  if (auto* inbox = GetGameObject().GetComponentInChildren<HVInbox>(true)) inbox->ShowInboxCount();
}

// An id outside the page list, such as -1, hides every page and makes the tabs pressable. There
// may be fewer tabs than pages, and empty handles are skipped.
void HVPlayerPanel::ButtonClicked(int id) {
  for (std::size_t i = 0; i < dialogs.size(); ++i) {
    const bool shown = static_cast<int>(i) == id;
    if (platform::GameObject* page = dialogs[i].Get()) page->SetActive(shown);
    if (i < topButtons.size())
      if (UI::UICompoundButton* tab = topButtons[i].Get()) tab->SetIsInactive(shown);
  }
}

// Each object and tab flips from its own state, so the two sides must start out opposite; two
// sides that both start active would vanish together.
void HVPlayerPanel::SwitchRanksDialogs() {
  if (HVFriendsList::Count == 0) return;
  for (const auto& h : rankObjs)
    if (platform::GameObject* o = h.Get()) o->SetActive(!o->ActiveSelf());
  for (const auto& h : rankButtons)
    if (UI::UICompoundButton* b = h.Get()) b->SetIsInactive(!b->IsInactive());
}

void HVPlayerPanel::SwitchProfileDialogs() {
  for (const auto& h : profileObjs)
    if (platform::GameObject* o = h.Get()) o->SetActive(!o->ActiveSelf());
}

void HVPlayerPanel::Release() {
  Actions::ShowPlayerPanel::ResetState();
  HVComponent::Release();
}

void HVPlayerPanel::OnDestroy() {
  // A panel destroyed without its Release (its scene ended) frees the buttons too.
  Actions::ShowPlayerPanel::ResetState();
  HVComponent::OnDestroy();
}

void HVPlayerPanel::ResetStatics() {
  activeRequests = 0;
  fbListenerOwner.Reset();
}

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Actions {

using Dialogs::PlayerPanel::HVPlayerPanel;

void ShowPlayerPanel::Start() {
  HVComponent::Start();
  if (preloadData) HVPlayerPanel::PreloadData();
  if (showDialog == -1)
    HVSharedData::playerBalance.RegisterListener(
        this, [](const double& sum) { Dialogs::PlayerPanel::HVPlayerInfo::UpdateCoins(sum); });
  platform::Handle<ShowPlayerPanel> self(this);
  StartTask(
      [](platform::Handle<ShowPlayerPanel> me) -> platform::Task {
        // The handle is tested again after the wait because the button may have gone during the
        // 300 seconds. The first inbox refresh comes after one full interval.
        while (me) {
          co_await platform::Seconds(300.0);
          if (me) CheckForInboxMessages();
        }
      }(self),
      "CheckForInboxMessages");
}

void ShowPlayerPanel::CheckForInboxMessages() {
  Dialogs::HVInbox::ClearData();
  Dialogs::HVInbox::PreloadData();
}

// The flag is set before the task starts, so a second tap on this or another panel button does
// nothing. ShowPanel is static and gets the page number by value, so it does not use this button.
void ShowPlayerPanel::OnClick() {
  if (clicked) return;
  clicked = true;
  HVSingleton::DoCoroutine(ShowPanel(showDialog));
}

platform::Task ShowPlayerPanel::ShowPanel(int showDialog) {
  using Dialogs::PlayerPanel::HVPlayerInfo;
  HVSharedMethods::SetBusy();
  // Outside the lobby the profile and inbox are dropped first and asked for anew; the other three
  // sets are reused if loaded.
  if (HVSharedMethods::ActiveSceneName() != HVSharedData::LobbyScene) {
    HVPlayerInfo::ClearData();
    Dialogs::HVInbox::ClearData();
  }
  if (!HVPlayerInfo::DataIsLoaded) {
    platform::LogError("Fetching player info");
    HVPlayerInfo::PreloadData();
  }
  if (!Dialogs::HVInbox::DataIsLoaded()) {
    platform::LogError("Fetching inbox");
    Dialogs::HVInbox::PreloadData();
  }
  if (!Dialogs::HVPlayerGifts::DataIsLoaded) Dialogs::HVPlayerGifts::PreloadData();
  if (!Dialogs::HVTopPlayersList::DataIsLoaded) Dialogs::HVTopPlayersList::PreloadData();
  if (!Dialogs::HVFriendsList::DataIsLoaded) Dialogs::HVFriendsList::PreloadData();
  bool loaded = false;
  co_await Dialogs::PlayerPanel::WaitForPanelData(&loaded);
  if (!loaded) {
    // A set with no answer: the opening ends without a panel, and the buttons work again.
    Dialogs::PlayerPanel::LogPanelDataMissing();
    HVSharedMethods::SetDone();
    ResetState();
    co_return;
  }
  auto* fade = Transitions::HVTransition::CreateTransition<Transitions::HVFadeTransition, HVPlayerPanel>();
  if (!fade) {  // no panel to open: its Release will not come
    HVSharedMethods::SetDone();
    ResetState();
    co_return;
  }
  // With no page to choose, the wait for the fade is skipped. `clicked` stays set here and below,
  // since the open panel clears it when it closes.
  if (showDialog == -1) {
    HVSharedMethods::SetDone();
    co_return;
  }
  bool faded = false;
  fade->onTransitionCompleted = [&faded] { faded = true; };
  platform::Handle<Transitions::HVFadeTransition> host(fade);
  // The handle ends the wait if the transition is destroyed before it reports completion; then no
  // page is chosen, but the busy state is still taken back.
  co_await platform::Until([&] { return faded || !host; });
  if (faded)
    if (auto* panel = HVComponent::GetInstance<HVPlayerPanel>(false, true)) panel->ButtonClicked(showDialog);
  HVSharedMethods::SetDone();
}

void ShowPlayerPanel::ResetStatics() { clicked = false; }

}  // namespace HVEngine::Actions
