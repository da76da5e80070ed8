#pragma once
// The answer envelope of every server call, {"meta": ..., "data": ...}, and
// the records of the meta block. A member missing from the answer leaves its
// field null, 0 or false; numbers the server sends as texts stay texts here
// and are parsed where the meta block is applied.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/HVSharedData.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

using OptText = std::optional<std::string>;

/// One queued server message.
struct MessageData {
  std::int64_t Created_Time = 0;  ///< server time, microseconds; the message's identity
  std::int64_t Expiry_Time = 0;   ///< server time, microseconds
  OptText Subject;
  std::int32_t Priority = 0;
  OptText Message;
  float Delay = 0;               ///< seconds
  bool isSystemMessage = false;  ///< set by the client, not read from the answer
  template <class F>
  void Fields(F&& f) {
    f("Created_Time", Created_Time);
    f("Expiry_Time", Expiry_Time);
    f("Subject", Subject);
    f("Priority", Priority);
    f("Message", Message);
    f("Delay", Delay);
  }
};

/// One game event ("game jackpot", "vip jackpot", "award").
struct EventData {
  std::int64_t created_time = 0;  ///< server time, microseconds, when it becomes due; its identity
  std::int32_t priority = 0;
  OptText event;
  OptText data;  ///< JSON text of the event's own record
  template <class F>
  void Fields(F&& f) {
    f("created_time", created_time);
    f("priority", priority);
    f("event", event);
    f("data", data);
  }
};

struct GameListData {
  bool available = false;
  bool unlocked = false;
  bool enabled = false;
  std::int32_t min_level = 0;
  OptText min_level_name;
  float priority = 0;
  template <class F>
  void Fields(F&& f) {
    f("available", available);
    f("unlocked", unlocked);
    f("enabled", enabled);
    f("min_level", min_level);
    f("min_level_name", min_level_name);
    f("priority", priority);
  }
};

struct LowCoinsPopupData {
  OptText type;      ///< "free" asks for the free-coins gift
  double value = 0;  ///< the gift's coins
  template <class F>
  void Fields(F&& f) {
    f("type", type);
    f("value", value);
  }
};

/// The player's statistics; every field a decimal number as text unless named.
struct httpStats {
  OptText Current_Level;
  OptText Current_Level_Name;
  OptText Maximum_Bet;
  OptText Next_Level;  ///< empty at the top level
  OptText Next_Level_Name;
  OptText Prev_Level_Name;
  OptText Lower_Points_Limit;
  OptText User_Points;
  OptText Points_To_Advance;
  OptText Total_Spins;
  OptText Balance_Coins;
  template <class F>
  void Fields(F&& f) {
    f("Current_Level", Current_Level);
    f("Current_Level_Name", Current_Level_Name);
    f("Maximum_Bet", Maximum_Bet);
    f("Next_Level", Next_Level);
    f("Next_Level_Name", Next_Level_Name);
    f("Prev_Level_Name", Prev_Level_Name);
    f("Lower_Points_Limit", Lower_Points_Limit);
    f("User_Points", User_Points);
    f("Points_To_Advance", Points_To_Advance);
    f("Total_Spins", Total_Spins);
    f("Balance_Coins", Balance_Coins);
  }
};

/// Name and social-login state; flags are "1" or "0".
struct httpInfo {
  OptText Name;
  OptText Facebook_Connected;
  OptText Facebook_Logged_In;
  OptText Friends_Updated_Time;
  OptText Facebook_Email_Opt_In;
  OptText Facebook_Email_Opt_In_Bonus;
  OptText Facebook_First_Login_Bonus;
  OptText Apple_Connected;
  template <class F>
  void Fields(F&& f) {
    f("Name", Name);
    f("Facebook_Connected", Facebook_Connected);
    f("Facebook_Logged_In", Facebook_Logged_In);
    f("Friends_Updated_Time", Friends_Updated_Time);
    f("Facebook_Email_Opt_In", Facebook_Email_Opt_In);
    f("Facebook_Email_Opt_In_Bonus", Facebook_Email_Opt_In_Bonus);
    f("Facebook_First_Login_Bonus", Facebook_First_Login_Bonus);
    f("Apple_Connected", Apple_Connected);
  }
};

