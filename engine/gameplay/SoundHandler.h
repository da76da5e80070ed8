#pragma once
// The sounds of a reelset's spin and the scatter counting rules: the land
// sound, the scatter sounds as scatters appear, and how many scatters set off
// free games (base game) or extra free games (free spins). Base of the
// game's reel-event handler.
#include <vector>

#include "engine/reelsets/ReelsetEventHandler.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Gameplay {

class SoundHandler : public Reelsets::ReelsetEventHandler {
  HV_COMPONENT(SoundHandler, Reelsets::ReelsetEventHandler)

 public:
  using Reelset = Reelsets::Reelset;
  static void Describe(platform::TypeBuilder<SoundHandler>& t);

  /// The free-games bell plays.
  static inline bool soundOn = true;
  HV_STATICS(SoundHandler);

  /// Fewest scatters that can set anything off.
  int minScatters = 3;
  /// One entry per scatter count from minScatters up; non-zero: that count wins free games.
  std::vector<int> freeGamesBonus{10, 10, 10, 10};
  /// The same during free spins.
  std::vector<int> extraGamesBonus{5, 5, 5, 5};
  /// For 1, 2, 3, ... scatters seen.
  std::vector<platform::AudioClipPtr> scatterSounds = std::vector<platform::AudioClipPtr>(5);
  platform::AudioClipPtr landSound, bellSound, respinSound;

  /// Scatters that set free games off in this kind of spin; 3 with the initial tables.
  int ScattersNeeded() const;
  /// Counting scatters the reels will show once landed.
  int ScatterCount(Reelset* reelset) const;

  void OnReelLand(Reelset* reelset, int reelID) override;

 protected:
  /// The landing reel shows a counting scatter.
  virtual bool EnoughScattersOnReel(Reelset* reelset, int reelID);
  /// Enough reels are still open for `found` scatters to reach the needed count.
  virtual bool EnoughReelsSpinning(Reelset* reelset, int found);
  virtual void OnPlayScatterSound(Reelset* reelset, int reelID) {}
  virtual void PlayScatterSound(Reelset* reelset, int reelID);

  /// Counting scatters on the visible rows of the reels that are not spinning;
  /// `target`: what they will show (else what they show now).
  static int LandedScatters(Reelset* reelset, bool target);
  static void PlayOnce(const platform::AudioClipPtr& clip);
};

}  // namespace HVEngine::Gameplay
