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
  /// Unread messages; -1 until an inbox answer came.
  static inline HVSharedInt count{-1};
  /// Message key to message, as the last inbox answer listed them.
  static inline Network::InboxMap messages;

  /// Reads the inbox; the store and `count` follow the answer.
  void Refresh();
  /// Deletes the messages with these IDs (joined by ","); the answer is what remains.
  void Delete(const std::string& ids);

  /// The panel's inbox set: loaded once a read has ended (with or without an answer).
  static bool DataIsLoaded() { return dataIsLoaded; }
  /// false zeroes the count; true sets it to the stored messages.
  static void SetDataIsLoaded(bool loaded);
  static void PreloadData();
  static void ClearData();

  HV_STATICS(HVInbox);

 private:
  static inline bool dataIsLoaded = false;
};

}  // namespace HVEngine::Dialogs
