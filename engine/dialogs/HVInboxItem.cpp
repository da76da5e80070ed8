/*
 * Handles the taps on an inbox row and the text of its label. Collecting passes the row and its
 * message id to the page that made it, while starting an unlocked game runs a coroutine on the
 * network component. That coroutine can outlast the row, so it keeps only a handle and looks the
 * row up again after its waits.
 */
#include "engine/dialogs/HVInboxItem.h"

#include "engine/dialogs/GameLaunchers.h"
#include "engine/dialogs/HVInbox.h"
#include "engine/dialogs/HVPlayerPanel.h"
#include "engine/network/HVNetwork.h"
#include "platform/core/Input.h"
#include "platform/ui/Button.h"

namespace HVEngine::Dialogs::PlayerPanel {

void HVInboxItem::ShowNotification() {
  if (platform::Label* label = notificationLabel.Get()) label->SetText(Notification);
}

void HVInboxItem::ShowRaceInfo(const InboxRaceInfo& info) {
  Notification = info.text1;
  ShowNotification();
}

void HVInboxItem::Collect() {
  HVInbox* inbox = page.Get();
  if (claimed || !inbox) return;
  // The effect is given the row's object, so it comes before the call that takes the row off the
  // page.
  inbox->ShowCollectEffect(&GetGameObject());
  inbox->RemoveItem(this, MsgId);
}

void HVInboxItem::StartUnlockedGame() {
  auto* net = Network::HVNetwork::Instance();
  if (!net || launching) return;
  // Never lowered again: a second tap cannot start a second deletion and launch. Without a network
  // it stays false, so a later tap can still try.
  launching = true;
  net->StartTask(DeleteMessage(this, MsgId, GameName), "DeleteMessage");
}

// The id and game name are taken by value, so they stay valid when the row is destroyed during a
// wait.
platform::Task HVInboxItem::DeleteMessage(platform::Handle<HVInboxItem> row, std::string msgId, std::string game) {
  // Without a network the deletion is skipped and the launch still goes on.
  if (auto* net = Network::HVNetwork::Instance()) co_await net->DeleteInboxContent(msgId, nullptr);
  co_await platform::Seconds(kLaunchStep);
  HVInboxItem* item = row.Get();
  if (HVComponentExtensions::isNull(item)) co_return;  // the panel closed meanwhile
  // The row's button becomes the game's tile.
  platform::GameObject* button = nullptr;
  for (platform::Collider* c : item->GetGameObject().GetComponentsInChildren<platform::Collider>(true))
    if (c->kind == platform::Collider::Kind::Box) {
      button = &c->GetGameObject();
      break;
    }
  if (!button) {
    platform::LogWarning("Inbox row '" + item->GetGameObject().Name() + "' has no button to start " + game);
    co_return;
  }
  platform::Component* tile = AddStartGame(*button);
  if (!tile) co_return;
  SetGameShortName(*tile, game);
  // The button's own binding would start this again.
  if (auto* trigger = button->GetComponent<platform::Button>()) trigger->onClick.clear();
  // The button can be destroyed during the next wait, hence a handle instead of the raw pointer.
  // The panel is closed even when the tap finds no button.
  platform::Handle<platform::GameObject> target(button);
  co_await platform::Seconds(kLaunchStep);
  if (platform::GameObject* b = target.Get()) b->SendMessage("OnClick");
  if (auto* panel = HVComponent::GetInstance<HVPlayerPanel>(false, true)) panel->Release();
}

void HVInboxItem::Release() { SafeDestroy(&GetGameObject()); }

}  // namespace HVEngine::Dialogs::PlayerPanel
