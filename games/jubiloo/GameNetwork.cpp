/*
 * Turns the server's free-spin answers into the state the reels and the jukebox pick read. An
 * answer passes through the base's processing into CustomProcessFeatureSS, which parses the
 * substitutions and the pick's wins. A non-empty win list leaves jukeboxFeature set and
 * jukeboxTotal filled, and the same total is taken off the win shown so far, because the
 * controller adds it back when the pick ends. A resumed feature takes the same two parsers through
 * CustomResumeFeature, but corrects playerWin instead of the reelset's win.
 */
#include "games/jubiloo/GameNetwork.h"

#include <cstdint>
#include <limits>

#include "engine/network/GameInfo.h"
#include "games/common/HVGameInfoBuilder.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"

namespace HVGS::Jubiloo {

using HVEngine::Network::GameInfo;

namespace {

const HVGS::GameRowBinding kPlainRow{"jubiloo", &GameNetwork::GameURLSS};
const HVGS::GameRowBinding kVIPRow{"jubiloo_vip", &GameNetworkVIP::GameURLSS};

/// A 32-bit whole coin amount (a JSON integer or an integer text); none otherwise.
std::optional<double> WinValue(const platform::Json& value) {
  // Both accepted forms go through one integer parser, so "250" and 250 give the same amount,
  // while 2.5, "2.5", null and nested values give none.
  std::int64_t n = 0;
  const bool read = value.is_number_integer() ? platform::ParseInt64(value.dump(), n)
                    : value.is_string()       ? platform::ParseInt64(value.get<std::string>(), n)
                                              : false;
  // The 32-bit limit also keeps the later sum exact, since doubles hold whole numbers of this size
  // without rounding.
  if (!read || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<double>(n);
}

/// A decimal text (or a JSON number) of coins; none otherwise.
std::optional<double> Decimal(const platform::Json* value) {
  double d = 0;
  if (value && value->is_number()) return value->get<double>();
  if (value && value->is_string() && platform::ParseDouble(value->get<std::string>(), d)) return d;
  return std::nullopt;
}

// The result points into the optional passed in, so it may be used only while that optional lives
// and is unchanged.
const platform::Json* ObjectOrNone(const std::optional<platform::Json>& value) {
  return value && value->is_object() ? &*value : nullptr;
}

}  // namespace

// ---- URL table ---------------------------------------------------------------------

std::optional<std::string> GameNetwork::URLIn(std::string_view folder, std::optional<std::string_view> type) {
  // This game has no choice to post.
  if (type == "feature_choose") return std::nullopt;
  // A missing type also arrives here, as an empty optional does not equal "feature_choose".
  return GameInfo::ServerPath(folder, type);
}

std::optional<std::string> GameNetwork::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("jubiloo", type);
}

std::optional<std::string> GameNetworkVIP::GameURLSS(std::optional<std::string_view> type) {
  return URLIn("jubiloo_vip", type);
}

// ---- answers -----------------------------------------------------------------------

platform::Task GameNetwork::PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) {
  co_await PostWrappedFeatureSpin<JBFeatureSpinResponseRaw, JBFeatureSpinResponse>(form, r, result);
}

// CustomProcessFeatureSS may fill registeredWin_ during the base call, so the correction can be
// applied only afterwards; set earlier, it would be overwritten by the answer's own win. The value
// is cleared before and after so that one spin's correction cannot reach another spin.
void GameNetwork::ProcessSpinResponseSS(Reelset* reelset, const SSSpinResponse& result) {
  registeredWin_.reset();
  FeatureGameNetwork::ProcessSpinResponseSS(reelset, result);
  // The base has copied "paytable_win": the pick pays its total when it closes.
  if (reelset && registeredWin_) reelset->currentWin = *registeredWin_;
  registeredWin_.reset();
}

void GameNetwork::CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) {
  // Cleared first because ProcessJukeboxWins sets the flag for a list with entries but does not
  // clear it for an empty one.
  jukeboxFeature = false;
  // The added keys exist for an answer posted through PostFeatureSpinToServerSS; without them both
  // lists go back to none, not to empty.
  if (const JBFeatureSpinResponse* keys = result.Added<JBFeatureSpinResponse>()) {
    ProcesswildSubs(keys->wild_subs ? &*keys->wild_subs : nullptr);
    ProcessJukeboxWins(ObjectOrNone(keys->jukebox_wins),
                       result.res ? std::optional<double>(result.res->paytable_win) : std::nullopt);
    return;
  }
  // The normal spin that won the feature.
  wildSubs.reset();
  jukeboxWins.reset();
}

void GameNetwork::CustomResumeFeature() {
  // A key missing from the saved feature leaves its field untouched, whereas a key holding
  // something other than an object is parsed as no entries.
  if (!unfinishedFeature) return;
  const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
  if (const platform::Json* subs = feature.get("wild_subs")) ProcesswildSubs(subs->is_object() ? subs : nullptr);
  if (const platform::Json* wins = feature.get("jukebox_wins"))
    ProcessJukeboxWins(wins->is_object() ? wins : nullptr, std::nullopt);
}

void GameNetwork::ProcesswildSubs(const platform::Json* data) {
  wildSubs = HVEngine::Gameplay::ParseSubTriples(data);
}

// A skipped entry is missing from both the list and the total, so what is held back still equals
// what the pick shows and pays.
void GameNetwork::ProcessJukeboxWins(const platform::Json* data, std::optional<double> paytableWin) {
  jukeboxTotal = 0;
  jukeboxWins.emplace();
  if (!data || !data->is_object()) return;
  for (const auto& [key, value] : data->items()) {
    if (const std::optional<double> win = WinValue(value))
      jukeboxWins->push_back(*win);
    else
      platform::LogWarning("Jubiloo: a jukebox win that is no whole number was skipped: " +
                           platform::Quoted(value.dump()));
  }
  if (jukeboxWins->empty()) return;
  for (const double win : *jukeboxWins) jukeboxTotal += win;
  if (unfinishedFeature) {
    // A resume: the feature's win so far holds the pick's total, which the pick adds again when it closes.
    const HVEngine::Network::SSFeatureData& feature = *unfinishedFeature;
    // With 900 shown and wins of 100 and 50, the player's win drops to 750 here and returns to 900
    // when the pick pays its 150.
    const std::optional<double> shown = Decimal(feature.get("paytable_and_feature_win"));
    if (feature.get("jukebox_wins") && shown) {
      playerWin.SetValue(*shown - jukeboxTotal);
      playerWin.NotifyListeners();
    }
  } else if (paytableWin) {
    // A free spin with paytable_win 500 and the same wins registers 350; the pick adds the other
    // 150.
    registeredWin_ = *paytableWin - jukeboxTotal;
  }
  jukeboxFeature = true;
}

}  // namespace HVGS::Jubiloo