using httpMessages = platform::OrderedMap<MessageData>;
/// Event key to event, of one game.
using GameEvents = platform::OrderedMap<EventData>;
/// Game key to that game's events.
using httpEvents = platform::OrderedMap<GameEvents>;
/// One jackpot block as the server sends it.
using JackpotData = platform::OrderedMap<platform::Json>;
using httpJackpots = platform::OrderedMap<JackpotData>;
using httpGameList = platform::OrderedMap<GameListData>;
using httpBonuses = platform::OrderedMap<platform::Json>;
/// The data record of endpoints that answer with plain values.
using httpGenericData = platform::OrderedMap<std::string>;
/// Bundle key to catalogue entry, as the server sends it.
using BundleMap = platform::OrderedMap<platform::Json>;

struct httpMeta {
  OptText UTC;
  std::int64_t time = 0;  ///< server time, microseconds since 1970-01-01 UTC
  OptText player_id;
  OptText status;  ///< "ok", or a failure
  OptText status_reason;
  OptText request_id;
  OptText next_request_id;
  std::optional<httpStats> stats;
  std::optional<httpBonuses> bonuses;
  std::optional<httpMessages> player_messages;
  std::optional<httpMessages> system_messages;
  std::optional<httpEvents> game_events;
  std::optional<httpJackpots> game_jackpots;
  std::optional<JackpotData> vip_jackpots;
  std::optional<httpInfo> info;
  std::optional<httpGameList> games_list;
  std::optional<BundleMap> bundles;
  std::optional<platform::OrderedMap<platform::Json>> flags;
  std::shared_ptr<PlayerBonusData> player_bonus;
  std::shared_ptr<DailyBonusData> player_loyalty_bonus;
  std::shared_ptr<MiniGameBonusData> mini_bonus;
  std::shared_ptr<JackpotZoneData> jackpot_zone;
  std::shared_ptr<DailyWheelData> daily_wheel;
  std::optional<LowCoinsPopupData> low_coins_popup;
  OptText notifications_enabled;

  bool IsOk() const { return status && *status == "ok"; }

  template <class F>
  void Fields(F&& f) {
    f("UTC", UTC);
    f("time", time);
    f("player_id", player_id);
    f("status", status);
    f("status_reason", status_reason);
    f("request_id", request_id);
    f("next_request_id", next_request_id);
    f("stats", stats);
    f("bonuses", bonuses);
    f("player_messages", player_messages);
    f("system_messages", system_messages);
    f("game_events", game_events);
    f("game_jackpots", game_jackpots);
    f("vip_jackpots", vip_jackpots);
    f("info", info);
    f("games_list", games_list);
    f("bundles", bundles);
    f("flags", flags);
    f("player_bonus", player_bonus);
    f("player_loyalty_bonus", player_loyalty_bonus);
    f("mini_bonus", mini_bonus);
    f("jackpot_zone", jackpot_zone);
    f("daily_wheel", daily_wheel);
    f("low_coins_popup", low_coins_popup);
    f("notifications_enabled", notifications_enabled);
  }
};

struct httpResponseBase {
  httpMeta meta;
  template <class F>
  void Fields(F&& f) {
    f("meta", meta);
  }
};

/// T: the endpoint's data record; null when the answer has no "data".
template <class T>
struct httpResponse : httpResponseBase {
  using DataType = T;
  std::optional<T> data;
  template <class F>
  void Fields(F&& f) {
    httpResponseBase::Fields(f);
    f("data", data);
  }
};

}  // namespace HVEngine::Network

namespace platform {
/// Records held by shared pointer (the observable bonus records): null reads as null.
template <class T>
struct JsonCodec<std::shared_ptr<T>> {
  static bool Read(const Json& j, std::shared_ptr<T>& out, JsonError& err) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    auto v = std::make_shared<T>();
    if (!ReadJson(j, *v, err)) return false;
    out = std::move(v);
    return true;
  }
  static void Write(Json& j, const std::shared_ptr<T>& v) {
    if (v)
      WriteJson(j, *v);
    else
      j = nullptr;
  }
};
}  // namespace platform
