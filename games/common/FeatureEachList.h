#pragma once
// The feature keys of the games whose feature screen reveals the server's
// comma list "freespins_each" in order and whose free games announce the
// multiplier of the coming spins ("next_multiplier": a JSON integer in live
// answers, a text in the open feature a session brings back; either is read
// in both places). Main thread only.
#include <string>
#include <vector>

#include "engine/network/SSSpinResponse.h"

namespace HVGS {

/// The entries of a comma list, empty ones kept ("1,,3" has three).
std::vector<std::string> SplitEachList(const std::string& text);

/// "freespins_each" into `each` and "next_multiplier" into
/// HVSharedData::winMultiplier, each only when the block holds it; a list
/// that is no text, or a multiplier that is no count, is logged and changes
/// nothing.
void ReadEachAndNextMultiplier(const HVEngine::Network::SSFeatureData& feature, std::vector<std::string>& each,
                               const std::string& game);

}  // namespace HVGS
