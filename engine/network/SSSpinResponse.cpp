/*
 * Parses the text members of a match entry on each call, turning a missing mask into null and a
 * missing or malformed number into 0.
 */
#include "engine/network/SSSpinResponse.h"

#include <limits>

#include "platform/data/Number.h"

namespace HVEngine::Network {

OptText SSMatchData::SSMatchInfo::match_mask() const {
  if (const std::string* v = get("match_mask")) return *v;
  return std::nullopt;
}

double SSMatchData::SSMatchInfo::coins() const {
  double v = 0;
  const std::string* text = get("coins");
  return text && platform::ParseDouble(*text, v) ? v : 0.0;
}

std::int32_t SSMatchData::SSMatchInfo::extra_spins() const {
  std::int64_t v = 0;
  const std::string* text = get("extra_spins");
  if (!text || !platform::ParseInt64(*text, v)) return 0;
  // Checked before the narrowing cast, so 2147483648 gives 0 instead of a wrapped negative count.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(v);
}

}  // namespace HVEngine::Network
