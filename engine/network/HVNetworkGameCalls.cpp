// The game calls of HVNetworkGame: spin request, gamble turn and settlement,
// awards list, strip fetch and the daily wheel.
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/core/HVSharedMethods.h"
#include "engine/core/HVTrackEvent.h"
#include "engine/network/GameInfo.h"
#include "engine/network/GameplayPort.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/network/SpinReport.h"
#include "platform/core/Log.h"
#include "platform/data/CommaParts.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

using External::HVTrackEvent;

namespace {

constexpr const char* kNoSession = "There's no active session";

HVNetworkCore::Form NewForm() { return std::make_shared<platform::Form>(); }

void BackToLobby() {
  // A lost call's state is being taken back: the game is entered again instead.
  if (HVNetworkGame::takingStateBack) return;
  HVSharedData::TargetGameShortName.reset();
  if (HVNetworkGame::loadLobby) HVNetworkGame::loadLobby();
}

/// Lowers gettingReelsData when the fetch ends or its task is stopped.
struct ReelsFetchGuard {
  platform::Handle<HVNetworkGame> owner;
  ~ReelsFetchGuard() {
    if (HVNetworkGame* n = owner.Get()) n->gettingReelsData = false;
  }
};

/// Lowers the awards dialog's wait when the fetch ends or its task is stopped.
struct AwardsPendingGuard {
  ~AwardsPendingGuard() {
    if (gameplayPort.SetAwardsPending) gameplayPort.SetAwardsPending(false);
  }
};

}  // namespace

std::string HVNetworkGame::GetGameURL(std::string_view type) {
  const std::optional<std::string> key = GameInfo::GetGameShortName(HVSharedMethods::ActiveSceneName());
  if (!key) return {};
  return GameInfo::GetGameURL(*key, type).value_or(std::string());
}

std::string HVNetworkGame::FormatBet(double coins) {
  if (!std::isfinite(coins)) coins = 0;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, coins, std::chars_format::fixed, 2);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0.00");
}

void HVNetworkGame::TakeBackGameState(const std::string& path) {
  if (takingStateBack) return;
  takingStateBack = true;
  ++statesTakenBack;
  pendingBet = 0;
  pendingWin = 0;
  playerBalance.NotifyListeners();
  playerWin.NotifyListeners();
  platform::LogWarning("The game's state is taken back from the server after the lost answer of " + path);
  if (reloadGame) reloadGame();
}

void HVNetworkGame::ReloadGame() {
  const std::optional<std::string> key = GameInfo::GetGameShortName(HVSharedMethods::ActiveSceneName());
  const GameData* row = key && GameInfo::Data ? GameInfo::Data->get(*key) : nullptr;
  if (!row || !row->GameSessionSS) {
    HVSharedData::TargetGameShortName.reset();
    if (loadLobby) loadLobby();
    return;
  }
  // What a lobby tile does: a new session, whose answer is the server's state.
  HVSharedData::TargetGameShortName = *key;
  ResetSession();
  HVSharedMethods::LoadScene(row->GameName, *key);
}

void HVNetworkGame::FailSpin() {
  pendingBet = 0;
  pendingWin = 0;
  // Listeners work the shown balance out again; the values stay.
  playerBalance.NotifyListeners();
  playerWin.NotifyListeners();
  BackToLobby();
  reelsPending.SetValue(false);
}

// ---- spin ---------------------------------------------------------------------------

platform::Task HVNetworkGame::GetSpinDataSS(Reelsets::Reelset* reelset, std::vector<int> startup, SpinSuccess onSuccess,
                                            TextCallback onFailure) {
  if (!online) {
    if (onSuccess) onSuccess(reelset, startup);
    co_return;
  }
  if (!sessionID || sessionID->empty()) {
    platform::LogError(kNoSession);
    if (onFailure) onFailure("no active session");
    // Without this the reels would spin on with the bet pending.
    FailSpin();
    co_return;
  }
  const bool normal = lastSpinType && *lastSpinType == "normal";
  // The form and the item name are written into storage kept between spins,
  // so that once warm a spin allocates nothing of its own; a form still held
  // by the last post (a retry, another reelset's round) is left to it.
  if (!spinForm_ || spinForm_.use_count() > 1) spinForm_ = NewForm();
  Form form = spinForm_;
  form->Clear();
  form->Add("game_session_id", *sessionID);
  if (finishPreviousSpinGamble && normal) form->Add("finish_previous_spin_gamble", *finishPreviousSpinGamble);
  const std::optional<double> lineBet = gameplayPort.LineBet ? gameplayPort.LineBet() : std::nullopt;
  const std::string lineBetText = platform::FormatNumber(lineBet.value_or(0));
  form->Add("line_bet", lineBetText);
  std::string& item = spinItem_;
  item.assign(HVSharedMethods::ActiveSceneName());
  item += '_';
  item += lastSpinType.value_or(std::string());
  HVTrackEvent::TrackSpendCredits(item, lineBetText);
  reelsPending.SetValue(true);

  // The post is this task's child: the answer lives in this frame until it ends.
  std::optional<SSSpinResponse> answer;
  SpinResult keep = [slot = &answer](std::optional<SSSpinResponse> r) { *slot = std::move(r); };
  if (normal)
    co_await PostSpinToServerSS(form, reelset, keep);
  else
    co_await PostFeatureSpinToServerSS(form, reelset, keep);
  if (!answer || !answer->res) {
    if (answer) platform::LogError("Spin answer without a result");
    FailSpin();
    co_return;
  }
  HVTrackEvent::TrackEarnCredits(spinItem_, platform::FormatNumber(answer->res->paytable_win));
  SpinReport::Record(reelset, *answer);
  ProcessSpinResponseSS(reelset, *answer);
  if (pendingReels && StripsToFetch(*pendingReels, false)) {
    reelsPending.SetValue(true);
    co_await GetReelsData(*pendingReels, false, nullptr, nullptr);
  }
  // Landing on cells that do not exist would corrupt the reels; the spin fails instead.
  if (const std::optional<std::string> bad = CheckSpinOutcome(reelset, *answer)) {
    platform::LogError("Spin outcome refused: " + *bad);
    FailSpin();
    co_return;
  }
  if (onSuccess) onSuccess(reelset, std::move(startup));
  reelsPending.SetValue(false);
}

