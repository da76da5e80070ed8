/*
 * Saves the first reelset's strips and stops and later settles which machine gets which position.
 * KeepBaseMachine has to run before the shared resume writes to that reelset, and
 * MoveOpenFeatureTo after it, with the same kept value. Its base pointer is not owned and must
 * still be valid then.
 */
#include "games/common/FeatureMachine.h"

#include <vector>

#include "engine/core/HVSharedData.h"
#include "engine/network/HVNetworkGame.h"
#include "engine/reelsets/Reelset.h"
#include "platform/core/Log.h"

namespace HVGS {

namespace {
std::vector<HVEngine::Reelsets::Reelset*> AllReelsets() {
  using HVEngine::HVSharedData;
  // The list function may be unset; that counts as no reelsets.
  return HVSharedData::GetAllReelsets ? HVSharedData::GetAllReelsets() : std::vector<HVEngine::Reelsets::Reelset*>{};
}
std::optional<std::string> Text(const platform::Json* v) {
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}
}  // namespace

BaseMachinePosition KeepBaseMachine() {
  const std::vector<HVEngine::Reelsets::Reelset*> all = AllReelsets();
  BaseMachinePosition kept;
  kept.base = all.empty() ? nullptr : all.front();
  if (kept.base) {
    kept.reels = kept.base->reelIDs;
    kept.stops = kept.base->currentSpinStops;
  }
  return kept;
}

void MoveOpenFeatureTo(const BaseMachinePosition& kept, std::size_t index, std::string_view who) {
  const auto& open = HVEngine::Network::HVNetworkGame::unfinishedFeature;
  if (!kept.base || !open) return;
  const std::optional<std::string> reels = Text(open->get("start_reels"));
  // Without strips nothing moves, and the base machine is not put back either.
  if (!reels) return;
  // Done before the lookup, so the base machine is restored even when index finds no machine.
  kept.base->reelIDs = kept.reels;
  kept.base->currentSpinStops = kept.stops;
  const std::vector<HVEngine::Reelsets::Reelset*> all = AllReelsets();
  HVEngine::Reelsets::Reelset* machine = index < all.size() ? all[index] : nullptr;
  if (!machine) {
    platform::LogError(std::string(who) + ": no free-games reelset at list position " + std::to_string(index) +
                       " for the open feature");
    return;
  }
  machine->reelIDs = reels;
  // Missing stops clear the ones the machine had.
  machine->currentSpinStops = Text(open->get("start_stops"));
}

}  // namespace HVGS
