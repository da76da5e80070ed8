/*
 * Takes a reelset's win and the feature figures out of a spin answer and keeps them in static
 * fields until a later answer overwrites them or ResetStatics empties them.
 */
#include "engine/network/SpinReport.h"

#include <cmath>
#include <limits>

#include "platform/data/Number.h"

namespace HVEngine::Network {

namespace {

/// A number sent as a JSON number or a decimal text.
std::optional<double> Number(const platform::Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  double d = 0;
  if (v->is_string() && platform::ParseDouble(v->get<std::string>(), d) && std::isfinite(d)) return d;
  return std::nullopt;
}

}  // namespace

void SpinReport::Record(const void* reelset, const SSSpinResponse& answer) {
  if (!answer.res) return;
  SetServerWin(reelset, answer.res->paytable_win);
  if (!answer.res->feature) return;
  const SSFeatureData& feature = *answer.res->feature;
  // A figure that is missing or unreadable leaves the value of an earlier answer standing.
  if (const std::optional<double> win = Number(feature.get("paytable_and_feature_win"))) featureWin = win;
  // The range test must come before the cast, since converting a double outside int's range is
  // undefined; 7.9 is kept as 7, while -1 changes nothing.
  if (const std::optional<double> left = Number(feature.get("spins_left"));
      left && *left >= 0 && *left <= std::numeric_limits<int>::max())
    featureSpinsLeft = static_cast<int>(*left);
  if (const std::optional<double> done = Number(feature.get("spins_done"));
      done && *done >= 0 && *done <= std::numeric_limits<int>::max())
    featureSpinsDone = static_cast<int>(*done);
}

void SpinReport::ResetStatics() {
  wins_.clear();
  featureWin.reset();
  featureSpinsLeft.reset();
  featureSpinsDone.reset();
}

}  // namespace HVEngine::Network
