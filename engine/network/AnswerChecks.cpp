/*
 * Tests the numbers in server answers against the limits in AmountBounds and words the first
 * problem found; an empty result means none. The functions for whole answers walk one response
 * type and pass its fields down to Amount for coins or Count for counts, stopping at the first
 * complaint. Absent fields and text that does not parse as a number mostly pass, while
 * SessionProblem is stricter about line bets, paylines and start stops. No state is kept between
 * calls.
 */
#include "engine/network/AnswerChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/FormatExtensions.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"
#include "platform/data/Number.h"

namespace HVEngine::Network::answer_checks {
namespace {

/// A number as the log shows it: short, and never the whole of 1e308.
std::string Shown(double v) { return platform::FormatNumber(v); }

std::string Bound(double v) { return FormatExtensions::FormatNumber(v); }

std::optional<std::string> Count(std::string_view field, double n, const AmountBounds& bounds) {
  // NaN makes both comparisons false and would slip through, hence the test for finite values. A
  // fraction such as 2.5 passes.
  if (!std::isfinite(n) || n < 0) return std::string(field) + " " + Shown(n) + " is not a count";
  if (n > static_cast<double>(bounds.maxCount))
    return std::string(field) + " " + Shown(n) + " is past the bound of " +
           FormatExtensions::FormatNumber(bounds.maxCount) + " (maxCount)";
  return std::nullopt;
}

}  // namespace

std::vector<std::string_view> CommaItems(std::string_view text) {
  std::vector<std::string_view> out;
  // There is one item more than there are commas: "1,,2" gives "1", an empty item and "2", and an
  // empty text gives one empty item. The views point into the caller's text, which must outlive
  // them.
  while (true) {
    const std::size_t comma = text.find(',');
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return out;
    text.remove_prefix(comma + 1);
  }
}

std::optional<std::string> Amount(std::string_view field, double coins, const AmountBounds& bounds, bool signedOK) {
  // Comes first because NaN would pass both comparisons below.
  if (!std::isfinite(coins)) return std::string(field) + " " + Shown(coins) + " is not a finite amount";
  if (coins < 0 && !signedOK) return std::string(field) + " " + Shown(coins) + " is negative";
  // The bound applies to the size and includes its end: with maxCoins 1000 and signedOK, -1000
  // passes and -1001 does not.
  if (std::fabs(coins) > bounds.maxCoins)
    return std::string(field) + " " + Shown(coins) + " is past the bound of " + Bound(bounds.maxCoins) +
           " coins (maxCoins)";
  return std::nullopt;
}

std::optional<std::string> AmountText(std::string_view field, const OptText& text, const AmountBounds& bounds,
                                      bool signedOK) {
  double v = 0;
  // Missing text and text that is no number are not reported; a caller that needs a number must
  // check for that itself, as LineBet does.
  if (!text || !platform::ParseDouble(*text, v)) return std::nullopt;
  return Amount(field, v, bounds, signedOK);
}

std::optional<std::string> FeatureCount(const SSFeatureData& feature, std::string_view key,
                                        const AmountBounds& bounds) {
  const platform::Json* v = feature.get(key);
  if (!v) return std::nullopt;
  double n = 0;
  // The server's value may be a number or a numeric string, and both end up in the same check.
  // Other JSON types are not reported.
  if (v->is_number())
    n = v->get<double>();
  else if (!v->is_string() || !platform::ParseDouble(v->get_ref<const std::string&>(), n))
    return std::nullopt;
  return Count("feature " + std::string(key), n, bounds);
}

std::optional<std::string> JsonAmounts(std::string_view field, const platform::Json* value,
                                       const AmountBounds& bounds) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_number()) return Amount(field, value->get<double>(), bounds);
  if (value->is_string()) return AmountText(field, value->get<std::string>(), bounds);
  if (value->is_object() || value->is_array()) {
    // Descends to any depth and extends the name on the way, so a bad value c inside b inside
    // field x is reported as x.b.c. Booleans fall through unreported.
    for (const auto& [key, item] : value->items())
      if (auto bad = JsonAmounts(std::string(field) + "." + key, &item, bounds)) return bad;
  }
  return std::nullopt;
}

std::optional<std::string> CountText(std::string_view field, const OptText& text, const AmountBounds& bounds) {
  double n = 0;
  if (!text || !platform::ParseDouble(*text, n)) return std::nullopt;
  return Count(field, n, bounds);
}

