#pragma once
// The amounts of an answer held to reason before anything of it is applied:
// a win, a balance or a count that is negative where the protocol has none,
// not finite, or past a bound no game can reach (settings) makes the answer
// fail as a malformed one does. The balance may be negative (the balance
// display ignores a negative one); wins, stakes and counts may not. A number
// text that does not read as a number is left to its reader, as before.
// The session answer is judged by the session start (SessionProblem).
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/network/SSSpinResponse.h"
#include "engine/network/httpResponse.h"
#include "platform/core/Log.h"
#include "platform/data/Json.h"

namespace HVEngine::Network {

struct AmountBounds {
  double maxCoins = 1e12;         ///< coins of any win, stake or balance
  std::int64_t maxCount = 10000;  ///< free games and other counts
  double maxWinTimesBet = 1e7;    ///< an open gamble, in the session's largest total bets
};

namespace answer_checks {

/// Every piece of a comma list, empty ones included, as the server writes them.
std::vector<std::string_view> CommaItems(std::string_view text);

/// Null when the amount is finite, at least 0 (or any sign with `signedOK`)
/// and within the bound; else why not, naming the field and the bound.
std::optional<std::string> Amount(std::string_view field, double coins, const AmountBounds& bounds,
                                  bool signedOK = false);
/// The same for an amount written as a text; a text that is no number passes.
std::optional<std::string> AmountText(std::string_view field, const OptText& text, const AmountBounds& bounds,
                                      bool signedOK = false);
/// A count of a feature block (a text or a JSON number) within 0 and maxCount.
std::optional<std::string> FeatureCount(const SSFeatureData& feature, std::string_view key, const AmountBounds& bounds);

/// Amounts of a key a game adds: a number or a number text, or an object or
/// array of them (texts that are no number, such as a name, pass); null or
/// absent passes.
std::optional<std::string> JsonAmounts(std::string_view field, const platform::Json* value, const AmountBounds& bounds);
/// A count a game adds, written as a text, within 0 and maxCount; a text that is no number passes.
std::optional<std::string> CountText(std::string_view field, const OptText& text, const AmountBounds& bounds);
/// Bonus entries a game adds as texts (an object or array of them): "w<x>"
/// pays x times the total bet (x within 0 and maxWinTimesBet), "s<x>" gives
/// x free spins (a count); other texts pass, as their reader skips them.
std::optional<std::string> WinOrSpinEntries(std::string_view field, const platform::Json* value,
                                            const AmountBounds& bounds);

std::optional<std::string> Meta(const httpMeta& meta, const AmountBounds& bounds);
std::optional<std::string> Gamble(const SSGambleData& gamble, const AmountBounds& bounds);
std::optional<std::string> Feature(const SSFeatureData& feature, const AmountBounds& bounds);
std::optional<std::string> Spin(const SSSpinResponse::SSSpinData& spin, const AmountBounds& bounds);
std::optional<std::string> GambleTurn(const GambleResponseSS::GambleData& turn, const AmountBounds& bounds);
std::optional<std::string> Awards(const AwardsDataSS& awards, const AmountBounds& bounds);
std::optional<std::string> Wheel(const DailyWheelResponseData& wheel, const AmountBounds& bounds);

template <class T>
struct IsMapOf : std::false_type {};
template <class V>
struct IsMapOf<platform::OrderedMap<V>> : std::true_type {
  using Value = V;
};

template <class T>
concept HasRes = requires(const T& t) {
  t.res.has_value();
};

/// A game's spin record with amounts of its own keys: it judges them itself.
template <class R>
concept HasOwnAmounts = requires(const R& r, const AmountBounds& b) {
  { r.AmountProblem(b) } -> std::same_as<std::optional<std::string>>;
};

/// One reelset's outcome: the shared amounts, then the game's own.
template <class R>
std::optional<std::string> SpinPart(const R& part, const AmountBounds& bounds) {
  if (std::optional<std::string> bad = Spin(part, bounds)) return bad;
  if constexpr (HasOwnAmounts<R>) return part.AmountProblem(bounds);
  return std::nullopt;
}

/// A map of one outcome per reelset.
template <class R>
constexpr bool IsSpinMap() {
  if constexpr (IsMapOf<R>::value)
    return std::is_base_of_v<SSSpinResponse::SSSpinData, typename IsMapOf<R>::Value>;
  else
    return false;
}

/// The "res" record of a data block, whichever game record derives it.
template <class R>
std::optional<std::string> Result(const R& res, const AmountBounds& bounds) {
  if constexpr (std::is_base_of_v<SSSpinResponse::SSSpinData, R>) {
    return SpinPart(res, bounds);
  } else if constexpr (std::is_base_of_v<GambleResponseSS::GambleData, R>) {
    return GambleTurn(res, bounds);
  } else if constexpr (std::is_same_v<R, AwardsDataSS>) {
    return Awards(res, bounds);
  } else if constexpr (std::is_base_of_v<DailyWheelResponseData, R>) {
    return Wheel(res, bounds);
  } else if constexpr (IsSpinMap<R>()) {
    // One outcome per reelset.
    for (const auto& [key, part] : res)
      if (std::optional<std::string> bad = SpinPart(part, bounds))
        return "reelset " + platform::Quoted(key) + ": " + *bad;
    return std::nullopt;
  } else {
    return std::nullopt;
  }
}

}  // namespace answer_checks

/// Null when a session answer can be played: a line bet and line bets that
/// are positive amounts, a payline set with lines, an open feature's counts
/// and win and an open gamble's balance within their bounds (the gamble's
/// also within maxWinTimesBet of the session's largest total bet), one start
/// stop (a whole number from 0) per start strip. Else why not. Whether each
/// stop lies on its strip needs the strips; the session start judges that
/// once it has fetched them.
std::optional<std::string> SessionProblem(const SSSessionData& session, const AmountBounds& bounds);

/// Null when the answer's amounts are within reason; else why not.
template <class T>
std::optional<std::string> AnswerProblem(const httpResponse<T>& answer, const AmountBounds& bounds) {
  if (std::optional<std::string> bad = answer_checks::Meta(answer.meta, bounds)) return bad;
  if constexpr (answer_checks::HasRes<T>) {
    if (answer.data && answer.data->res) return answer_checks::Result(*answer.data->res, bounds);
  }
  return std::nullopt;
}

/// Every other envelope (the login's, a plain record): only its meta block.
template <class T>
std::optional<std::string> AnswerProblem(const T& answer, const AmountBounds& bounds) {
  if constexpr (std::is_base_of_v<httpResponseBase, T>) return answer_checks::Meta(answer.meta, bounds);
  return std::nullopt;
}

}  // namespace HVEngine::Network
