/*
 * Keeps the free games' locked wilds on the reels from one spin to the next. The list is read
 * afresh from the network in each phase: at the spin's start it still holds the last answer, by
 * the outcome the new one. What the start saves, stickyWilds and lockedInCount, is what the
 * outcome and the end compare or combine with the new list, so the start must have run first.
 * Without hasSubs these steps are skipped and the base's handling remains.
 */
#include "games/fiddlewort/EventHandler.h"

#include <algorithm>

#include "engine/gameplay/PlayReport.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"
#include "games/common/Anticipation.h"

namespace HVGS::Fiddlewort {

using HVEngine::Gameplay::SubTriple;

namespace {
constexpr const char* kWho = "Fiddlewort";
// Lives at namespace scope because LockInSound returns a reference, which must not point at a
// local.
const platform::AudioClipPtr kNoSound;
}  // namespace

void EventHandler::Describe(platform::TypeBuilder<EventHandler>& t) {
  t.Field("anticipationObjects", &EventHandler::anticipationObjects)
      .Field("hasSubs", &EventHandler::hasSubs)
      .Field("lockInSounds", &EventHandler::lockInSounds);
}

// Null when there is no network or it is of another class; the callers then work with an empty
// list of wilds.
GameNetworkVIP* EventHandler::Network() const {
  return dynamic_cast<GameNetworkVIP*>(HVEngine::Network::HVNetwork::Instance());
}

// With four sounds, 0 gives the first, 3 the fourth and 9 still the fourth; a negative count is
// raised to 0.
const platform::AudioClipPtr& EventHandler::LockInSound(int locked) const {
  if (lockInSounds.empty()) return kNoSound;
  const std::size_t last = lockInSounds.size() - 1;
  return lockInSounds[std::min(static_cast<std::size_t>(std::max(locked, 0)), last)];
}

void EventHandler::AddStickyOverlay(Reelset& reelset, const SubTriple& sub) {
  if (HVEngine::Gameplay::SubSymbolID(reelset, sub, kWho) < 0 || !HVEngine::Gameplay::SubCellInside(reelset, sub, kWho))
    return;
  reelset.AddOverlay(sub.reel, sub.pos, kStickyOverlay, false, false, 0, false, 0, 1, true, false, false, true);
}

void EventHandler::OnSpinStart(Reelset* reelset, int reelID) {
  EventHandlerBase::OnSpinStart(reelset, reelID);
  // Reel 0's call stands for the whole spin, so the lists are built once and not again for each
  // reel.
  if (!hasSubs || reelID != 0 || !reelset) return;
  // The next application of strip ids rebuilds every strip.
  reelset->currentReelIDs.reset();
  stickyWilds.clear();
  const GameNetworkVIP* net = Network();
  const std::vector<SubTriple> subs = net && net->wildSubs ? *net->wildSubs : std::vector<SubTriple>{};
  for (const SubTriple& sub : subs) {
    if (HVEngine::Gameplay::SubSymbolID(*reelset, sub, kWho) < 0) continue;
    AddStickyOverlay(*reelset, sub);
    stickyWilds.push_back(sub);
  }
  // Counts the skipped entries too, because OnSpinEnd compares it with the full size of the next
  // answer. With three entries, one of them unusable, stickyWilds holds two but this is 3, and a
  // next answer of three is not taken for a new lock.
  lockedInCount = static_cast<int>(subs.size());
}

void EventHandler::OnOutcomeSet(Reelset* reelset) {
  if (hasSubs && reelset) {
    HVEngine::Gameplay::RestoreStrips(*reelset, true);
    const GameNetworkVIP* net = Network();
    const std::vector<SubTriple> subs = net && net->wildSubs ? *net->wildSubs : std::vector<SubTriple>{};
    for (const SubTriple& sub : subs) {
      const int id = HVEngine::Gameplay::SubSymbolID(*reelset, sub, kWho);
      if (id >= 0) HVEngine::Gameplay::PlaceAtSubCell(*reelset, sub, id, kWho);
    }
    // These are the wilds from the spin's start, not the new ones: a wild locked by this answer
    // gets its symbol above, and its overlay at the next spin's start.
    if (!stickyWilds.empty() && !subs.empty())
      for (const SubTriple& sub : stickyWilds) AddStickyOverlay(*reelset, sub);
  }
  EventHandlerBase::OnOutcomeSet(reelset);
}

void EventHandler::OnSpinEnd(Reelset* reelset) {
  if (hasSubs && reelset) {
    reelset->PopulateWithOverlays(false);
    const GameNetworkVIP* net = Network();
    const std::vector<SubTriple> subs = net && net->wildSubs ? *net->wildSubs : std::vector<SubTriple>{};
    // Only growth counts: 2 before and 4 now plays the third sound, while 4 and 4 plays nothing
    // and reports nothing.
    if (lockedInCount < static_cast<int>(subs.size())) {
      PlayOnce(LockInSound(lockedInCount));
      // What the player sees: each locked wild's cell showing its symbol.
      int shown = 0;
      // The cell is checked to be inside the reelset before its symbol is asked for. An entry that
      // fails any test is simply not counted, so three good cells of four give 3 against the
      // server's 4, and a failure.
      for (const SubTriple& sub : subs) {
        const int id = HVEngine::Gameplay::SubSymbolID(*reelset, sub, kWho);
        if (id >= 0 && HVEngine::Gameplay::SubCellInside(*reelset, sub, kWho) &&
            reelset->GetSymbolID(sub.reel, sub.pos) == id)
          ++shown;
      }
      HVEngine::Gameplay::PlayReport::Line("sticky wilds " + std::to_string(shown) + " (server " +
                                           std::to_string(subs.size()) + ")");
      if (shown != static_cast<int>(subs.size()))
        HVEngine::Gameplay::PlayReport::Failure("the reels show " + std::to_string(shown) +
                                                " sticky wilds, the server locked " + std::to_string(subs.size()));
    }
  }
  EventHandlerBase::OnSpinEnd(reelset);
}

void EventHandler::OnRespin(Reelset* reelset, int reelID) {
  EventHandlerBase::OnRespin(reelset, reelID);
  HVGS::FlashAnticipation(*this, anticipationObjects, reelID, kAnticipationSeconds);
}

}  // namespace HVGS::Fiddlewort
