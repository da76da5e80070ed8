/*
 * Spreads the meta block of a server answer over the shared player data, the game-event queue and
 * the player services port. ParseMeta is the entry: it sets the server clock first, then runs the
 * caller's hook, then hands each part to its own parser, and finishes with the identity and popup
 * parts that need no statistics. Balance, level and points go through UpdatePlayerStats, a task
 * that may wait for the reels, so they can change after ParseMeta has returned. Those tasks share
 * lastStatsTime, which keeps an older answer from overwriting a newer one.
 */
#include "engine/network/HVMetaBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/HVSharedMethods.h"
#include "engine/network/GameInfo.h"
#include "engine/network/HVGameEvents.h"
#include "engine/network/PlayerServicesPort.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVEngine::Network {
namespace {

bool Blank(const OptText& text) { return !text || text->empty(); }

/// A decimal whole number ("12", or "12.0" from servers that send decimals).
bool ReadWhole(const std::string& text, std::int64_t& out) {
  // The integer reading comes first because a double holds whole numbers exactly only up to 2^53,
  // so a large value would lose its last digits.
  if (platform::ParseInt64(text, out)) return true;
  double d = 0;
  if (!platform::ParseDouble(text, d)) return false;
  // Written as a negated range so that NaN fails too. The bound lies just under 2^63, about
  // 9.223e18, which keeps the cast defined; "12.9" then becomes 12 and "-12.9" becomes -12.
  if (!(d >= -9.2e18 && d <= 9.2e18)) return false;
  out = static_cast<std::int64_t>(std::trunc(d));
  return true;
}

// Writes out only after the range check, so callers can pass a shared field directly and keep its
// old value on failure.
bool ReadInt32(const std::string& text, int& out) {
  std::int64_t v = 0;
  if (!ReadWhole(text, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

void BadNumber(const char* field) {
  platform::LogWarning(std::string("Player stats: ") + field + " is not a number; field left as it was");
}

std::int32_t ClampToInt32(double v) {
  // NaN fails this comparison and gives the minimum; 3e9 passes here and is cut to 2147483647 by
  // the next test.
  if (!(v > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(v < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

/// Within a century of the device clock, so the offset and the times read through it stay in range.
bool PlausibleServerTime(std::int64_t micros) {
  // A hundred years of 366 days, about 3.16e15 microseconds; the LL on the first factor makes the
  // whole product 64-bit.
  constexpr std::int64_t kCenturyUs = 100LL * 366 * 24 * 3600 * 1'000'000;
  const std::int64_t device = HVSharedMethods::DateTimeToServerTime(platform::Time::UtcNow());
  return micros > device - kCenturyUs && micros < device + kCenturyUs;
}

}  // namespace

void HVMetaBlock::ParseMeta(const MetaHost& host, std::string_view url, const httpMeta& meta, bool hasStats,
                            const std::function<void()>& beforeStats) {
  if (!meta.IsOk()) return;
  HVSharedData::notificationFlags.SetValue(meta.notifications_enabled);
  if (hasStats) {
    // An answer without "time" must not move the server clock to 1970.
    if (meta.time > 0 && PlausibleServerTime(meta.time))
      HVSharedMethods::ParseUTCTime(meta.time);
    else if (meta.time > 0)
      platform::LogWarning("Server time out of range; the clock stays as it was");
    // The hook sees the new server clock but still the old stats, messages and events.
    if (beforeStats) beforeStats();
    if (meta.stats) ParsePlayerStats(host, url, *meta.stats, meta.time);
    ParseBonuses(url, meta);
    // The acknowledgements come from the request that this answer belongs to, so the new message
    // list arrives together with what that request already reported as read.
    ParseMessages(url, meta.player_messages, meta.system_messages, CarriedAcks(host.form));
    ParseEvents(url, meta.game_events);
    ParseJackpots(url, meta.vip_jackpots, meta.game_jackpots);
    ParseGameList(url, meta.games_list);
    if (host.component && host.LoadGameOffers) host.component->StartTask(host.LoadGameOffers(meta.bundles));
  }
  // From here on the parts apply to answers without statistics too. A missing player id or info
  // block leaves the stored values alone.
  if (meta.player_id) HVSharedData::currentPlayerID.SetValue(meta.player_id);
  if (meta.info) ParseInfo(url, *meta.info);
  ParseFlags(url, meta, meta.flags);
}

void HVMetaBlock::ParsePlayerStats(const MetaHost& host, std::string_view, const httpStats& stats,
                                   std::int64_t serverTime) {
  if (!host.component) return;
  // The stats are copied into the task, since it may resume after the answer is gone.
  // updateBalance stays a pointer and is read after the wait, so what it points to must live until
  // then.
  host.component->StartTask(UpdatePlayerStats(stats, host.updateBalance, serverTime), "UpdatePlayerStats");
}

void HVMetaBlock::ParseBonuses(std::string_view, const httpMeta& meta) {
  // Each bonus is set even when the answer lacks its block, so an old bonus does not outlive the
  // answer that dropped it.
  HVSharedData::playerBonusData.SetValue(meta.player_bonus);
  HVSharedData::miniBonusData.SetValue(meta.mini_bonus);
  HVSharedData::jackpotZoneData.SetValue(meta.jackpot_zone);
  HVSharedData::dailyBonusData.SetValue(meta.player_loyalty_bonus, false);  // its widgets redraw on every answer
  HVSharedData::dailyWheelData.SetValue(meta.daily_wheel);
}

MessageAcks HVMetaBlock::CarriedAcks(const platform::Form* form) {
  MessageAcks acks;
  if (!form) return acks;
  const std::string* read = nullptr;
  const std::string* system = nullptr;
  // A call started again after a new login appends its fields: the last ones went out.
  for (const auto& [key, value] : form->Fields()) {
    if (key == "player_messages_read") read = &value;
    if (key == "system_message_read") system = &value;
  }
  if (read) {
    std::string_view rest = *read;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      std::int64_t t = 0;
      // A piece that is no number is skipped: "12,x,15" gives 12 and 15. Without a further comma
      // the rest becomes empty, which ends the loop.
      if (platform::ParseInt64(rest.substr(0, comma), t)) acks.playerRead.push_back(t);
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
  }
  std::int64_t t = 0;
  if (system && platform::ParseInt64(*system, t)) acks.systemRead = t;
  return acks;
}

void HVMetaBlock::ParseMessages(std::string_view, const std::optional<httpMessages>& player_messages,
                                const std::optional<httpMessages>& system_messages, const MessageAcks& carried) {
  std::vector<MessageData> queue;
  // The list a message came in decides its isSystemMessage mark, which is set on the queued copy.
  // With both lists absent an empty queue is still handed over.
  auto append = [&queue](const std::optional<httpMessages>& messages, bool system) {
    if (!messages) return;
    for (const auto& [key, message] : *messages) {
      queue.push_back(message);
      queue.back().isSystemMessage = system;
    }
  };
  append(player_messages, false);
  append(system_messages, true);
  if (playerServices.ReplaceMessages) playerServices.ReplaceMessages(std::move(queue), carried);
}

void HVMetaBlock::ParseEvents(std::string_view, const std::optional<httpEvents>& events) {
  // Cleared before any early return, so events of an earlier answer or scene never stay queued.
  // The viewed marks are left alone: an event sent again before its acknowledgement is still
  // skipped by ProcessEvents.
  HVGameEvents::eventQueue.clear();
  if (!events) return;
  const std::optional<std::string> game = GameInfo::GetGameShortName(HVSharedMethods::ActiveSceneName());
  if (!game) return;
  const GameEvents* mine = events->get(*game);
  if (!mine) return;
  for (const auto& [key, evt] : *mine) HVGameEvents::eventQueue.push_back(evt);
}

void HVMetaBlock::ParseJackpots(std::string_view, const std::optional<JackpotData>& vip_jackpots,
                                const std::optional<httpJackpots>& jackpots) {
  // An absent block makes no call, unlike the bonuses, which are overwritten. The VIP block gets a
  // fixed key; the others keep the key the server gave them.
  if (!playerServices.SetJackpot) return;
  if (vip_jackpots) playerServices.SetJackpot("vip_jackpots", *vip_jackpots);
  if (jackpots)
    for (const auto& [key, block] : *jackpots) playerServices.SetJackpot(key, block);
}

void HVMetaBlock::ParseGameList(std::string_view, const std::optional<httpGameList>& gamelist) {
  if (gamelist && playerServices.SetLevelUnlocks) playerServices.SetLevelUnlocks(*gamelist);
}

void HVMetaBlock::ParseInfo(std::string_view, const httpInfo& info) {
  // Only the exact text "1" counts as yes; an absent field or "true" turns the flag off.
  auto isOne = [](const OptText& t) { return t && *t == "1"; };
  if (info.Name != HVSharedData::currentPlayerName.Value()) HVSharedData::currentPlayerName.SetValue(info.Name);
  HVSharedData::connectedToFB = isOne(info.Facebook_Connected);
  HVSharedData::loggedInToFB = isOne(info.Facebook_Logged_In);
  HVSharedData::newsletterActive = isOne(info.Facebook_Email_Opt_In);
  HVSharedData::newsletterBonus = info.Facebook_Email_Opt_In_Bonus;
  HVSharedData::fbConnectBonus = info.Facebook_First_Login_Bonus;
}

void HVMetaBlock::ParseFlags(std::string_view, const httpMeta& meta,
                             const std::optional<platform::OrderedMap<platform::Json>>& flags) {
  // The presence of the key is what counts; its value is not read.
  if (!flags || !flags->contains("show_low_coins_popup")) return;
  // Without a "low_coins_popup" block the request counts as not free.
  const bool free = meta.low_coins_popup && meta.low_coins_popup->type == "free";
  // A free request ends here even if no gift screen is plugged in, so it never falls through to
  // the low-funds dialog.
  if (free) {
    if (playerServices.ShowGiftScreen) playerServices.ShowGiftScreen(ClampToInt32(meta.low_coins_popup->value));
    return;
  }
  // With no ShowedLowFunds slot filled the dialog counts as not yet shown.
  const bool shown = playerServices.ShowedLowFunds && playerServices.ShowedLowFunds();
  if (!shown && playerServices.ShowLowFundsDialog) playerServices.ShowLowFundsDialog();
}

platform::Task HVMetaBlock::UpdatePlayerStats(httpStats stats, const bool* updateBalance, std::int64_t serverTime) {
  // Tested once, before the wait; a balance below 0 drops the whole update, levels and points
  // included.
  if (HVSharedData::playerBalance.Value() < 0) co_return;
  if (WaitForReelsets) co_await WaitForReelsets();
  // Applied in the order the waits end, which is the order of arrival, not of the server's answers.
  if (serverTime > 0) {
    // With lastStatsTime at 200, an answer of 150 is dropped whole, while another of 200 is
    // applied. An answer without a time skips the test and leaves the mark as it is.
    if (serverTime < lastStatsTime) co_return;
    lastStatsTime = serverTime;
  }

  // A null pointer means the balance is updated. When it is held back, the level and points below
  // still apply.
  if (!updateBalance || *updateBalance) {
    double balance = 0;
    if (stats.Balance_Coins && platform::ParseDouble(*stats.Balance_Coins, balance))
      HVSharedData::playerBalance.SetValue(balance);
    else if (stats.Balance_Coins)
      BadNumber("Balance_Coins");
  }
  double maxBet = 0;
  if (stats.Maximum_Bet && platform::ParseDouble(*stats.Maximum_Bet, maxBet))
    HVSharedData::playerMaxBet.SetValue(static_cast<float>(maxBet));
  else if (stats.Maximum_Bet)
    BadNumber("Maximum_Bet");
  if (stats.Current_Level && !ReadInt32(*stats.Current_Level, HVSharedData::currentLevelID)) BadNumber("Current_Level");
  // A blank next level means there is none and is stored as -1, whereas a text that does not read
  // keeps the earlier level.
  if (Blank(stats.Next_Level))
    HVSharedData::nextLevelID = -1;
  else if (!ReadInt32(*stats.Next_Level, HVSharedData::nextLevelID))
    BadNumber("Next_Level");
  if (Blank(stats.Total_Spins))
    HVSharedData::totalSpins = 0;
  else if (!ReadInt32(*stats.Total_Spins, HVSharedData::totalSpins))
    BadNumber("Total_Spins");
  HVSharedData::currentLevel.SetValue(stats.Current_Level_Name);

  // Without a next level there is no progress to show, so the points are zeroed and the limits are
  // not read. A negative number from the server ends up here as well.
  if (HVSharedData::nextLevelID < 0) {
    HVSharedData::nextLevel.SetValue(std::string());
    HVSharedData::currentPoints.SetValue(0);
    HVSharedData::pointsNeeded.SetValue(0);
    co_return;
  }
  HVSharedData::nextLevel.SetValue(stats.Next_Level_Name.value_or(std::string()));
  std::int64_t lower = 0, points = 0, advance = 0;
  // A blank limit counts as 0, and the first text that does not read stops the chain.
  const bool ok = (Blank(stats.Lower_Points_Limit) || ReadWhole(*stats.Lower_Points_Limit, lower)) &&
                  (Blank(stats.User_Points) || ReadWhole(*stats.User_Points, points)) &&
                  (Blank(stats.Points_To_Advance) || ReadWhole(*stats.Points_To_Advance, advance));
  std::int64_t needed = 0, gained = 0;
  // Limits too far apart to subtract are as unreadable as texts.
  if (!ok || (!Blank(stats.Points_To_Advance) && __builtin_sub_overflow(advance, lower, &needed)) ||
      __builtin_sub_overflow(points, lower, &gained)) {
    BadNumber("points");
    co_return;
  }
  HVSharedData::pointsNeeded.SetValue(needed);
  // Progress is capped at the span of the level: 2500 points in the range 1000 to 2000 show as
  // 1000, not 1500.
  HVSharedData::currentPoints.SetValue(std::min(needed, gained));
}

void HVMetaBlock::ResetStatics() {
  // Puts the default wait back in place of any replacement, and a zero mark lets the next dated
  // answer through whatever its time.
  WaitForReelsets = &HVSharedMethods::WaitForReelsets;
  lastStatsTime = 0;
}

}  // namespace HVEngine::Network
