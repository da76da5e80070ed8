#pragma once
// The player panel's inbox page: the unread count and the message store that
// each inbox read or delete replaces; the page builds its rows from it.
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/core/HVSharedValue.h"
#include "engine/network/PlayerRecords.h"

namespace HVEngine::Dialogs {

class HVInbox : public HVComponent {
  HV_COMPONENT(HVInbox, HVComponent)

 public:
  /// Unread messages.
  static inline HVSharedInt count{0};
  /// Message key to message, as the last inbox answer listed them.
  static inline Network::InboxMap messages;

  /// Reads the inbox; the store and `count` follow the answer.
  void Refresh();
  /// Deletes the messages with these IDs (joined by ","); the answer is what remains.
  void Delete(const std::string& ids);

  HV_STATICS(HVInbox);
};

}  // namespace HVEngine::Dialogs