std::optional<std::string> WinOrSpinEntries(std::string_view field, const platform::Json* value,
                                            const AmountBounds& bounds) {
  if (!value || !(value->is_object() || value->is_array())) return std::nullopt;
  for (const auto& [key, item] : value->items()) {
    if (!item.is_string()) continue;
    const std::string& entry = item.get_ref<const std::string&>();
    double x = 0;
    // The number starts after the first letter, so a single character cannot be an entry. Entries
    // that do not fit this form are skipped, not reported.
    if (entry.size() < 2 || !platform::ParseDouble(std::string_view(entry).substr(1), x)) continue;
    const std::string name = std::string(field) + "." + key;
    // The letter picks the limit: "s10" is checked as a count against maxCount, "w2.5" as a
    // multiple of the total bet. With maxWinTimesBet 100, "w100" passes and "w101" does not. Other
    // letters are ignored.
    if (entry[0] == 's') {
      if (auto bad = Count(name, x, bounds)) return bad;
    } else if (entry[0] == 'w') {
      if (!std::isfinite(x) || x < 0) return name + " " + platform::Quoted(entry) + " is no win";
      if (x > bounds.maxWinTimesBet)
        return name + " " + platform::Quoted(entry) + " is past the bound of " + Bound(bounds.maxWinTimesBet) +
               " times the total bet (maxWinTimesBet)";
    }
  }
  return std::nullopt;
}

std::optional<std::string> Meta(const httpMeta& meta, const AmountBounds& bounds) {
  if (!meta.stats) return std::nullopt;
  // The one amount here that is allowed to be negative; its size is still bounded.
  return AmountText("Balance_Coins", meta.stats->Balance_Coins, bounds, true);
}

std::optional<std::string> Gamble(const SSGambleData& gamble, const AmountBounds& bounds) {
  return Amount("gamble_balance", gamble.gamble_balance, bounds);
}

std::optional<std::string> Feature(const SSFeatureData& feature, const AmountBounds& bounds) {
  // The counts every game reads from its feature block; "freespins" and
  // "multiplier" are the pick and mask games' own.
  for (const char* key : {"spins_left", "spins_done", "freespins", "multiplier"})
    if (auto bad = FeatureCount(feature, key, bounds)) return bad;
  const platform::Json* win = feature.get("paytable_and_feature_win");
  // The win may come as a number or as text; a value of another type passes.
  if (win && win->is_number()) return Amount("paytable_and_feature_win", win->get<double>(), bounds);
  if (win && win->is_string()) return AmountText("paytable_and_feature_win", win->get<std::string>(), bounds);
  return std::nullopt;
}

std::optional<std::string> Spin(const SSSpinResponse::SSSpinData& spin, const AmountBounds& bounds) {
  // Goes from the spin's own win through its matches and the feature block to an open gamble, so
  // with several bad fields the earliest in this order is reported.
  if (auto bad = Amount("paytable_win", spin.paytable_win, bounds)) return bad;
  if (spin.matches) {
    for (const auto* list : {&spin.matches->paylines, &spin.matches->scatters}) {
      // Either list may be absent, as may the matches inside an entry; both are passed over.
      if (!*list) continue;
      for (const auto& [key, match] : **list) {
        if (!match.matches) continue;
        for (const auto& [name, info] : *match.matches) {
          // May be null when the match carries no coins; it then becomes an empty optional, which
          // AmountText accepts.
          const std::string* coins = info.get("coins");
          if (auto bad =
                  AmountText("coins of match " + platform::Quoted(key), coins ? OptText(*coins) : std::nullopt, bounds))
            return bad;
          if (const std::string* extra = info.get("extra_spins")) {
            std::int64_t n = 0;
            // Read as an integer, unlike the counts that go through Count; text that ParseInt64
            // rejects is let through.
            if (platform::ParseInt64(*extra, n) && (n < 0 || n > bounds.maxCount))
              return "extra_spins " + platform::Quoted(*extra) + " of match " + platform::Quoted(key) +
                     " is not a count within " + FormatExtensions::FormatNumber(bounds.maxCount) + " (maxCount)";
          }
        }
      }
    }
  }
  if (spin.feature)
    if (auto bad = Feature(*spin.feature, bounds)) return bad;
  if (spin.unfinished_gamble) return Gamble(*spin.unfinished_gamble, bounds);
  return std::nullopt;
}

std::optional<std::string> GambleTurn(const GambleResponseSS::GambleData& turn, const AmountBounds& bounds) {
  if (auto bad = AmountText("win", turn.win, bounds)) return bad;
  return AmountText("gamble_balance", turn.gamble_balance, bounds);
}

