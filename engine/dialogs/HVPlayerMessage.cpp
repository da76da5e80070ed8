#include "engine/dialogs/HVPlayerMessage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/dialogs/HVJackpotWon.h"
#include "engine/dialogs/HVJackpotWonSmall.h"
#include "engine/dialogs/HVLevelProgress.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"

namespace HVEngine::Dialogs {
namespace {

/// Messages are copied out of each answer; one is the same as another by its identity.
bool Same(const MessageData& a, const MessageData& b) {
  return a.Created_Time == b.Created_Time && a.isSystemMessage == b.isSystemMessage;
}

bool Viewed(const MessageData& m) {
  if (m.isSystemMessage) return m.Created_Time <= HVPlayerMessage::systemMessagesViewed;
  return HVPlayerMessage::messagesViewed.Contains(m.Created_Time);
}

bool Due(const MessageData& m, platform::UtcTime now) {
  return HVSharedMethods::ServerTimeToDateTime(m.Created_Time) <= now &&
         now <= HVSharedMethods::ServerTimeToDateTime(m.Expiry_Time);
}

/// Due by the server's microseconds: `now` from the clock once per pass.
bool DueAt(const MessageData& m, std::int64_t nowMicros) {
  return m.Created_Time <= nowMicros && nowMicros <= m.Expiry_Time;
}

void RegisterPlayerServiceHandlers() {
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&HVLevelProgress::HandleMessage>());
  HVPlayerMessage::RegisterHandler(HVPlayerMessage::Handler::Of<&HVJackpotWonSmall::HandleMessage>());
  Network::HVGameEvents::RegisterHandler(Network::HVGameEvents::Handler::Of<&HVJackpotWon::HandleEvent>());
}

[[maybe_unused]] const bool kPluggedIn = [] {
  auto& port = Network::playerServices;
  port.ReplaceMessages = &HVPlayerMessage::ReplaceMessages;
  port.BuildMessageString = &HVPlayerMessage::BuildMessageString;
  port.SystemMessagesViewed = [] { return HVPlayerMessage::systemMessagesViewed; };
  port.ProcessMessages = &HVPlayerMessage::ProcessMessages;
  port.RegisterHandlers = &RegisterPlayerServiceHandlers;
  return true;
}();

}  // namespace

void HVPlayerMessage::ProcessMessages() {
  ignore = false;
  const std::int64_t now = HVSharedMethods::DateTimeToServerTime(HVSharedMethods::UTCNow());
  // In place: only an answer refills the queue, never a handler.
  for (std::size_t i = 0; i < messageQueue.size(); ++i) {
    const MessageData& message = messageQueue[i];
    if (Viewed(message) || !DueAt(message, now)) continue;
    if (!messageHandlers.Offer(message)) HandleMessage(message);
  }
}

bool HVPlayerMessage::HandleMessage(const MessageData& message) {
  const bool held = std::any_of(handledMessages.begin(), handledMessages.end(),
                                [&](const MessageData& m) { return Same(m, message); });
  if (!held) handledMessages.push_back(message);
  if (message.Subject == "Notify Player") GetInstance<HVPlayerMessage>(true, true);
  if (ignore) return true;
  ignore = true;
  // Only the first message of a pass to reach this handler; shown, it is not acknowledged.
  // The level bar sits in the gameplay, above this module: found by its class name, resolved once.
  static const platform::TypeInfo* const progressType = platform::TypeInfo::Find("HVPlayerProgress");
  if (message.Subject == "Player Progress")
    if (HVComponent* bar = GetInstance(progressType, false))
      bar->ReceiveMessage("SetProgressText", message.Message.value_or(std::string()));
  return true;
}

void HVPlayerMessage::MarkAsViewed(const MessageData* message) {
  if (!message) return;
  if (message->isSystemMessage)
    systemMessagesViewed = std::max(systemMessagesViewed, message->Created_Time);
  else
    messagesViewed.Mark(message->Created_Time);
}

void HVPlayerMessage::ReplaceMessages(std::vector<MessageData> messages, const Network::MessageAcks& carried) {
  // Only what the answered request carried reached the server: a mark made
  // while it was under way is still to be sent, or the message shows twice.
  for (const std::int64_t t : carried.playerRead) messagesViewed.Remove(t);
  if (carried.systemRead >= 0 && carried.systemRead >= systemMessagesViewed) systemMessagesViewed = -1;
  std::erase_if(handledMessages, [&messages](MessageData& waiting) {
    const auto again = std::find_if(messages.begin(), messages.end(),
                                    [&waiting](const MessageData& m) { return Same(m, waiting); });
    if (again == messages.end()) return true;
    waiting = *again;  // the answer's copy: its text and times as the server has them now
    return false;
  });
  messageQueue = std::move(messages);
}

double HVPlayerMessage::ShowSeconds(const MessageData& message) {
  const double delay = message.Delay;
  return std::isfinite(delay) && delay > 0 ? delay : kDefaultDelay;
}

void HVPlayerMessage::ResetStatics() {
  messageQueue.clear();
  messagesViewed.clear();
  systemMessagesViewed = -1;
  messageHandlers.clear();
  handledMessages.clear();
  ignore = false;
}

void HVPlayerMessage::Start() {
  if (!usingTransition) TransitionCompleted();
}

void HVPlayerMessage::TransitionCompleted() {
  if (platform::GameObject* child = GetGameObject().FindChild("MessageLabel"))
    messageLabel = child->GetComponent<platform::Label>();
  StartTask(DisplayMessages(this), "DisplayMessages");
}

platform::Task HVPlayerMessage::DisplayMessages(platform::Handle<HVPlayerMessage> self) {
  while (!handledMessages.empty()) {
    const MessageData message = handledMessages.front();
    handledMessages.erase(handledMessages.begin());
    const bool queued =
        std::any_of(messageQueue.begin(), messageQueue.end(), [&](const MessageData& m) { return Same(m, message); });
    if (!queued || Viewed(message) || !Due(message, HVSharedMethods::UTCNow())) continue;
    MarkAsViewed(message);
    if (self->messageLabel) self->messageLabel->SetText(message.Message.value_or(std::string()));
    co_await platform::Seconds(ShowSeconds(message));
  }
  co_await platform::NextFrame();
  self->Release();
}

}  // namespace HVEngine::Dialogs