// ---- gamble -------------------------------------------------------------------------

platform::Task HVNetworkGame::GambleWinSS(double bet, std::string type, std::string playerChoice,
                                          std::function<void()> onSuccess, TextCallback onFailure) {
  if (!sessionID || sessionID->empty()) {
    platform::LogError(kNoSession);
    if (onFailure) onFailure("no active session");
    co_return;
  }
  if (!finishPreviousSpinGamble) {
    // A gamble screen waiting on this call would otherwise wait for ever.
    platform::LogWarning("No win is open to the gamble");
    if (onFailure) onFailure("no open gamble");
    co_return;
  }
  Form form = NewForm();
  form->Add("game_session_id", *sessionID);
  form->Add("spin_id", *finishPreviousSpinGamble);
  form->Add("bet", FormatBet(bet));
  form->Add("choice", playerChoice);
  form->Add("type", type);
  const std::string item = HVSharedMethods::ActiveSceneName() + "_gamble";
  HVTrackEvent::TrackSpendCredits(item, platform::FormatNumber(bet));
  auto answer = std::make_shared<std::optional<GambleResponseSS>>();
  std::function<void(GambleResponseSS)> keep = [answer](GambleResponseSS r) { *answer = std::move(r); };
  auto failed = std::make_shared<bool>(false);
  TextCallback fail = [failed, onFailure](std::string reason) {
    *failed = true;
    if (onFailure) onFailure(std::move(reason));
  };
  co_await GameCall<GambleResponseSS>("gamble_spin", form, "", keep, fail, nullptr);
  if (!*answer || !(*answer)->res) {
    // An "ok" answer without a result reached no callback yet.
    if (*answer && !*failed && onFailure) onFailure("null response");
    BackToLobby();
    co_return;
  }
  const GambleResponseSS::GambleData& res = *(*answer)->res;
  HVTrackEvent::TrackEarnCredits(item, res.win.value_or(std::string()));
  nextGamble = res.server_choice;
  lastGambleTurn = res;
  if (gameplayPort.SetGambleTurn) gameplayPort.SetGambleTurn(res.gamble_card, res.finished);
  if (onSuccess) onSuccess();
}

platform::Task HVNetworkGame::GambleFinishSS(std::function<void(bool)> onDone) {
  // Reports whether the server took the win; false for every way it did not.
  auto settled = std::make_shared<bool>(false);
  struct Report {
    std::shared_ptr<bool> settled;
    std::function<void(bool)> done;
    ~Report() {
      if (done) done(*settled);
    }
  } report{settled, std::move(onDone)};
  if (!sessionID || sessionID->empty()) {
    platform::LogError(kNoSession);
    co_return;
  }
  if (!finishPreviousSpinGamble) {
    *settled = true;  // nothing open: nothing to settle
    co_return;
  }
  Form form = NewForm();
  form->Add("game_session_id", *sessionID);
  form->Add("spin_id", *finishPreviousSpinGamble);
  std::function<void()> ok = [settled] { *settled = true; };
  co_await TalkToServer<httpGenericData>(GetGameURL("gamble_finish"), form, "", nullptr, ok, nullptr, nullptr, 0);
  // A settlement the server did not take stays marked: the next paid spin
  // names it, and the server settles it there.
  if (*settled) finishPreviousSpinGamble.reset();
}

// ---- awards -------------------------------------------------------------------------

