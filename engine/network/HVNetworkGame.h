#pragma once
// Level 3 of the network component chain: the life every scene's network
// component shares. At start it wires the rating prompt, runs the start hooks
// and logs the player in if needed; then, for as long as the scene lives, a
// heartbeat ("a/tick.php" after 3 s without a finished post) and a periodic
// refresh of the player's data (30 s after start, then 305 s after each);
// once per fixed step it lets queued server messages and game events show.
// It also holds the game session's statics and makes the game calls: spin,
// gamble turn and settlement, awards list, strip fetch, daily wheel. A game's
// calls find their paths through the game table by the active scene's name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVSharedMethods.h"
#include "engine/network/HVNetworkPlayer.h"
#include "engine/network/SSSpinResponse.h"
#include "engine/network/httpResponse.h"
#include "platform/core/Task.h"
#include "platform/net/Form.h"

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVEngine::Network {

class HVNetworkGame : public HVNetworkPlayer {
  HV_COMPONENT(HVNetworkGame, HVNetworkPlayer)

 public:
  static void Describe(platform::TypeBuilder<HVNetworkGame>& t) { t.Field("hasAwards", &HVNetworkGame::hasAwards); }

  // ---- game session statics (outlive scenes) --------------------------------
  static inline std::optional<std::string> sessionID;
  static inline std::optional<std::string> lastSpinStop;
  static inline std::optional<platform::OrderedMap<platform::Json>> unfinishedFeature;
  static inline std::optional<SSGambleData> unfinishedGambleSS;
  /// The last gamble turn's answer as the server sent it (what a turn's
  /// outcome can be checked against); none before a turn was answered.
  static inline std::optional<GambleResponseSS::GambleData> lastGambleTurn;
  static inline bool uniRateInitialised = false;
  /// A rating prompt is open; the gameplay sets it, the prompt's handlers clear it.
  static inline bool unirateDialogExists = false;

  /// Heartbeat period and the quiet time a tick waits for, in 100 ns ticks.
  static constexpr std::int64_t kTickQuietTicks = 30'000'000;
  static constexpr double kTickCheckSeconds = 3;
  static constexpr double kFirstRefreshSeconds = 30;
  static constexpr double kRefreshPauseSeconds = 300;
  static constexpr double kRefreshCheckSeconds = 5;
  /// Most seconds of unscaled engine time the heartbeat waits before logging
  /// in again while exchanges keep failing; the pause doubles from one beat.
  static constexpr double kMaxLoginPauseSeconds = 30;
  /// Logins the heartbeat made after an exchange had logged the player out, in this run.
  static inline int reloginCount = 0;
  /// Heartbeats sent, and answered with status "ok", in this run.
  static inline int ticksSent = 0;
  static inline int ticksAnswered = 0;

  /// Takes the player back to the lobby after a failed game call; a slot so
  /// tests can watch it without leaving the scene.
  static inline std::function<void()> loadLobby = &HVSharedMethods::LoadLobby;
  /// A lost game call's state is being taken back from the server; cleared
  /// when the next session start begins.
  static inline bool takingStateBack = false;
  /// Game calls whose state was taken back from the server, in this run.
  static inline int statesTakenBack = 0;

  /// The answer of a spin post, or none when the post failed.
  using SpinResult = std::function<void(std::optional<SSSpinResponse>)>;
  using SpinSuccess = std::function<void(Reelsets::Reelset*, std::vector<int>)>;

  // ---- instance -----------------------------------------------------------------
  /// Heartbeat and refresh may run: true at construction, false at creation,
  /// true once the start-up has logged in.
  bool canTick = true;
  /// Editor-set: the refresh fetches the game's awards list.
  bool hasAwards = false;
  bool gettingReelsData = false;
  /// Some strip of `ids` (comma list) would be fetched: not stored, or `force`. Allocates nothing.
  static bool StripsToFetch(std::string_view ids, bool force);

  bool IsInitializing() const { return isInitializing_; }
  void SetIsInitializing(bool value) { isInitializing_ = value; }

  // ---- virtual slots of this level, in slot order ----------------------------
  /// First step of the start-up; ends at once here.
  virtual platform::Task CustomInit();
  /// Game scenes post their spins and call result once, with the answer or
  /// none; here they end at once without calling back.
  virtual platform::Task PostSpinToServerSS(Form form, Reelsets::Reelset* reelset, SpinResult result);
  virtual platform::Task PostFeatureSpinToServerSS(Form form, Reelsets::Reelset* reelset, SpinResult result);
  virtual void ProcessSpinResponseSS(Reelsets::Reelset* reelset, const SSSpinResponse& result) {}
  /// Game-event handler of the scene's game; takes nothing here.
  virtual bool AwardHandler(const EventData& evt) { return false; }
  /// The spin request of one reelset: onSuccess(reelset, startup) once its
  /// outcome is on it and it may land. A failed spin (no session, a refusal,
  /// stops that do not fit the strips) drops the pending bet and win and
  /// takes the player back to the lobby; a spin whose answer was lost after
  /// it may have reached the server takes the game's state back instead
  /// (TakeBackGameState). onFailure is called only without a session.
  virtual platform::Task GetSpinDataSS(Reelsets::Reelset* reelset, std::vector<int> startup, SpinSuccess onSuccess,
                                       TextCallback onFailure);
  /// Fills the award list of the game being played.
  virtual platform::Task GetAwardsListSS();
  /// Null when the processed answer may land on the reelset, else why not; the
  /// game network base checks the stops against the strips, nothing here.
  virtual std::optional<std::string> CheckSpinOutcome(Reelsets::Reelset* reelset, const SSSpinResponse& answer) {
    return std::nullopt;
  }
  /// Run at the component's start before the start-up task; nothing here.
  virtual void CustomStart() {}

  /// The awards list when `hasAwards`, then the player loading (the purchase
  /// level puts the product list before both).
  platform::Task RetrieveUserData() override;

  // ---- start-up, heartbeat, refresh ------------------------------------------
  platform::Task Initialize();
  platform::Task NetworkTick();
  platform::Task UserRefresh(bool instantRefresh);

  // ---- game calls --------------------------------------------------------------
  /// The path of a request type for the game of the active scene; empty when
  /// the scene has no row or the row does not serve the type.
  static std::string GetGameURL(std::string_view type);
  /// One gamble turn on the win open to the gamble (bet in coins).
  platform::Task GambleWinSS(double bet, std::string type, std::string playerChoice, std::function<void()> onSuccess,
                             TextCallback onFailure);
  /// Settles the win open to the gamble. The mark is cleared when the server
  /// took it and kept otherwise; onDone(settled) runs at the end, also when
  /// the task is stopped (false then). Nothing open counts as settled.
  platform::Task GambleFinishSS(std::function<void(bool)> onDone = nullptr);
  /// Stores the strips of a comma list of strip ids under "reel" + id, only
  /// those not stored yet unless force; one fetch at a time per component.
  platform::Task GetReelsData(std::string ids, bool force, std::function<void()> onSuccess, TextCallback onFailure);
  platform::Task DailyWheel(std::function<void(DailyWheelResponseData)> onSuccess, std::function<void()> onFailure);
  platform::Task DailyWheelInfo(std::function<void(DailyWheelResponseData)> onSuccess, std::function<void()> onFailure);
  /// "###########0.00": no grouping, two decimals, "." whatever the locale.
  static std::string FormatBet(double coins);

  static void ResetSession() { sessionID.reset(); }

  // ---- lost game calls -------------------------------------------------------------
  /// A game call of type `type` ("spin", "feature_spin", "gamble_spin",
  /// "feature_choose") through TalkToServerOnce: posted once; when its answer
  /// is lost after it may have reached the server, the game's state is taken
  /// back instead (TakeBackGameState) and no callback runs.
  template <class T>
  platform::Task GameCall(std::string type, Form form, std::string errorMsg, std::function<void(T)> result,
                          TextCallback onFailure, std::function<void()> beforeStats);
  /// After a lost game call (`path`): the pending bet and win are dropped and
  /// the game is entered again (reloadGame), so that its session start
  /// reports what the server holds (the balance, where the reels stand, an
  /// open feature or gamble) and the scene shows it. Once per loss: the
  /// spins of every reelset that shared the lost post end quietly.
  static void TakeBackGameState(const std::string& path);
  /// The game of the active scene entered again through its loader scene, as
  /// a lobby tile enters it; outside a game, the lobby.
  static void ReloadGame();
  /// Enters the game again after a lost call (ReloadGame); a slot so tests can watch it.
  static inline std::function<void()> reloadGame = &ReloadGame;
  /// Offline bookkeeping: only when the scene is not online.
  void UpdateBalance(double value);

  static void InitUniRate();
  static void OnUserAttemptToRate();
  static void OnUserDeclinedToRate();
  static void OnUserWantReminder();
  static void OnDetectAppUpdated();

  HV_STATICS(HVNetworkGame);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  /// The failed-post path of a spin: pending bet and win dropped, the
  /// balance shown again, the player back to the lobby.
  static void FailSpin();
  platform::Task WheelCall(std::string path, bool complete, std::function<void(DailyWheelResponseData)> onSuccess,
                           std::function<void()> onFailure);

  bool isInitializing_ = true;
  /// The spin post's form and analytics item name, storage kept between spins.
  Form spinForm_;
  std::string spinItem_;
};

template <class T>
platform::Task HVNetworkGame::GameCall(std::string type, Form form, std::string errorMsg,
                                       std::function<void(T)> result, TextCallback onFailure,
                                       std::function<void()> beforeStats) {
  const std::string path = GetGameURL(type);
  std::function<void()> lost = [path] { TakeBackGameState(path); };
  co_await TalkToServerOnce<T>(path, std::move(form), std::move(errorMsg), std::move(result), nullptr,
                               std::move(onFailure), std::move(beforeStats), std::move(lost));
}

}  // namespace HVEngine::Network
