#include "engine/dialogs/HVInbox.h"

#include "engine/network/HVNetwork.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/PlayerNetworkPort.h"

namespace HVEngine::Dialogs {
namespace {
[[maybe_unused]] const bool kPluggedIn = [] {
  Network::playerNetwork.ReplaceInbox = [](const Network::InboxMap& answer) {
    HVInbox::messages = answer;
    HVInbox::count.SetValue(static_cast<std::int32_t>(answer.size()));
  };
  return true;
}();
}  // namespace

void HVInbox::Refresh() {
  if (auto* net = Network::HVNetwork::Instance()) net->StartTask(net->GetInboxContent(nullptr));
}

void HVInbox::Delete(const std::string& ids) {
  if (auto* net = Network::HVNetwork::Instance()) net->StartTask(net->DeleteInboxContent(ids, nullptr));
}

void HVInbox::SetDataIsLoaded(bool loaded) {
  dataIsLoaded = loaded;
  count.SetValue(loaded ? static_cast<std::int32_t>(messages.size()) : 0);
}

void HVInbox::PreloadData() {
  auto* net = dynamic_cast<Network::HVNetworkPlayer*>(Network::HVNetworkCore::Instance());
  if (net) net->StartTask(net->GetInboxContent([] { SetDataIsLoaded(true); }));
}

void HVInbox::ClearData() {
  messages.clear();
  SetDataIsLoaded(false);
}

void HVInbox::ResetStatics() {
  count.SetValue(-1);
  messages.clear();
  dataIsLoaded = false;
}

}  // namespace HVEngine::Dialogs
