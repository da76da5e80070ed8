#pragma once
// Fiddlewort's reel events. On the free games' reelset (hasSubs) the wilds
// the server has locked stay on their cells: at each spin's start the wilds
// of the last answer are taken over as sticky overlays while the reels turn,
// the new answer's wilds are written at their landing cells, and a spin that
// locks new wilds plays one lock-in sound chosen by how many were locked
// before. Every handler lights the next reel's anticipation object for a
// second on a respin. Main thread only.
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/fiddlewort/Gameplay.h"

namespace HVGS::Fiddlewort {

using EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<Gameplay, Screens, GameNetwork>;

class EventHandler : public EventHandlerBase {
  HV_COMPONENT_NAMED(EventHandler, "HVGS.Fiddlewort.EventHandler", EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<EventHandler>& t);
  /// The sticky wild's look.
  static constexpr int kStickyOverlay = 3;
  static constexpr float kAnticipationSeconds = 1;

  // Set in the scene.
  std::vector<platform::Handle<platform::GameObject>> anticipationObjects;
  /// This handler's reelset plays the sticky wilds.
  bool hasSubs = false;
  std::vector<platform::AudioClipPtr> lockInSounds = std::vector<platform::AudioClipPtr>(4);

  /// The wilds taken over at this spin's start.
  std::vector<HVEngine::Gameplay::SubTriple> stickyWilds;
  /// The wilds locked before this spin (every entry of the last answer, valid or not).
  int lockedInCount = 0;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void OnSpinEnd(Reelset* reelset) override;
  void OnRespin(Reelset* reelset, int reelID) override;

  /// The lock-in sound for `locked` wilds locked before: past the last, the last.
  const platform::AudioClipPtr& LockInSound(int locked) const;

 private:
  GameNetworkVIP* Network() const;
  void AddStickyOverlay(Reelset& reelset, const HVEngine::Gameplay::SubTriple& sub);
};

}  // namespace HVGS::Fiddlewort
