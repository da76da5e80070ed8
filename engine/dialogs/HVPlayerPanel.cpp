#include "engine/dialogs/HVPlayerPanel.h"

#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPersonLists.h"
#include "engine/network/HVNetwork.h"

namespace HVEngine::Dialogs::PlayerPanel {

void HVPlayerPanel::ClearData() {
  HVInbox::messages.clear();
  HVInbox::count.SetValue(0);
  HVPlayerGifts::personList.clear();
  HVTopPlayersList::personList.clear();
  HVFriendsList::personList.clear();
}

void HVPlayerPanel::PreloadData() {
  if (auto* net = Network::HVNetwork::Instance()) net->StartTask(Preload(), "PreloadPlayerPanel");
}

platform::Task HVPlayerPanel::Preload() {
  co_await platform::Until([] { return Network::HVNetworkCore::playerAuthed; });
  auto* net = Network::HVNetwork::Instance();
  if (!net) co_return;
  net->StartTask(net->GetInboxContent(nullptr));
  net->UpdatePersonList<HVPlayerGifts, Network::PersonInfo>(nullptr);
  net->UpdatePersonList<HVTopPlayersList, Network::PersonInfo>(nullptr);
  net->UpdatePersonList<HVFriendsList, Network::PersonInfo>(nullptr);
}

void HVPlayerPanel::Release() {
  Actions::ShowPlayerPanel::ResetState();
  HVComponent::Release();
}

}  // namespace HVEngine::Dialogs::PlayerPanel

namespace HVEngine::Actions {

void ShowPlayerPanel::Start() {
  HVComponent::Start();
  if (preloadData) Dialogs::PlayerPanel::HVPlayerPanel::PreloadData();
}

void ShowPlayerPanel::ResetStatics() { clicked = false; }

}  // namespace HVEngine::Actions
