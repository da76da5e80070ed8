#pragma once
// Reel strips typed in a scene, grouped in named configurations, written into
// the preferences when the scene object is created: the strip of reel id R in
// configuration C goes under "reel" + R + "_" + C, where the reel engine's
// strip loader finds it for the reel id "R_C". A later entry of the same key
// overwrites an earlier one; the strips stay between runs.
#include <string>
#include <vector>

#include "platform/core/Core.h"

namespace HVGS {

class ReelDataStorage : public platform::Component {
  HV_COMPONENT(ReelDataStorage, platform::Component)

 public:
  struct ReelData {
    std::string reelID;
    /// Symbol names separated by commas, as the strip loader reads them.
    std::string reelData;
    template <class F>
    void Fields(F&& f) {
      f("reelID", reelID);
      f("reelData", reelData);
    }
  };
  struct ReelConfig {
    std::string configName;
    std::vector<ReelData> reels;
    template <class F>
    void Fields(F&& f) {
      f("configName", configName);
      f("reels", reels);
    }
  };
  static void Describe(platform::TypeBuilder<ReelDataStorage>& t) { t.Field("configs", &ReelDataStorage::configs); }

  std::vector<ReelConfig> configs;

  /// The preference key of one stored strip.
  static std::string Key(const std::string& reelID, const std::string& configName) {
    return "reel" + reelID + "_" + configName;
  }

 protected:
  void Awake() override;
};

}  // namespace HVGS
