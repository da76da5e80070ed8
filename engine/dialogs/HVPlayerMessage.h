#pragma once
// The server-message queue and its notice dialog. The meta block of every
// answer with statistics refills the queue; each fixed step the due messages
// are offered to the handlers (level-up, jackpot toast), and the ones nobody
// claims wait in handledMessages for the notice dialog, which shows them one
// after the other (it opens for "Notify Player"). Only showing a message
// acknowledges it: every post sends the viewed created times
// ("player_messages_read", "system_message_read") until the answer to a post
// that carried them comes back. The first message of a pass that reaches the
// default handler may set the level bar's progress text ("Player Progress").
//
// A pass walks the queue in place and allocates nothing; handlers must not
// refill the queue (only an answer does, between passes).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"
#include "engine/network/HVHandlerList.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/ViewedTimes.h"
#include "engine/network/httpResponse.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

using Network::MessageData;

class HVPlayerMessage : public HVComponent {
  HV_COMPONENT(HVPlayerMessage, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVPlayerMessage>& t) {
    t.Attribute(HVPrefabAttribute{"CommonDialogs/PlayerMessages"});
    t.Attribute(HVBundleAttribute{"client.bundled_resources.dialogs", "PlayerMessages"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
  }
  using Handler = Network::HVHandler<MessageData>;

  /// Messages of the last answer with statistics: player messages, then system ones.
  static inline std::vector<MessageData> messageQueue;
  /// Created times of player messages shown and not yet acknowledged.
  static inline Network::ViewedTimes messagesViewed;
  /// Created time of the newest system message shown; -1 for none.
  static inline std::int64_t systemMessagesViewed = -1;
  static inline Network::HVHandlerList<MessageData> messageHandlers;
  /// Messages no handler claimed, waiting for the notice dialog: one entry
  /// per message (an answer's copy of a message held already keeps its place),
  /// gone when a refill no longer carries it.
  static inline std::vector<MessageData> handledMessages;
  /// A message reached the default handler in the current pass.
  static inline bool ignore = false;

  static void RegisterHandler(const Handler& handler) { messageHandlers.Register(handler); }
  /// Offers each due message not yet viewed to the handlers, then to HandleMessage.
  static void ProcessMessages();
  /// The default handler; always true.
  static bool HandleMessage(const MessageData& message);
  /// A system message raises systemMessagesViewed; a player message is marked. Nothing for null.
  static void MarkAsViewed(const MessageData* message);
  static void MarkAsViewed(const MessageData& message) { MarkAsViewed(&message); }
  /// "player_messages_read": the viewed created times joined by ","; empty when none.
  static std::string BuildMessageString() { return messagesViewed.Join(); }
  /// The meta block's refill: the marks the answered request carried are
  /// forgotten (a mark made since stays to be sent), the waiting messages the
  /// answer no longer carries are dropped, then the queue is `messages`.
  static void ReplaceMessages(std::vector<MessageData> messages, const Network::MessageAcks& carried = {});
  /// Seconds a notice shows a message: its Delay, or 1 s when that is 0, negative or not finite.
  static double ShowSeconds(const MessageData& message);
  /// Seconds a notice shows a message whose Delay is 0.
  static constexpr double kDefaultDelay = 1;

  /// Forgets queue, marks, handlers and waiting messages.
  HV_STATICS(HVPlayerMessage);

  platform::Label* messageLabel = nullptr;  ///< the child "MessageLabel"

  void TransitionCompleted() override;

 protected:
  void Start() override;

 private:
  static platform::Task DisplayMessages(platform::Handle<HVPlayerMessage> self);
};

}  // namespace HVEngine::Dialogs