platform::Task HVNetworkGame::GetAwardsListSS() {
  if (!online) co_return;
  const std::string url = GetGameURL("awards");
  if (url.empty()) {
    if (gameplayPort.BuildAwardsList) gameplayPort.BuildAwardsList(nullptr);
    co_return;
  }
  if (!sessionID || sessionID->empty()) {
    platform::LogError(kNoSession);
    co_return;
  }
  if (gameplayPort.SetAwardsPending) gameplayPort.SetAwardsPending(true);
  const AwardsPendingGuard pending;
  Form form = NewForm();
  form->Add("game_session_id", *sessionID);
  auto answer = std::make_shared<std::optional<AwardsResponseSS>>();
  std::function<void(AwardsResponseSS)> keep = [answer](AwardsResponseSS r) { *answer = std::move(r); };
  co_await TalkToServer<AwardsResponseSS>(url, form, "", keep, nullptr, nullptr, nullptr, 0);
  if (*answer) {
    if (gameplayPort.BuildAwardsList) gameplayPort.BuildAwardsList((*answer)->res ? &*(*answer)->res : nullptr);
  } else {
    BackToLobby();
  }
}

// ---- reel strips --------------------------------------------------------------------

bool HVNetworkGame::StripsToFetch(std::string_view ids, bool force) {
  std::size_t at = 0;
  for (const std::string_view id : platform::CommaParts(ids)) {
    const std::string_view before = ids.substr(0, at);
    at += id.size() + 1;
    if (id.empty()) continue;
    if (force) return true;
    bool seen = false;
    for (const std::string_view earlier : platform::CommaParts(before)) seen = seen || (!before.empty() && earlier == id);
    if (seen) continue;
    std::string key("reel");
    key += id;
    if (!HVPlayerPrefs::HasKey(key)) return true;
  }
  return false;
}

platform::Task HVNetworkGame::GetReelsData(std::string ids, bool force, std::function<void()> onSuccess,
                                           TextCallback onFailure) {
  while (gettingReelsData) co_await platform::NextFrame();
  gettingReelsData = true;
  const ReelsFetchGuard fetching{platform::Handle<HVNetworkGame>(this)};
  std::set<std::string_view> seen;
  std::string wanted;
  for (std::string_view id : answer_checks::CommaItems(ids)) {
    if (id.empty() || !seen.insert(id).second) continue;
    if (!force && HVPlayerPrefs::HasKey("reel" + std::string(id))) continue;
    if (!wanted.empty()) wanted += ',';
    wanted += id;
  }
  if (wanted.empty()) {
    reelsPending.SetValue(false);
    if (onSuccess) onSuccess();
    co_return;
  }
  Form form = NewForm();
  form->Add("reels", wanted);
  auto answer = std::make_shared<std::optional<ReelsResponse>>();
  std::function<void(ReelsResponse)> keep = [answer](ReelsResponse r) { *answer = std::move(r); };
  co_await TalkToServer<ReelsResponse>("a/get_reels.php", form, "", keep, nullptr, onFailure, nullptr, 0);
  if (!*answer) {
    // Nothing is being fetched any more: a raised flag would block the spin button for good.
    reelsPending.SetValue(false);
    co_return;
  }
  if ((*answer)->reels) {
    for (const auto& [key, strip] : *(*answer)->reels) {
      if (!strip.Reel_ID || strip.Reel_ID->empty() || !strip.Reel) {
        platform::LogWarning("Reel strip \"" + key + "\" without id or cells");
        continue;
      }
      HVPlayerPrefs::SetString("reel" + *strip.Reel_ID, *strip.Reel);
    }
    HVPlayerPrefs::Save();
  }
  reelsPending.SetValue(false);
  if (onSuccess) onSuccess();
}

// ---- daily wheel --------------------------------------------------------------------

platform::Task HVNetworkGame::WheelCall(std::string path, bool complete,
                                        std::function<void(DailyWheelResponseData)> onSuccess,
                                        std::function<void()> onFailure) {
  auto answer = std::make_shared<std::optional<DailyWheelResponse>>();
  std::function<void(DailyWheelResponse)> keep = [answer](DailyWheelResponse r) { *answer = std::move(r); };
  co_await TalkToServer<DailyWheelResponse>(path, NewForm(), "", keep, nullptr, nullptr, nullptr, 0);
  if (*answer && (*answer)->res) {
    if (complete) HVTrackEvent::Track("DAILY_WHEEL_COMPLETE");
    if (onSuccess) onSuccess(*(*answer)->res);
  } else if (onFailure) {
    onFailure();
  }
}

platform::Task HVNetworkGame::DailyWheel(std::function<void(DailyWheelResponseData)> onSuccess,
                                         std::function<void()> onFailure) {
  co_await WheelCall("a/player_daily_wheel.php", true, std::move(onSuccess), std::move(onFailure));
}

platform::Task HVNetworkGame::DailyWheelInfo(std::function<void(DailyWheelResponseData)> onSuccess,
                                             std::function<void()> onFailure) {
  co_await WheelCall("a/player_daily_wheel_info.php", false, std::move(onSuccess), std::move(onFailure));
}

}  // namespace HVEngine::Network
