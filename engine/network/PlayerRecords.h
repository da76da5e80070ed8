#pragma once
// The data records of the player-service, weekly-race and bonus answers, and
// the rows the person lists hold. Texts stay texts even when the server sends
// numbers; a member the answer lacks keeps its default. Blocks whose absence
// means something to the caller (a map that counts as empty, a race block,
// a bonus) are optional.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/HVBundleLoader.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

// ---- person rows ----------------------------------------------------------------

/// One listed person; every property a text, empty until set. Polymorphic,
/// so that a row handed a person can tell a record that carries more.
class PersonInfo {
 public:
  PersonInfo() = default;
  PersonInfo(const PersonInfo&) = default;
  PersonInfo(PersonInfo&&) = default;
  PersonInfo& operator=(const PersonInfo&) = default;
  PersonInfo& operator=(PersonInfo&&) = default;
  virtual ~PersonInfo() = default;

  const std::string& PlayerId() const { return playerId_; }
  void SetPlayerId(std::string v) { playerId_ = std::move(v); }
  const std::string& Coins() const { return coins_; }
  void SetCoins(std::string v) { coins_ = std::move(v); }
  const std::string& Total_Wins() const { return totalWins_; }
  void SetTotal_Wins(std::string v) { totalWins_ = std::move(v); }
  const std::string& FBbId() const { return fbId_; }
  void SetFBbId(std::string v) { fbId_ = std::move(v); }
  const std::string& Name() const { return name_; }
  void SetName(std::string v) { name_ = std::move(v); }
  const std::string& Level() const { return level_; }
  void SetLevel(std::string v) { level_ = std::move(v); }

 private:
  std::string playerId_, coins_, totalWins_, fbId_, name_, level_;
};

/// A weekly-race ranking row.
class HVWeeklyRacePersonInfo : public PersonInfo {
 public:
  std::string prevPlace;  ///< the row's previous place
};

// ---- friends and lists -----------------------------------------------------------

struct FriendInfo {
  std::string Friend_Player_ID;
  std::string Status;
  std::int64_t Last_Active_Time = 0;  ///< server time, microseconds
  std::string Name;
  template <class F>
  void Fields(F&& f) {
    f("Friend_Player_ID", Friend_Player_ID);
    f("Status", Status);
    f("Last_Active_Time", Last_Active_Time);
    f("Name", Name);
  }
};

struct FacebookFriendInfo {
  std::string Player_ID;  ///< the game's player id
  std::string ID;         ///< social-network user id
  std::string FB_Name;
  std::string URL;  ///< picture address
  std::int64_t Last_Active_Time = 0;
  std::string Coins, Total_Wins, Level_Value;
  template <class F>
  void Fields(F&& f) {
    f("Player_ID", Player_ID);
    f("ID", ID);
    f("FB_Name", FB_Name);
    f("URL", URL);
    f("Last_Active_Time", Last_Active_Time);
    f("Coins", Coins);
    f("Total_Wins", Total_Wins);
    f("Level_Value", Level_Value);
  }
};

using FriendMap = platform::OrderedMap<FriendInfo>;
using FacebookFriendMap = platform::OrderedMap<FacebookFriendInfo>;

/// "a/my_friends.php"
struct FriendResponse {
  std::optional<FriendMap> friends;  ///< the list is filled only when present
  std::optional<FriendMap> game_friends;
  std::optional<FriendMap> game_friends_waiting_on_me;
  std::optional<FriendMap> game_friends_waiting_on_them;
  std::optional<FacebookFriendMap> facebook_friends_not_in_game;
  std::optional<FacebookFriendMap> facebook_friends_in_game;  ///< the rows of the friends list
  template <class F>
  void Fields(F&& f) {
    f("friends", friends);
    f("game_friends", game_friends);
    f("game_friends_waiting_on_me", game_friends_waiting_on_me);
    f("game_friends_waiting_on_them", game_friends_waiting_on_them);
    f("facebook_friends_not_in_game", facebook_friends_not_in_game);
    f("facebook_friends_in_game", facebook_friends_in_game);
  }
};

/// "a/get_totalwins_leaderboard.php"
struct TopPlayersResponse {
  struct TopPlayerInfo {
    std::string Player_ID, Coins, Total_Wins, FB_ID, Name, Level_Value;
    template <class F>
    void Fields(F&& f) {
      f("Player_ID", Player_ID);
      f("Coins", Coins);
      f("Total_Wins", Total_Wins);
      f("FB_ID", FB_ID);
      f("Name", Name);
      f("Level_Value", Level_Value);
    }
  };
  std::optional<platform::OrderedMap<TopPlayerInfo>> leaderboard;
  template <class F>
  void Fields(F&& f) {
    f("leaderboard", leaderboard);
  }
};

