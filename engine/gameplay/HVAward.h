#pragma once
// The open game's achievement awards, so far the part the network fills and
// reads: the list the server keeps (id, coins, won) and the queue of awards
// the player earned during play, oldest first. The popup that shows them
// extends this class. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/network/SSSpinResponse.h"
#include "platform/data/Json.h"

namespace HVEngine::Gameplay {

class HVAward : public HVComponent {
  HV_COMPONENT(HVAward, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVAward>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericAwardWin"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericAwardWin"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
  }

  using AwardInfoSS = Network::AwardInfoSS;
  using AwardsDataSS = Network::AwardsDataSS;

  /// An award as the client keeps it.
  struct AwardInfo {
    std::string Award_ID;
    std::string Name;
    int Won = 0;                ///< 0 or 1
    double Coins = 0;           ///< coins the award pays
    std::int64_t Won_Time = 0;  ///< microseconds since 1970-01-01 UTC
  };
  using AwardsData = platform::OrderedMap<AwardInfo>;

  /// The open game's awards by id; none when the game has none or they were not fetched.
  static inline std::optional<AwardsData> awards;
  /// Awards of the list already won.
  static inline int awardsWon = 0;
  /// The awards list is being fetched; the awards dialog waits.
  static inline bool awardsPending = false;
  /// Run when the queue may have something to show; the gameplay sets it.
  static inline std::function<void()> verifyAwards;

  /// Rebuilds `awards` from the server's list keyed by trimmed id; null clears it.
  static void BuildAwardsListSS(const AwardsDataSS* data);
  /// The player earned award id: marked won now and queued, once; an id
  /// not in the list, or already won, changes nothing.
  static void QueueAward(std::string_view id);
  static int QueuedAwards() { return static_cast<int>(awardQueue.size()); }
  /// The oldest queued id; empty when none.
  static std::string FirstInQueue() { return awardQueue.empty() ? std::string() : awardQueue.front(); }
  static void ClearQueue() { awardQueue.clear(); }

  HV_STATICS(HVAward);

 private:
  static inline std::vector<std::string> awardQueue;
};

}  // namespace HVEngine::Gameplay
