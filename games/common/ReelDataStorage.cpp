#include "games/common/ReelDataStorage.h"

#include "engine/core/HVPlayerPrefs.h"
#include "platform/core/Log.h"

namespace HVGS {

void ReelDataStorage::Awake() {
  platform::Log("Save reelset config");
  // Not saved here: the store writes them out with the next save of the app.
  for (const ReelConfig& config : configs)
    for (const ReelData& reel : config.reels)
      HVEngine::HVPlayerPrefs::SetString(Key(reel.reelID, config.configName), reel.reelData);
}

}  // namespace HVGS