/// "a/get_player_gift_recipients.php"
struct GiftListResponse {
  std::optional<FacebookFriendMap> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// "a/fb_invitable_friends.php"
struct InvitableFriendResponse {
  struct InvitableFriendInfo {
    std::string id;  ///< social-network user id
    std::string name;
    std::string url;  ///< picture address
    template <class F>
    void Fields(F&& f) {
      f("id", id);
      f("name", name);
      f("url", url);
    }
  };
  std::optional<platform::OrderedMap<InvitableFriendInfo>> invitable_friends;
  template <class F>
  void Fields(F&& f) {
    f("invitable_friends", invitable_friends);
  }
};

// ---- inbox, profile, level benefits ----------------------------------------------------

/// "a/get_player_inbox_messages.php", read and delete alike.
struct InboxResponse {
  struct InboxInfo {
    std::string ID;  ///< sent back to delete or claim the message
    std::string Created_Time;
    std::string Expiry_Time;
    std::string Subject;  ///< "Weekly Race", "New Unlocks", "Player Coins Gift", "Notify Player"...
    std::int32_t Priority = 0;
    std::string Message;  ///< plain text, a game key, or a JSON object, by subject
    float Coins = 0;      ///< coins of a gift
    std::string Feature;
    std::int32_t From_Player_ID = 0;
    std::string From_Name;
    std::string From_FB_ID;
    template <class F>
    void Fields(F&& f) {
      f("ID", ID);
      f("Created_Time", Created_Time);
      f("Expiry_Time", Expiry_Time);
      f("Subject", Subject);
      f("Priority", Priority);
      f("Message", Message);
      f("Coins", Coins);
      f("Feature", Feature);
      f("From_Player_ID", From_Player_ID);
      f("From_Name", From_Name);
      f("From_FB_ID", From_FB_ID);
    }
  };
  std::optional<platform::OrderedMap<InboxInfo>> player_inbox_messages;
  template <class F>
  void Fields(F&& f) {
    f("player_inbox_messages", player_inbox_messages);
  }
};

using InboxMap = platform::OrderedMap<InboxResponse::InboxInfo>;

struct PlayerInfoData {
  std::string Name_Public;  ///< shown when First_Name is empty
  std::string First_Name, Last_Name;
  std::string FB_ID;
  std::int64_t Joined_Time = 0;       ///< server time
  std::int64_t Last_Active_Time = 0;  ///< server time
  std::int64_t User_Points = 0;
  std::int32_t Total_Spins = 0;
  std::int64_t Points_To_Advance = 0;  ///< points at which the next level starts
  std::int64_t Starting_Points = 0;    ///< points at which the current level started
  std::string Level_Label, Next_Label;
  double Coins = 0;
  std::int32_t Red_Gems = 0;
  std::string Game_ID, Game_Name, Last_Played, Last_Played_Time;
  std::string Friends;             ///< friend count
  std::string Favorite_Game_Name;  ///< "null" means none
  float Top_Win = 0;
  float Total_Wins = 0;
  template <class F>
  void Fields(F&& f) {
    f("Name_Public", Name_Public);
    f("First_Name", First_Name);
    f("Last_Name", Last_Name);
    f("FB_ID", FB_ID);
    f("Joined_Time", Joined_Time);
    f("Last_Active_Time", Last_Active_Time);
    f("User_Points", User_Points);
    f("Total_Spins", Total_Spins);
    f("Points_To_Advance", Points_To_Advance);
    f("Starting_Points", Starting_Points);
    f("Level_Label", Level_Label);
    f("Next_Label", Next_Label);
    f("Coins", Coins);
    f("Red_Gems", Red_Gems);
    f("Game_ID", Game_ID);
    f("Game_Name", Game_Name);
    f("Last_Played", Last_Played);
    f("Last_Played_Time", Last_Played_Time);
    f("Friends", Friends);
    f("Favorite_Game_Name", Favorite_Game_Name);
    f("Top_Win", Top_Win);
    f("Total_Wins", Total_Wins);
  }
};

/// "a/get_player_info.php"
struct PlayerInfoResponse {
  PlayerInfoData player_info;
  template <class F>
  void Fields(F&& f) {
    f("player_info", player_info);
  }
};

/// "a/get_level_benefits.php"
struct LevelResponse {
  struct LevelInfo {
    std::string Points_Per_Dollar_Spent;  ///< a multiplier
    std::string Coins_Gift_Bonus;         ///< a fraction: 0.1 for 10 %
    std::string Features_Bonus;
    std::string Prizes_Bonus;  ///< a percentage
    template <class F>
    void Fields(F&& f) {
      f("Points_Per_Dollar_Spent", Points_Per_Dollar_Spent);
      f("Coins_Gift_Bonus", Coins_Gift_Bonus);
      f("Features_Bonus", Features_Bonus);
      f("Prizes_Bonus", Prizes_Bonus);
    }
  };
  std::optional<platform::OrderedMap<LevelInfo>> level_benefits;
  template <class F>
  void Fields(F&& f) {
    f("level_benefits", level_benefits);
  }
};

using LevelMap = platform::OrderedMap<LevelResponse::LevelInfo>;

// ---- weekly race ------------------------------------------------------------------------

/// "a/enter_weekly_race.php"
struct WeeklyRaceEnterResponse {
  struct WREntered {
    bool entered = false;  ///< just entered into a new race
    template <class F>
    void Fields(F&& f) {
      f("entered", entered);
    }
  };
  struct WRResult {
    bool winner = false;  ///< won a prize in the race that ended
    std::int32_t player_place = 0;
    double coins = 0;  ///< the prize
    template <class F>
    void Fields(F&& f) {
      f("winner", winner);
      f("player_place", player_place);
      f("coins", coins);
    }
  };
  struct WRData {
    std::int64_t time_start = 0;  ///< server time
    std::int64_t time_end = 0;    ///< server time
    template <class F>
    void Fields(F&& f) {
      f("time_start", time_start);
      f("time_end", time_end);
    }
  };
  std::optional<WREntered> weekly_race_entered;
  std::optional<WRResult> weekly_race_results;
  std::optional<WRData> race_data;
  template <class F>
  void Fields(F&& f) {
    f("weekly_race_entered", weekly_race_entered);
    f("weekly_race_results", weekly_race_results);
    f("race_data", race_data);
  }
};

/// "a/get_weekly_race.php"
struct WeeklyRaceResponse {
  struct WRPlayer {
    std::string Player_ID, Coins, Previous_Place, Total_Wins, FB_ID, Name, Level_Value;
    template <class F>
    void Fields(F&& f) {
      f("Player_ID", Player_ID);
      f("Coins", Coins);
      f("Previous_Place", Previous_Place);
      f("Total_Wins", Total_Wins);
      f("FB_ID", FB_ID);
      f("Name", Name);
      f("Level_Value", Level_Value);
    }
  };
  struct WRInfo {
    std::uint32_t winners_number = 0;  ///< prize places
    std::string total_pot;
    std::int64_t time_started = 0;  ///< server time
    std::int64_t time_end = 0;      ///< server time
    std::int32_t player_place = 0;
    std::string player_previous_place;
    std::string player_total_wins;
    std::optional<platform::OrderedMap<WRPlayer>> player_rows;  ///< in ranking order
    template <class F>
    void Fields(F&& f) {
      f("winners_number", winners_number);
      f("total_pot", total_pot);
      f("time_started", time_started);
      f("time_end", time_end);
      f("player_place", player_place);
      f("player_previous_place", player_previous_place);
      f("player_total_wins", player_total_wins);
      f("player_rows", player_rows);
    }
  };
  std::optional<WRInfo> weekly_race;
  template <class F>
  void Fields(F&& f) {
    f("weekly_race", weekly_race);
  }
};

/// "a/get_weekly_race_player_place.php"
struct WeeklyRacePlayerResponse {
  struct PlaceData {
    std::int32_t place = 0;
    std::int64_t time_end = 0;  ///< server time
    template <class F>
    void Fields(F&& f) {
      f("place", place);
      f("time_end", time_end);
    }
  };
  std::optional<PlaceData> weekly_race;
  template <class F>
  void Fields(F&& f) {
    f("weekly_race", weekly_race);
  }
};

// ---- bonus claims ------------------------------------------------------------------------

struct MiniGameResponseData {
  std::int32_t multiplier = 0;
  std::int32_t outcome = 0;
  std::int32_t total = 0;
  template <class F>
  void Fields(F&& f) {
    f("multiplier", multiplier);
    f("outcome", outcome);
    f("total", total);
  }
};

/// "a/claim_mini_bonus.php"
struct MiniGameResponse {
  std::optional<MiniGameResponseData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// "a/claim_player_incremental_bonus.php"
struct DailyBonusResponse {
  std::optional<MiniGameResponseData> bonus;
  template <class F>
  void Fields(F&& f) {
    f("bonus", bonus);
  }
};

/// No fields: the campaign claim answers an empty object.
struct GenericBonusResponseData {
  template <class F>
  void Fields(F&&) {}
};

/// "a/claim_campaign_bonus.php"
struct GenericBonusResponse {
  std::optional<GenericBonusResponseData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// "a/claim_penny_pot_bonus.php"
struct BonusPotResponse {
  struct BonusPotInfo {
    double coins = 0;  ///< paid out of the pot
    template <class F>
    void Fields(F&& f) {
      f("coins", coins);
    }
  };
  std::optional<BonusPotInfo> bonus;
  template <class F>
  void Fields(F&& f) {
    f("bonus", bonus);
  }
};

/// "/a/claim_mystery_box_bonus.php"
struct MysteryBoxResponse {
  struct MysteryBoxInfo {
    std::string bonus_type;  ///< "coins" shows a coin amount
    double coins = 0;
    template <class F>
    void Fields(F&& f) {
      f("bonus_type", bonus_type);
      f("coins", coins);
    }
  };
  std::optional<MysteryBoxInfo> bonus;
  template <class F>
  void Fields(F&& f) {
    f("bonus", bonus);
  }
};

// ---- bundle catalogue -----------------------------------------------------------------

using BundleResponseData = platform::OrderedMap<BundleData>;

/// "a/get_game_bundles.php"
struct BundleResponse {
  std::optional<BundleResponseData> bundles;
  template <class F>
  void Fields(F&& f) {
    f("bundles", bundles);
  }
};

}  // namespace HVEngine::Network
