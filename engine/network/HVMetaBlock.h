#pragma once
// Applies the meta block of a server answer to the shared state and to the
// statics of the other subsystems: server clock, statistics (balance, level,
// points), bonus records, the message and event queues, jackpots, the game
// list, in-game offers, player id, account info and the low-coins request.
// Nothing is applied when the status is not "ok". Main thread only; the
// network component calls ParseMeta after every parsed answer.
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/HVComponent.h"
#include "engine/network/PlayerServicesPort.h"
#include "engine/network/httpResponse.h"
#include "platform/net/Form.h"
#include "platform/core/Task.h"
#include "platform/core/Statics.h"

namespace HVEngine::Network {

/// What the meta block needs of the network component that got the answer.
struct MetaHost {
  /// Runs UpdatePlayerStats and LoadGameOffers; null when no network component exists.
  HVComponent* component = nullptr;
  /// The component's `updateBalance`; null reads as set.
  const bool* updateBalance = nullptr;
  /// The component's LoadGameOffers (none when the answer had no "bundles"); empty: nothing to start.
  std::function<platform::Task(std::optional<BundleMap> allbundles)> LoadGameOffers;
  /// The answered request's form, whose acknowledgements the answer settles; null for a get.
  const platform::Form* form = nullptr;
};

class HVMetaBlock {
 public:
  HVMetaBlock() = delete;

  /// hasStats: the answer carries the player's state (every call but the device
  /// login); beforeStats runs just before the statistics are applied. `url` is
  /// the call's address, for the log only.
  static void ParseMeta(const MetaHost& host, std::string_view url, const httpMeta& meta, bool hasStats,
                        const std::function<void()>& beforeStats);

  // The steps of ParseMeta, in its order.
  /// `serverTime`: the answer's "time" (0: none), which orders it among the others.
  static void ParsePlayerStats(const MetaHost& host, std::string_view url, const httpStats& stats,
                               std::int64_t serverTime = 0);
  static void ParseBonuses(std::string_view url, const httpMeta& meta);
  /// `carried`: the acknowledgements of the answered request.
  static void ParseMessages(std::string_view url, const std::optional<httpMessages>& player_messages,
                            const std::optional<httpMessages>& system_messages, const MessageAcks& carried = {});
  /// The last "player_messages_read" and "system_message_read" of a form; none for null.
  static MessageAcks CarriedAcks(const platform::Form* form);
  static void ParseEvents(std::string_view url, const std::optional<httpEvents>& events);
  static void ParseJackpots(std::string_view url, const std::optional<JackpotData>& vip_jackpots,
                            const std::optional<httpJackpots>& jackpots);
  static void ParseGameList(std::string_view url, const std::optional<httpGameList>& gamelist);
  static void ParseInfo(std::string_view url, const httpInfo& info);
  static void ParseFlags(std::string_view url, const httpMeta& meta,
                         const std::optional<platform::OrderedMap<platform::Json>>& flags);

  /// Frame task on the network component: once no reel spins, balance (while
  /// `updateBalance`), maximum bet, level and points from `stats`. Does nothing
  /// while the balance held is negative, nor for an answer older (by its
  /// `serverTime`) than the one whose statistics were applied last: answers
  /// may arrive out of order (a tick sent before a spin, answered after it),
  /// and an older one would put the state before the spin back. A text that
  /// is not a number leaves its field as it was.
  static platform::Task UpdatePlayerStats(httpStats stats, const bool* updateBalance, std::int64_t serverTime = 0);

  /// Server time of the answer whose statistics were applied last; 0: none yet.
  static inline std::int64_t lastStatsTime = 0;

  /// Ends once no reelset spins; empty: nothing to wait for. Tests replace it.
  static inline std::function<platform::Task()> WaitForReelsets = &HVSharedMethods::WaitForReelsets;
  HV_STATICS(HVMetaBlock);
};

}  // namespace HVEngine::Network
