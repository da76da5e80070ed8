/*
 * Plays the sounds of landing reels and decides when a scatter sound is due. A landing enters
 * through OnReelLand, which plays the land sound and then runs PlayScatterSound; that counts the
 * scatters on reels out of the spin state and asks two overridable checks before it picks a clip.
 * The bonus tables and the symbol table are read afresh on each call, so no count is carried from
 * one reel to the next.
 */
#include "engine/gameplay/SoundHandler.h"

#include <algorithm>

#include "engine/core/HVMusicSource.h"
#include "engine/reelsets/Reelset.h"
#include "engine/reelsets/SymbolManager.h"

namespace HVEngine::Gameplay {

namespace {
/// How many scatters a symbol counts for: 0 unless it is a counting scatter.
int ScatterWeight(const Reelsets::Reelset& reelset, int symbolID) {
  const Reelsets::SymbolManager* table = reelset.symbols.Get();
  // A scatter weighs its awardFree, so one symbol can add more than 1 to a count; a missing table
  // or missing symbol data weighs 0.
  const Reelsets::SymbolData* s = table ? table->GetSymbolData(symbolID) : nullptr;
  return s && s->scatter ? static_cast<int>(s->awardFree) : 0;
}
}  // namespace

void SoundHandler::Describe(platform::TypeBuilder<SoundHandler>& t) {
  t.Field("minScatters", &SoundHandler::minScatters)
      .Field("freeGamesBonus", &SoundHandler::freeGamesBonus)
      .Field("extraGamesBonus", &SoundHandler::extraGamesBonus)
      .Field("scatterSounds", &SoundHandler::scatterSounds)
      .Field("landSound", &SoundHandler::landSound)
      .Field("bellSound", &SoundHandler::bellSound)
      .Field("respinSound", &SoundHandler::respinSound);
}

void SoundHandler::ResetStatics() { soundOn = true; }

void SoundHandler::PlayOnce(const platform::AudioClipPtr& clip) {
  if (HVMusicSource* music = HVMusicSource::instance.Get(); music && clip) music->PlayOneShot(clip, 1);
}

int SoundHandler::ScattersNeeded() const {
  // Every other spin type, and no last spin at all, reads extraGamesBonus.
  const bool normal = lastSpinType && *lastSpinType == "normal";
  const std::vector<int>& table = normal ? freeGamesBonus : extraGamesBonus;
  int count = minScatters;
  // Each leading zero moves the needed count up by one: minScatters 3 with {0, 10} gives 4. An
  // all-zero table ends one past its last count.
  for (std::size_t i = 0; i < table.size() && table[i] == 0; ++i) ++count;
  return count;
}

int SoundHandler::ScatterCount(Reelset* reelset) const {
  int count = 0;
  for (int r = 0; r < reelset->ReelsCount(); ++r)
    for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
      count += ScatterWeight(*reelset, reelset->GetTargetSymbolID(r, row));
  return count;
}

int SoundHandler::LandedScatters(Reelset* reelset, bool target) {
  int count = 0;
  for (int r = 0; r < reelset->ReelsCount(); ++r) {
    // Reels in the spin state are left out whichever ids are asked for; ScatterCount has no such
    // filter.
    if (reelset->GetSpinState(r) == Reelsets::SpinState_Spin) continue;
    for (int row = 0; row < reelset->GetVisibleSymbols(r); ++row)
      count += ScatterWeight(*reelset, target ? reelset->GetTargetSymbolID(r, row) : reelset->GetSymbolID(r, row));
  }
  return count;
}

void SoundHandler::OnReelLand(Reelset* reelset, int reelID) {
  PlayOnce(landSound);
  PlayScatterSound(reelset, reelID);
}

bool SoundHandler::EnoughScattersOnReel(Reelset* reelset, int reelID) {
  for (int row = 0; row < reelset->GetVisibleSymbols(reelID); ++row)
    if (ScatterWeight(*reelset, reelset->GetSymbolID(reelID, row)) != 0) return true;
  return false;
}

bool SoundHandler::EnoughReelsSpinning(Reelset* reelset, int found) {
  int open = 0;
  for (int r = 0; r < reelset->ReelsCount(); ++r) open += reelset->GetSpinState(r) != Reelsets::SpinState_BounceBack;
  // With 3 needed and 1 found, 2 < open holds from three open reels up.
  return ScattersNeeded() - found < open;
}

void SoundHandler::PlayScatterSound(Reelset* reelset, int reelID) {
  const int count = LandedScatters(reelset, false);
  if (count == 0 || !EnoughScattersOnReel(reelset, reelID) || !EnoughReelsSpinning(reelset, count)) return;
  // More scatters than clips repeat the last clip: 5 clips and a count of 7 give index 4. An empty
  // list gives -1, which plays nothing, yet the hook below still runs.
  const int index = std::min(static_cast<int>(scatterSounds.size()), count) - 1;
  if (index >= 0) PlayOnce(scatterSounds[static_cast<std::size_t>(index)]);
  OnPlayScatterSound(reelset, reelID);
}

}  // namespace HVEngine::Gameplay
