#pragma once
// Answer records of the game-server calls: session, spin, matches, feature,
// gamble, awards, paytable, reel strips and daily wheel. Each is the "data"
// block of an answer envelope (or a part of it); member names on the wire are
// the field names. An absent member leaves the field null, 0 or false. Many
// numbers travel as texts and are parsed where they are read, always with "."
// decimals. Money is in coins, double precision.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/Json.h"

namespace HVEngine::Network {

using OptText = std::optional<std::string>;

/// Feature state, every member the server sent: "feature_id", "spins_left",
/// "spins_done", "start_reels", "start_stops", "paytable_and_feature_win" and
/// whatever a game reads of its own.
using SSFeatureData = platform::OrderedMap<platform::Json>;

/// A paytable as the server sends it.
using PaytableContent = platform::OrderedMap<std::string>;

struct ServerPaylineData {
  OptText name;
  OptText value;
  template <class F>
  void Fields(F&& f) {
    f("name", name);
    f("value", value);
  }
};

/// The session's payline set, keyed by payline.
using ServerPaylinesData = platform::OrderedMap<ServerPaylineData>;

/// An open double-up gamble.
struct SSGambleData {
  OptText spin_id;                  ///< the spin whose win is open to the gamble
  double gamble_balance = 0;        ///< coins at stake
  std::int32_t gamble_started = 0;  ///< 1 once the player had started gambling this win
  std::optional<platform::OrderedMap<std::string>> gamble_history;
  OptText gamble_card;
  bool finished = false;
  template <class F>
  void Fields(F&& f) {
    f("spin_id", spin_id);
    f("gamble_balance", gamble_balance);
    f("gamble_started", gamble_started);
    f("gamble_history", gamble_history);
    f("gamble_card", gamble_card);
    f("finished", finished);
  }
};

struct SSMatchData {
  /// One match: "match_mask", "coins", "extra_spins" as texts.
  struct SSMatchInfo : platform::OrderedMap<std::string> {
    /// Null when the entry has no "match_mask" (the server's data is wrong).
    OptText match_mask() const;
    /// Coins of the match; 0 when missing or not a number.
    double coins() const;
    /// Extra free games; 0 when missing or not an integer.
    std::int32_t extra_spins() const;
  };

  OptText symbols;
  OptText symbols_location;
  std::optional<platform::OrderedMap<SSMatchInfo>> matches;
  template <class F>
  void Fields(F&& f) {
    f("symbols", symbols);
    f("symbols_location", symbols_location);
    f("matches", matches);
  }
};

/// One entry per winning payline or scatter group.
using SSMatchDataList = platform::OrderedMap<SSMatchData>;

struct SSMatchDataSet {
  std::optional<SSMatchDataList> scatters;
  std::optional<SSMatchDataList> paylines;
  template <class F>
  void Fields(F&& f) {
    f("scatters", scatters);
    f("paylines", paylines);
  }
};

// ---- game session ----------------------------------------------------------

struct SSSessionData {
  OptText game_session_id;  ///< sent back by every later call of the game
  OptText reels;
  OptText start_stops;      ///< comma list, one stop per reel
  OptText start_reels;      ///< comma list, one strip id per reel
  OptText line_bet;         ///< decimal text, coins
  OptText valid_line_bets;  ///< comma list of line bets
  std::optional<SSFeatureData> unfinished_feature;
  std::optional<SSGambleData> unfinished_gamble;
  std::optional<ServerPaylinesData> paylines;
  template <class F>
  void Fields(F&& f) {
    f("game_session_id", game_session_id);
    f("reels", reels);
    f("start_stops", start_stops);
    f("start_reels", start_reels);
    f("line_bet", line_bet);
    f("valid_line_bets", valid_line_bets);
    f("unfinished_feature", unfinished_feature);
    f("unfinished_gamble", unfinished_gamble);
    f("paylines", paylines);
  }
};

template <class T>
struct SSSessionResponse {
  std::optional<T> res;
  const std::optional<T>& Res() const { return res; }
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The standard session starter's answer type (nested in the game network base).
using BaseSessionResponse = SSSessionResponse<SSSessionData>;

// ---- spins -----------------------------------------------------------------

struct SSSpinResponse {
  struct SSSpinData {
    OptText stop_stops;  ///< comma list, one stop per reel after this spin
    OptText stop_reels;  ///< comma list, one strip id per reel
    OptText spin_id;
    OptText valid_line_bets;  ///< empty or null leaves the bet ladder alone
    double paytable_win = 0;  ///< coins this spin won
    std::optional<SSMatchDataSet> matches;
    std::optional<SSFeatureData> feature;
    std::optional<SSGambleData> unfinished_gamble;
    template <class F>
    void Fields(F&& f) {
      f("stop_stops", stop_stops);
      f("stop_reels", stop_reels);
      f("spin_id", spin_id);
      f("valid_line_bets", valid_line_bets);
      f("paytable_win", paytable_win);
      f("matches", matches);
      f("feature", feature);
      f("unfinished_gamble", unfinished_gamble);
    }
  };

