#pragma once
// The session's global state as statics: the player, the money, the spin
// under way, the bonus records, the weekly race and the scene flow. Every
// component derives from this class, so all of them read and write these
// fields unqualified. Filled mostly from the meta block of server answers and
// by the spin cycle; the scene switch resets a fixed subset.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/HVSharedValue.h"
#include "platform/core/Component.h"
#include "platform/data/Json.h"

namespace platform {
class Texture;
}
namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine {

/// Provider of a game's reelsets, bound to the gameplay controller of the scene.
using FetchReelsets = std::function<std::vector<Reelsets::Reelset*>()>;

/// The accruing bonus ("player_bonus").
struct PlayerBonusData {
  bool ready = false;
  float balance = 0;   ///< coins accrued so far
  float max = 0;       ///< coins it accrues to at most
  float per_hour = 0;  ///< coins per hour
  template <class F>
  void Fields(F&& f) {
    f("ready", ready);
    f("balance", balance);
    f("max", max);
    f("per_hour", per_hour);
  }
};

/// The daily loyalty bonus ("player_loyalty_bonus").
struct DailyBonusData {
  bool ready = false;
  std::int64_t ready_time = 0;  ///< microseconds since 1970-01-01 UTC
  std::optional<std::string> multiplier;
  int days_consecutive = 0;
  platform::OrderedMap<std::string> coins;        ///< by day
  platform::OrderedMap<std::string> multipliers;  ///< by day
  template <class F>
  void Fields(F&& f) {
    f("ready", ready);
    f("ready_time", ready_time);
    f("multiplier", multiplier);
    f("days_consecutive", days_consecutive);
    f("coins", coins);
    f("multipliers", multipliers);
  }
};

/// The mini bonus ("mini_bonus").
struct MiniGameBonusData {
  bool ready = false;
  std::int64_t ready_time = 0;  ///< microseconds since 1970-01-01 UTC
  int multiplier = 0;
  platform::OrderedMap<platform::Json> games;  ///< per game, as the server sends it
  template <class F>
  void Fields(F&& f) {
    f("ready", ready);
    f("ready_time", ready_time);
    f("multiplier", multiplier);
    f("games", games);
  }
};

/// The jackpot zone ("jackpot_zone").
struct JackpotZoneData {
  float balance = 0;
  std::int64_t time_left = 0;  ///< as the server sends it
  template <class F>
  void Fields(F&& f) {
    f("balance", balance);
    f("time_left", time_left);
  }
};

/// The daily wheel ("daily_wheel").
struct DailyWheelData {
  bool ready = false;
  std::int64_t ready_time = 0;  ///< microseconds since 1970-01-01 UTC
  int extra_spins = 0;          ///< bought spins still available
  template <class F>
  void Fields(F&& f) {
    f("ready", ready);
    f("ready_time", ready_time);
    f("extra_spins", extra_spins);
  }
};

class HVSharedData : public platform::Component {
  HV_COMPONENT(HVSharedData, platform::Component)

 public:
  /// The smallest positive float (bit pattern 1): the tolerance of FormatExtensions::Equal.
  static constexpr float EPSILON = std::numeric_limits<float>::denorm_min();

  // Player.
  static inline HVSharedString currentPlayerID{};  ///< "player_id" of the meta block; null before
  static inline HVSharedString currentPlayerName{std::string()};
  static inline HVSharedString fullPlayerName{std::string()};
  static inline HVSharedString currentLevel{std::string()};
  static inline HVSharedString nextLevel{std::string()};  ///< empty at the top level
  static inline HVSharedLong currentPoints{0};            ///< points within the current level
  static inline HVSharedLong pointsNeeded{0};             ///< points the current level spans
  static inline int currentLevelID = 0;
  static inline int nextLevelID = 0;  ///< -1 at the top level
  static inline int totalSpins = 0;
  static inline int totalGameSpins = 0;  ///< since the app started
  static inline HVSharedString notificationFlags{std::string()};
  /// A trigger: notified by force, its value never changes.
  static inline HVSharedBool refreshPlayerInfo{false};

  // Account.
  static inline bool connectedToFB = false;
  static inline bool loggedInToFB = false;
  static inline bool connectedToApple = false;
  static inline bool newsletterActive = false;
  static inline std::optional<std::string> newsletterBonus;  ///< coins, as text
  static inline std::optional<std::string> fbConnectBonus;   ///< coins, as text

  // Money (coins).
  static inline HVSharedDouble playerBalance{0.0};
  static inline HVSharedDouble playerWin{0.0};
  static inline HVSharedFloat playerMaxBet{0.0f};
  /// The balance display jumps to the next change instead of counting.
  static inline bool instantBalance = true;
  static inline double pendingBet = 0;
  static inline double pendingWin = 0;
  static inline double pendingWinSS = 0;
  static inline HVSharedDouble lastTotalBet{0.0};

  // Spin.
  static inline int freeGames = 0;
  static inline std::optional<std::string> spinID;
  static inline std::optional<std::string> lastSpinType;  ///< "free" or "normal"
  static inline int lastSpinLines = 0;
  static inline int lastActivePaylines = 0;
  static inline float winMultiplier = 1;
  /// Reel strips are being fetched; the spin and gamble buttons wait.
  static inline HVSharedBool reelsPending{false};
  static inline std::optional<std::string> pendingReels;
  static inline std::optional<std::string> currentReels;
  static inline bool autoPlay = false;
  static inline HVSharedBool canGamble{false};
  static inline std::optional<std::string> nextGamble;
  static inline std::optional<std::string> finishPreviousSpinGamble;
  static inline FetchReelsets GetAllReelsets;
  static inline FetchReelsets GetAllActiveReelsets;

  // Bonus records; null when an answer lacked them.
  static inline HVSharedValue<std::shared_ptr<PlayerBonusData>> playerBonusData{std::make_shared<PlayerBonusData>()};
  static inline HVSharedValue<std::shared_ptr<DailyBonusData>> dailyBonusData{};
  static inline HVSharedValue<std::shared_ptr<MiniGameBonusData>> miniBonusData{std::make_shared<MiniGameBonusData>()};
  static inline HVSharedValue<std::shared_ptr<JackpotZoneData>> jackpotZoneData{std::make_shared<JackpotZoneData>()};
  static inline HVSharedValue<std::shared_ptr<DailyWheelData>> dailyWheelData{std::make_shared<DailyWheelData>()};

  // Weekly race (microseconds since 1970-01-01 UTC).
  static inline HVSharedLong WeeklyRaceStart{0};
  static inline HVSharedLong WeeklyRaceEnd{0};
  /// The largest int: not ranked.
  static inline HVSharedInt WeeklyRaceRank{std::numeric_limits<std::int32_t>::max()};

  // Scene flow and caches.
  static inline std::string LobbyScene = "Lobby";
  static inline int _mLobbySceneID = -1;
  /// The lobby's build index, looked up once.
  static int LobbySceneID();
  static inline std::string TargetScene = LobbyScene;
  static inline std::optional<std::string> TargetGameShortName;
  /// "lobby" or the key of the last game launched; sent with every post.
  static inline std::string CurrentClientState = "lobby";
  /// URLs of the in-game offers the last meta block listed.
  static inline std::unordered_map<std::string, bool> validGameOffers;
  /// Player pictures by player id.
  static inline std::unordered_map<std::string, platform::Handle<platform::Texture>> thumbnailCache;

  /// Every field above back to its initializer, callbacks dropped, none called.
  HV_STATICS(HVSharedData);
};

}  // namespace HVEngine
