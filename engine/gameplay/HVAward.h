#pragma once
// The open game's achievement awards: the list the server keeps (id, coins,
// won), the queue of awards the player earned during play, oldest first, and
// the popup that presents the oldest queued award with its item or picture
// and coin bonus, then fades and lets the next one come. While awards are
// queued the spin button only stops reels and the gameplay waits. Main
// thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/network/SSSpinResponse.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"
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
    t.Field("awardListPrefab", &HVAward::awardListPrefab)
        .Field("awardContainer", &HVAward::awardContainer)
        .Field("awardNameLabel", &HVAward::awardNameLabel)
        .Field("awardBonusLabel", &HVAward::awardBonusLabel)
        .Field("bling", &HVAward::bling)
        .Field("singleLine", &HVAward::singleLine)
        .Field("lifetime", &HVAward::lifetime)
        .Field("terminateWithTransition", &HVAward::terminateWithTransition)
        .Field("soundEffect", &HVAward::soundEffect)
        .Field("loopSound", &HVAward::loopSound)
        .Field("soundAsEffect", &HVAward::soundAsEffect);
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
  /// The player earned award id: marked won now and queued, once, and the
  /// popup asked for; an id not in the list, or already won, changes nothing.
  static void QueueAward(std::string_view id);
  /// When id is listed: not won again and out of the queue.
  static void unqueueAward(std::string_view id);
  /// Ends in the first frame in which the queue is empty.
  static platform::Task WaitForQueue();
  static int QueuedAwards() { return static_cast<int>(awardQueue.size()); }
  /// The oldest queued id; empty when none.
  static std::string FirstInQueue() { return awardQueue.empty() ? std::string() : awardQueue.front(); }
  static void ClearQueue() { awardQueue.clear(); }

  HV_STATICS(HVAward);

  // ---- the popup ------------------------------------------------------------------
  /// One child per award id, each the award's item; the game's award content when unset.
  platform::Handle<platform::GameObject> awardListPrefab;
  /// Where the item goes; the child "Award" when unset.
  platform::Handle<platform::GameObject> awardContainer;
  platform::Handle<platform::Label> awardNameLabel;
  /// The coin bonus; the child "CoinBonus"'s label when unset.
  platform::Handle<platform::Label> awardBonusLabel;
  /// Flourish template, opened with the popup and released with it; then the open one.
  platform::Handle<HVComponent> bling;
  bool singleLine = false;
  /// Seconds the popup stays; 0 or less keeps it until closed otherwise.
  float lifetime = 4;
  bool terminateWithTransition = true;
  platform::AudioClipPtr soundEffect;
  bool loopSound = false, soundAsEffect = false;
  /// The award the popup shows.
  const std::string& ShownID() const { return shownID; }

  void TransitionCompleted() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task DismissLater();
  std::string shownID;

  static inline std::vector<std::string> awardQueue;
};

}  // namespace HVEngine::Gameplay
