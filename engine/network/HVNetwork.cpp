/*
 * Starts a game session and turns the server's answer into the state the game plays from.
 * StartGameSession runs the starter of the game's table row; a starter built on
 * BaseStartGameSessionSS then drives the private steps in a fixed order. The strips are fetched
 * first, because StartStopsProblem measures the start stops against the strips held in the
 * preferences. Only an answer that passes reaches ApplySessionStart, so a refused one leaves the
 * earlier session id, bets and features as they were. FinishSessionStart comes last.
 */
#include "engine/network/HVNetwork.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/HVPlayerPrefs.h"
#include "engine/network/GameplayPort.h"
#include "platform/data/Number.h"

namespace HVEngine::Network {

using answer_checks::CommaItems;

platform::Task HVNetwork::StartGameSession(std::string gameShortName, std::function<void()> onSuccess,
                                           TextCallback onFailure) {
  // The session's answer is the server's state: a lost call's is taken back by it.
  takingStateBack = false;
  const GameData* row = GameInfo::Data ? GameInfo::Data->get(gameShortName) : nullptr;
  if (!row || !row->GameSessionSS) {
    platform::LogError("Unknown game \"" + gameShortName + "\"");
    if (onFailure) onFailure("unknown game");
    co_return;
  }
  // Copied out of the row before the wait below, so the resumed task does not read the game table
  // again.
  const CustomGameSessionSS starter = row->GameSessionSS;
  // A scene entered logged out (after a lost game call) starts its own login
  // check; the session's call would fail at once beside it, so it waits for it.
  const platform::Handle<HVNetwork> self(this);
  co_await platform::While([self] {
    const HVNetwork* n = self.Get();
    return n && n->checkingPlayer;
  });
  co_await starter(this, gameShortName, onSuccess, onFailure);
}

platform::Task HVNetwork::FetchSessionStrips(std::optional<std::string> startReels) {
  if (!startReels) co_return;
  reelsPending.SetValue(true);
  co_await GetReelsData(*startReels, true, nullptr, nullptr);
}

// Pairs stops and reels by position and ignores the surplus of the longer list. Stops count from
// 0: a strip of 20 cells takes stops up to 19, and 20 is refused. A stop that is no number is not
// judged here.
std::optional<std::string> HVNetwork::StartStopsProblem(const SSSessionData& res) {
  if (!res.start_stops || !res.start_reels) return std::nullopt;
  const std::vector<std::string_view> stops = CommaItems(*res.start_stops);
  const std::vector<std::string_view> reels = CommaItems(*res.start_reels);
  for (std::size_t i = 0; i < stops.size() && i < reels.size(); ++i) {
    const std::optional<std::string> strip = HVPlayerPrefs::GetString("reel" + std::string(reels[i]));
    if (!strip) continue;
    const auto cells = static_cast<std::int64_t>(CommaItems(*strip).size());
    std::int64_t stop = 0;
    if (platform::ParseInt64(stops[i], stop) && stop >= cells)
      return "start stop " + std::string(stops[i]) + " of reel " + std::to_string(i) + " is past the " +
             std::to_string(cells) + " cells of strip " + platform::Quoted(reels[i]);
  }
  return std::nullopt;
}

void HVNetwork::ApplySessionStart(SSSessionData res) {
  sessionID = res.game_session_id;
  lastSpinStop = res.start_stops;
  pendingReels = res.start_reels;
  currentReels = res.start_reels;
  double totalBet = 0;
  if (res.line_bet) {
    double lineBet = 0;
    // The FLT_MAX bound keeps the narrowing to float in range and turns NaN away too. A line bet
    // of "0.25" on 20 paylines gives a total of 5; without paylines it counts as one line. A
    // refused text leaves the total at 0.
    if (platform::ParseDouble(*res.line_bet, lineBet) && std::fabs(lineBet) <= FLT_MAX) {
      const double lines = static_cast<double>(std::max<std::size_t>(1, res.paylines ? res.paylines->size() : 0));
      totalBet = static_cast<double>(static_cast<float>(lineBet)) * lines;
    } else {
      platform::LogError("Invalid line bet \"" + *res.line_bet + "\" in the session answer");
    }
  }
  if (gameplayPort.SetSessionBets) gameplayPort.SetSessionBets(res.valid_line_bets, totalBet);
  if (res.unfinished_gamble) {
    finishPreviousSpinGamble = res.unfinished_gamble->spin_id;
    if (gameplayPort.SetOpenGamble) gameplayPort.SetOpenGamble(*res.unfinished_gamble);
  } else {
    finishPreviousSpinGamble.reset();
    if (gameplayPort.ClearGambleFinished) gameplayPort.ClearGambleFinished();
  }
  // Moved out last, since the line count and the open gamble are read from res above.
  server_paylines = std::move(res.paylines);
  unfinishedFeature = std::move(res.unfinished_feature);
  unfinishedGambleSS = std::move(res.unfinished_gamble);
}

platform::Task HVNetwork::FinishSessionStart(std::string gameShortName, std::function<void()> onSuccess) {
  pendingWinSS = 0;
  const CustomPaytableURLSS loader = GameInfo::GetGamePaytableHandler(gameShortName);
  if (loader) co_await loader(this, GameInfo::GetGameURL(gameShortName, "paytable").value_or(std::string()));
  if (onSuccess) onSuccess();
}

}  // namespace HVEngine::Network
