/*
 * Checks that a finished game's money adds up. Step takes a mark of the ledger's sum and entry
 * count on the first frame the game counts as started; Report later reads the ledger again and
 * works only with what was added since that mark. The ledger's columns are compared with the
 * game's own totals, then the start balance plus all changes is compared with the end balance.
 * Without a server the ledger part is skipped and only the second comparison is made.
 */
#include "app/BalanceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "app/GamePlayer.h"
#include "app/LocalGameServer.h"
#include "app/SceneFlow.h"
#include "engine/core/HVSharedData.h"

namespace slotclient {
namespace {

using HVEngine::HVSharedData;


/// Sums of many coin amounts agree to this share of the larger.
bool Same(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)}); }

/// How the ledger's kinds read in the check: bets, wins (a settled gamble and a
/// feature's bonus screen are wins), awards, bonuses (claims, the wheel, gifts, race prizes, a game's pots), and the rest.
std::string Column(const std::string& kind) {
  if (kind == "bet") return "bets";
  // A feature's bonus screen's coins ("feature") are part of the game's wins.
  if (kind == "win" || kind == "gamble" || kind == "feature") return "wins";
  if (kind == "award") return "awards";
  if (kind == "bonus" || kind == "wheel" || kind == "gift" || kind == "race") return "bonuses";
  // A kind not named above keeps its own name as its column, and Report then lists it as a
  // separate change.
  return kind;
}

}  // namespace

// Empty without a server, without a player ID, or when the answer holds no ledger. A missing sum
// or count reads as 0.
std::optional<BalanceCheck::Mark> BalanceCheck::LedgerMark() const {
  if (!server_ || playerID_.empty()) return std::nullopt;
  const std::optional<platform::Json> view = server_->ControlGet("ledger?player_id=" + playerID_);
  if (!view || !view->contains("ledger")) return std::nullopt;
  const platform::Json& ledger = (*view)["ledger"];
  return Mark{ledger.value("sum", 0.0), ledger.value("count", 0LL)};
}

void BalanceCheck::Step() {
  // The mark is taken once. Taking it again later would drop the entries made in between from the
  // check.
  if (opened_ || !game_.Started()) return;
  opened_ = true;
  // Kept so that the reading in Report asks for the same player as the mark did.
  playerID_ = HVSharedData::currentPlayerID.Value().value_or(std::string());
  start_ = LedgerMark();
  // No server is a normal case and leaves start_ empty; a server that gives no mark is a failure.
  if (server_ && !start_) Fail("balance check: the local game server's ledger could not be read");
}

void BalanceCheck::Report() {
  // Only a game played to its end has figures to check; a failed one has said why already.
  if (!opened_ || !game_.Done() || game_.Failed() || Failed()) return;
  // The end balance is read from the client below, so it counts only once the way back is
  // complete.
  if (!flow_.Back()) {
    Fail("balance check: the end balance is not known, the way back to the lobby did not finish");
    return;
  }
  // A win put to the gamble is paid at what the gamble kept.
  const double gambled = gambleNet_ ? gambleNet_() : 0;
  // The game's figures carry no bonuses, so this column stays 0 unless the ledger fills it in.
  std::map<std::string, double> client = {{"bets", game_.TotalBet()},
                                          {"wins", game_.TotalWin() + gambled},
                                          {"awards", game_.AwardCoins()},
                                          {"bonuses", 0}};
  const double start = game_.StartBalance(), end = HVSharedData::playerBalance.Value();
  std::map<std::string, double> other;  // changes of other kinds, from the ledger
  std::string ledgerLine;
  if (server_ && start_) {
    const std::optional<platform::Json> view = server_->ControlGet("ledger?player_id=" + playerID_);
    if (!view || !view->contains("ledger")) {
      Fail("balance check: the local game server's ledger could not be read at the end");
      return;
    }
    const platform::Json& ledger = (*view)["ledger"];
    // Entries since the mark are the last `count` of the list. With 12 at the mark and 40 now,
    // count is 28; a list of 30 is then read from index 2, while a list of 20 is too short and
    // fails.
    const long long count = ledger.value("count", 0LL) - start_->count;
    const platform::Json entries = ledger.value("entries", platform::Json::array());
    if (count < 0 || static_cast<std::size_t>(count) > entries.size()) {
      Fail("balance check: the ledger holds " + std::to_string(entries.size()) + " of the " + std::to_string(count) +
           " entries since the game opened");
      return;
    }
    std::map<std::string, double> kept;
    for (std::size_t i = entries.size() - static_cast<std::size_t>(count); i < entries.size(); ++i) {
      const std::string column = Column(entries[i].value("kind", std::string()));
      const double amount = entries[i].value("amount", 0.0);
      // Bets lower the balance, so their sign is turned to match the game's positive total: an
      // entry of -5 adds 5 to the bets.
      kept[column] += column == "bets" ? -amount : amount;
    }
    // Taken from the ledger before the comparison, so that bonuses also enter the expected balance
    // below.
    client["bonuses"] = kept["bonuses"];
    // Kinds outside the four columns are set aside here, before the lookups below add empty
    // columns to `kept`. They have no figure of the game's to compare with, but still count
    // towards the expected balance.
    for (const auto& [column, amount] : kept)
      if (!client.contains(column) && amount != 0) other[column] = amount;
    const double ledgerBalance = ledger.value("balance", 0.0);
    std::string parts;
    for (const char* column : {"bets", "wins", "awards", "bonuses"}) {
      parts += std::string(parts.empty() ? "" : ", ") + column + " " + Coins(kept[column]);
      if (!Same(kept[column], client[column]))
        Fail(std::string("balance check: the ledger's ") + column + " are " + Coins(kept[column]) + ", the game's " +
             Coins(client[column]));
    }
    if (!Same(ledgerBalance, end))
      Fail("balance check: the ledger's balance is " + Coins(ledgerBalance) + ", the player's " + Coins(end));
    // Compares movements, not levels, so what the ledger summed up to before the game opened plays
    // no part.
    if (!Same(ledger.value("sum", 0.0) - start_->sum, end - start))
      Fail("balance check: the ledger moved by " + Coins(ledger.value("sum", 0.0) - start_->sum) + ", the balance by " +
           Coins(end - start));
    ledgerLine = "the server's ledger agrees: " + std::to_string(count) + " entries since the game opened (" + parts +
                 "), balance " + Coins(ledgerBalance);
  }
  // Start 1000, bets 50, wins 30, awards 5 and bonuses 10 give 995, before the other kinds are
  // added.
  double expected = start - client["bets"] + client["wins"] + client["awards"] + client["bonuses"];
  std::string line = "balance: start " + Coins(start) + " - bets " + Coins(client["bets"]) + " + wins " +
                     Coins(client["wins"]) + (gambleNet_ ? " (after gambles " + Coins(gambled) + ")" : "") +
                     " + awards " + Coins(client["awards"]) + " + bonuses " +
                     Coins(client["bonuses"]);
  for (const auto& [column, amount] : other) {
    expected += amount;
    line += " + " + column + " " + Coins(amount);
  }
  // The tolerance grows with the amounts: about 0.001 at a balance of 1,000,000, and never under
  // 0.000000001.
  const bool adds = Same(expected, end);
  Say(line + (adds ? " = " : " = " + Coins(expected) + ", not ") + Coins(end) + ", the end balance");
  if (!adds) Fail("balance check: the figures add up to " + Coins(expected) + ", the end balance is " + Coins(end));
  // The agreement is said only when no check has failed, since the line is put together even after
  // a mismatch.
  if (!ledgerLine.empty() && !Failed()) Say(ledgerLine);
}

}  // namespace slotclient
