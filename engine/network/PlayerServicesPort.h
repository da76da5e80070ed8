#pragma once
// What the network calls of the player services and the lobby. Those modules
// sit above this one (they call the network), so they plug themselves in here
// when the program starts; a slot nobody filled does nothing, which is also
// how the network's own tests run without them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/network/httpResponse.h"

namespace HVEngine::Network {

/// The message acknowledgements a request carried ("player_messages_read",
/// "system_message_read"): an answer to it may forget them, none other.
struct MessageAcks {
  std::vector<std::int64_t> playerRead;
  std::int64_t systemRead = -1;  ///< -1: none carried
};

struct PlayerServicesPort {
  // ---- server-message queue (HVPlayerMessage) ------------------------------
  /// The queue refilled from an answer: the marks that the answered request
  /// carried are forgotten (the server has them), newer ones stay to be sent.
  std::function<void(std::vector<MessageData>, const MessageAcks& carried)> ReplaceMessages;
  /// "player_messages_read": created times of viewed messages; empty when none.
  std::function<std::string()> BuildMessageString;
  /// "system_message_read": created time of the newest system message shown; -1 for none.
  std::function<std::int64_t()> SystemMessagesViewed;
  /// Offers the due messages to their handlers (each fixed step, before the events).
  std::function<void()> ProcessMessages;
  /// Registers the message and event handlers of the player services; repeating it changes nothing.
  std::function<void()> RegisterHandlers;

  // ---- statics of the lobby and its widgets ---------------------------------
  /// HVJackpotCredits.jackpots[key] = block.
  std::function<void(const std::string& key, const JackpotData& block)> SetJackpot;
  /// HVStartGame.levelUnlocks = list, whole.
  std::function<void(const httpGameList& list)> SetLevelUnlocks;

  // ---- dialogs ----------------------------------------------------------------
  /// The free-coins gift screen (found or opened) showing `coins`.
  std::function<void(std::int32_t coins)> ShowGiftScreen;
  /// HVLowFundsDialog.showedLowFunds.
  std::function<bool()> ShowedLowFunds;
  std::function<void()> ShowLowFundsDialog;
  std::function<void()> ShowNetworkIndicator;
  std::function<void()> ReleaseNetworkIndicator;
  std::function<void()> ShowNoConnection;
  std::function<bool()> NoConnectionExists;
  std::function<void()> ShowLoadingIndicator;
  std::function<void()> ReleaseLoadingIndicator;
  std::function<bool()> LoadingIndicatorExists;
  std::function<void()> ShowAccountError;
  /// The update-required screen sending the player to `updateURL`.
  std::function<void(const std::string& updateURL)> ShowUpdateScreen;
  /// The expired-session dialog; `loginFail` picks its text.
  std::function<void(bool loginFail)> ShowExpiredSession;
  /// The in-game weekly-race badge (found or opened).
  std::function<void()> ShowWeeklyRaceGame;
};

/// The one port of the process; filled at start-up by the modules above.
inline PlayerServicesPort playerServices;

}  // namespace HVEngine::Network