std::optional<std::string> Awards(const AwardsDataSS& awards, const AmountBounds& bounds) {
  for (const auto& [key, award] : awards)
    if (auto bad = Amount("coins of award " + platform::Quoted(key), award.coins, bounds)) return bad;
  return std::nullopt;
}

std::optional<std::string> Wheel(const DailyWheelResponseData& wheel, const AmountBounds& bounds) {
  if (auto bad = AmountText("coins", wheel.coins, bounds)) return bad;
  return AmountText("base_coins", wheel.base_coins, bounds);
}

}  // namespace HVEngine::Network::answer_checks

namespace HVEngine::Network {
namespace {

/// A line bet: a positive amount within maxCoins; why not otherwise.
std::optional<std::string> LineBet(std::string_view field, std::string_view text, const AmountBounds& bounds,
                                   double& out) {
  // Unlike in AmountText, text that is no number is a problem here. `out` is written even when a
  // later test fails, so callers use it only after an empty result.
  if (!platform::ParseDouble(text, out)) return std::string(field) + " " + platform::Quoted(text) + " is not a number";
  // Written as a negated comparison so that NaN is caught too; `out <= 0` would let it pass.
  // Infinity gets through here and is stopped by Amount.
  if (!(out > 0)) return std::string(field) + " " + platform::FormatNumber(out) + " is not a positive amount";
  return answer_checks::Amount(field, out, bounds);
}

}  // namespace

std::optional<std::string> SessionProblem(const SSSessionData& session, const AmountBounds& bounds) {
  // The highest of the current and the valid line bets, needed for the gamble limit below. It
  // stays 0 when the session names no bets.
  double largest = 0;
  if (session.line_bet) {
    double bet = 0;
    if (auto bad = LineBet("line bet", *session.line_bet, bounds, bet)) return bad;
    largest = bet;
  }
  if (session.valid_line_bets && !session.valid_line_bets->empty()) {
    // One bad entry in the list rejects the whole session.
    for (std::string_view item : answer_checks::CommaItems(*session.valid_line_bets)) {
      double bet = 0;
      if (auto bad = LineBet("valid line bet", item, bounds, bet)) return bad;
      largest = std::max(largest, bet);
    }
  }
  // Must come before the gamble check, which multiplies by the number of paylines.
  if (!session.paylines || session.paylines->empty()) return std::string("the session has no paylines");
  if (session.unfinished_feature)
    if (auto bad = answer_checks::Feature(*session.unfinished_feature, bounds)) return "open feature: " + *bad;
  if (session.unfinished_gamble) {
    const double stake = session.unfinished_gamble->gamble_balance;
    // Runs before the limit is compared, because a NaN stake would never count as greater than it.
    if (auto bad = answer_checks::Gamble(*session.unfinished_gamble, bounds)) return "open gamble: " + *bad;
    // The most a single spin could have won: with maxWinTimesBet 1000, a largest line bet of 0.5
    // and 20 paylines the limit is 10000, so a stake of 10000 passes and 10001 does not. With no
    // bets given the limit is 0 and any positive stake is reported.
    const double limit = bounds.maxWinTimesBet * largest * static_cast<double>(session.paylines->size());
    if (stake > limit)
      return "open gamble: gamble_balance " + platform::FormatNumber(stake) + " is more than " +
             FormatExtensions::FormatNumber(bounds.maxWinTimesBet) + " times the largest total bet of " +
             platform::FormatNumber(largest * static_cast<double>(session.paylines->size())) + " (maxWinTimesBet)";
  }
  // Compared only when both are present. Each strip needs its own stop, so "3,7,1" beside two
  // strips is reported as 3 start stops for 2 start strips.
  if (session.start_stops && session.start_reels) {
    const std::vector<std::string_view> stops = answer_checks::CommaItems(*session.start_stops);
    const std::vector<std::string_view> reels = answer_checks::CommaItems(*session.start_reels);
    if (stops.size() != reels.size())
      return std::to_string(stops.size()) + " start stops for " + std::to_string(reels.size()) + " start strips";
    for (std::string_view stop : stops) {
      std::int64_t n = 0;
      // A stop has to be a whole number from 0 up; it is not compared with the length of its
      // strip.
      if (!platform::ParseInt64(stop, n) || n < 0)
        return "start stop " + platform::Quoted(stop) + " is not a strip position";
    }
  }
  return std::nullopt;
}

}  // namespace HVEngine::Network
