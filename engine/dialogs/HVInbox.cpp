#include "engine/dialogs/HVInbox.h"

#include "engine/network/HVNetwork.h"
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

void HVInbox::ResetStatics() {
  count.SetValue(0);
  messages.clear();
}

}  // namespace HVEngine::Dialogs
