#pragma once
// Bambrel's end gongs: when fewer than four reelsets count, four gongs turn
// at the end of the free games, gong n for reelset n - 1, and each stops on
// its win or lose face; when the last has stopped the counted reelsets are
// paid and the screen fades out into the base end. A gong lets its first six
// face events pass and from then on stops at a face of its own outcome with
// even odds; one whose clips never bring that face stops on it anyway at its
// 30th event (logged), and one the scene gives no turning gong counts as
// stopped, so the button is never held for ever; a stopped gong ignores
// later events, so each is counted once. Main thread only.
#include <string>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Bambrel {

class BMLFeatureGongs : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(BMLFeatureGongs, "HVGS.Bambrel.BMLFeatureGongs", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<BMLFeatureGongs>& t);
  static constexpr int kGongs = 4;
  static constexpr float kRemoveDelay = 1;
  /// Coins a paid total may be off the server's (its texts carry two decimals).
  static constexpr double kCoinSlack = 0.005;

  /// The counted reelset indices, a comma list; the network sets it.
  static inline std::string reels_counted;
  HV_STATICS(BMLFeatureGongs);
  /// reels_counted split at its commas.
  static std::vector<std::string> CountedIndices();

  platform::AudioClipPtr stopSound;
  int gongsSpinning = 0;

  /// A gong has stopped on `won` (its face) for reelset `index`.
  void GongCompleted(int index, bool won);
  /// The counted reelsets' totals into the player's win (the meter is not reset).
  void AwardWins();

 protected:
  void Start() override;

 private:
  platform::Task RemoveGongs();
  platform::Task CompleteLater(int index, bool won);
  std::vector<int> won_, lost_;
};

/// One gong's face events; it decides where the gong stops.
class BMLGong : public platform::Component {
  HV_COMPONENT_NAMED(BMLGong, "HVGS.Bambrel.BMLGong", platform::Component)

 public:
  static void Describe(platform::TypeBuilder<BMLGong>& t);
  /// Face events after which a gong stops on its own face whatever the draws said.
  static constexpr int kMaxFaceEvents = 30;

  bool shouldWin = false;
  int minSpins = 6;
  /// Reelset this gong shows; set by the screen.
  int index = 0;
  bool Stopped() const { return stopped_; }
  int FaceEvents() const { return events_; }

  void ShowWin() { Face(true); }
  void ShowLose() { Face(false); }

 private:
  void Face(bool winFace);
  bool stopped_ = false;
  int events_ = 0;
};

}  // namespace HVGS::Bambrel
