#pragma once
// For the games whose free games play on a reelset of their own (the second
// machine): an open feature's "start_reels"/"start_stops" belong to that
// machine, while the shared resume gives them to the first reelset. Taken
// around the shared resume, the base machine keeps its session position and
// the feature's machine gets the open feature's. Main thread only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace HVEngine::Reelsets {
class Reelset;
}

namespace HVGS {

/// The first reelset's strips and stops before the shared resume.
struct BaseMachinePosition {
  HVEngine::Reelsets::Reelset* base = nullptr;
  std::optional<std::string> reels, stops;
};

BaseMachinePosition KeepBaseMachine();
/// After the shared resume: the base machine back to `kept`, the open feature's strips and stops
/// to reelset `index` of the gameplay's list (logged under `who` when there is none).
void MoveOpenFeatureTo(const BaseMachinePosition& kept, std::size_t index, std::string_view who);

}  // namespace HVGS
