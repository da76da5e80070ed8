#pragma once
// Readers the game network classes share; only their sources include this.
#include <optional>
#include <string>
#include <string_view>

#include "engine/network/SSSpinResponse.h"
#include "engine/reelsets/Reelset.h"

namespace HVEngine::Gameplay::detail {

/// A feature member as text: a text, or a whole number written out; none otherwise.
std::optional<std::string> FeatureText(const Network::SSFeatureData& feature, std::string_view key);
/// A feature member holding a 32-bit whole number; none otherwise.
std::optional<int> FeatureCount(const Network::SSFeatureData& feature, std::string_view key);
/// Null when the stop text fits the reelset: one whole number per reel, each
/// inside the strip the reel will spin on once its strip ids apply.
std::optional<std::string> CheckStops(Reelsets::Reelset& reelset, const Network::OptText& stops);

}  // namespace HVEngine::Gameplay::detail
