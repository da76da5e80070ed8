#include "engine/dialogs/HVLevelProgress.h"

#include "engine/dialogs/HVPlayerMessage.h"
#include "engine/network/HVNetworkCore.h"

namespace HVEngine::Dialogs {

bool HVLevelProgress::HandleMessage(const Network::MessageData& msg) {
  if (msg.Subject != "New Level") return false;
  if (levelUpMessage) return true;
  levelUpMessage = msg;
  if (auto* net = Network::HVNetworkCore::Instance())
    net->ExecutePendingModal([] {
      if (levelUpMessage && !InstanceExists<HVLevelProgress>()) GetInstance<HVLevelProgress>(true);
    });
  return true;
}

void HVLevelProgress::ResetStatics() { levelUpMessage.reset(); }

void HVLevelProgress::Start() {
  if (!messageLabel.Get())
    if (platform::GameObject* child = GetGameObject().FindChild("Message"))
      messageLabel = child->GetComponent<platform::Label>();
  if (levelUpMessage) {
    if (platform::Label* l = messageLabel.Get()) l->SetText(levelUpMessage->Message.value_or(std::string()));
    HVPlayerMessage::MarkAsViewed(*levelUpMessage);
  }
  if (lifetime > 0) StartTask(CloseLater(), "CloseLater");
}

platform::Task HVLevelProgress::CloseLater() {
  co_await platform::Seconds(lifetime);
  Release();
}

void HVLevelProgress::Release() {
  if (released_) return;
  released_ = true;
  levelUpMessage.reset();
  HVComponent::Release();
}

}  // namespace HVEngine::Dialogs