  /// The keys a game module's feature answer adds beside the spin fields, in
  /// the module's own record. They travel inside the answer, so every copy the
  /// spin cycle makes keeps them; only the module's wrapper fills them, so a
  /// plain answer carries none and a post without an answer leaves none behind.
  struct AddedKeys {
    virtual ~AddedKeys() = default;
  };

  std::optional<SSSpinData> res;
  /// Null unless a module wrapped this answer; not read from the wire.
  std::shared_ptr<const AddedKeys> added;

  /// The module's added keys when this answer is its wrapped answer (of record T); null otherwise.
  template <class T>
  const T* Added() const {
    return dynamic_cast<const T*>(added.get());
  }
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// One outcome per reelset, keyed "0", "1", ... (nested in the multi-reelset network).
struct SSMultiReelsetResponse {
  std::optional<platform::OrderedMap<SSSpinResponse::SSSpinData>> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

// ---- gamble ----------------------------------------------------------------

struct GambleResponseSS {
  struct GambleData {
    OptText win;  ///< coins won by this turn, as text
    OptText winner;
    OptText gamble_balance;
    OptText server_choice;
    OptText gamble_card;
    std::optional<platform::OrderedMap<std::string>> gamble_history;
    bool finished = false;
    template <class F>
    void Fields(F&& f) {
      f("win", win);
      f("winner", winner);
      f("gamble_balance", gamble_balance);
      f("server_choice", server_choice);
      f("gamble_card", gamble_card);
      f("gamble_history", gamble_history);
      f("finished", finished);
    }
  };

  std::optional<GambleData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

// ---- awards ----------------------------------------------------------------

/// One award of the awards list (nested in the award list class).
struct AwardInfoSS {
  OptText type;
  OptText name;
  OptText game_name;  ///< the award's id
  double coins = 0;
  bool won = false;
  std::int64_t won_time = 0;  ///< microseconds since 1970-01-01 UTC
  template <class F>
  void Fields(F&& f) {
    f("type", type);
    f("name", name);
    f("game_name", game_name);
    f("coins", coins);
    f("won", won);
    f("won_time", won_time);
  }
};

using AwardsDataSS = platform::OrderedMap<AwardInfoSS>;

struct AwardsResponseSS {
  std::optional<AwardsDataSS> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The JSON in the data text of an "award" game event (nested in the game network base).
struct AwardEvent {
  OptText type;
  OptText name;
  OptText game_name;  ///< the award's id
  double coins = 0;
  template <class F>
  void Fields(F&& f) {
    f("type", type);
    f("name", name);
    f("game_name", game_name);
    f("coins", coins);
  }
};

// ---- paytables -------------------------------------------------------------

struct PaytableResponse {
  std::optional<PaytableContent> paytable;
  template <class F>
  void Fields(F&& f) {
    f("paytable", paytable);
  }
};

/// The paytable answer of feature networks (nested there).
struct FTPaytableResponse {
  struct PaytableData {
    std::optional<PaytableContent> game_paytable;
    std::optional<PaytableContent> feature_paytable;
    template <class F>
    void Fields(F&& f) {
      f("game_paytable", game_paytable);
      f("feature_paytable", feature_paytable);
    }
  };

  std::optional<PaytableData> paytable;
  template <class F>
  void Fields(F&& f) {
    f("paytable", paytable);
  }
};

// ---- reel strips and daily wheel -------------------------------------------

/// One strip of "a/get_reels.php" (not the reel model's ReelData).
struct ReelData {
  OptText Reel_ID;
  OptText Reel;  ///< comma list of symbol names, top to bottom
  template <class F>
  void Fields(F&& f) {
    f("Reel_ID", Reel_ID);
    f("Reel", Reel);
  }
};

struct ReelsResponse {
  std::optional<platform::OrderedMap<ReelData>> reels;
  template <class F>
  void Fields(F&& f) {
    f("reels", reels);
  }
};

struct DailyWheelResponseData {
  OptText coins;
  OptText base_coins;
  OptText multiplier;
  OptText multipliers_each;
  OptText coin_values;
  OptText daily_extra_spins_values;
  std::int32_t consecutive = 0;
  std::int32_t daily_extra_spins = 0;
  template <class F>
  void Fields(F&& f) {
    f("coins", coins);
    f("base_coins", base_coins);
    f("multiplier", multiplier);
    f("multipliers_each", multipliers_each);
    f("coin_values", coin_values);
    f("daily_extra_spins_values", daily_extra_spins_values);
    f("consecutive", consecutive);
    f("daily_extra_spins", daily_extra_spins);
  }
};

struct DailyWheelResponse {
  std::optional<DailyWheelResponseData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

}  // namespace HVEngine::Network

namespace platform {
/// A match entry reads and writes as the plain text map it is.
template <>
struct JsonCodec<HVEngine::Network::SSMatchData::SSMatchInfo> {
  using Base = JsonCodec<OrderedMap<std::string>>;
  static bool Read(const Json& j, HVEngine::Network::SSMatchData::SSMatchInfo& out, JsonError& err) {
    return Base::Read(j, out, err);
  }
  static void Write(Json& j, const HVEngine::Network::SSMatchData::SSMatchInfo& v) { Base::Write(j, v); }
};
}  // namespace platform
