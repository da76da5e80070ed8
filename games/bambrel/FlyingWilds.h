#pragma once
// Bambrel's flying wilds: on the first free spin after the bonus wheel every
// free-games reelset shrinks to make room for two border rows while its reels
// spin; once the server's outcome is known, every wild of its strips turns
// into a flying-wild symbol that starts at a random offset, five times its
// size, and flies into its cell; a board beside the reelset counts the wilds
// still to fly. The reelset grows back before it lands; at the spin end the
// flying-wild cells turn back into plain wilds. The wheel enables the
// handler; it disables itself after its flight, so it flies once per
// feature. The slower spin of the flight is undone however its task ends.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/reelsets/ReelsetEventHandler.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Bambrel {

class BMLPandaBoard;

class BMLFlyingWilds : public HVEngine::Reelsets::ReelsetEventHandler {
  HV_COMPONENT_NAMED(BMLFlyingWilds, "HVGS.Bambrel.BMLFlyingWilds", HVEngine::Reelsets::ReelsetEventHandler)

 public:
  static void Describe(platform::TypeBuilder<BMLFlyingWilds>& t);
  using Reelset = HVEngine::Reelsets::Reelset;
  /// Remaining spin (in fixed steps) above which the border grows.
  static constexpr float kGrowSteps = 40;
  /// Extra symbols of spin given at the last reel's start beyond the longest strip.
  static constexpr int kExtraSpin = 1000;
  static constexpr float kSlowdown = 1.5f;
  static constexpr float kStartDelay = 0.1f;
  static constexpr const char* kBlockName = "CheckFlyingWilds";
  static constexpr const char* kBorderBlock = "CheckBorderSize";

  platform::Handle<Reelset> r;
  float maxOffset = 2;
  float defaultGap = 0;
  float moveFactor = 0.1f, scaleFactor = 0.1f, initialScale = 5, borderSpeed = 0.05f;
  float borderValue = 0;
  platform::AudioClipPtr reelsShrink, reelsGrow, wildcardFly;
  /// Wilds that have begun to fly in the current spin, over all reelsets.
  static inline int wildID = 0;
  HV_STATICS(BMLFlyingWilds);
  platform::Handle<BMLPandaBoard> pandaBoard;
  int wildSymbolID = 0;
  int totalWilds = 0;
  bool flyingWilds = false;
  bool outcomeSet = false;
  bool removedOffsets = true;

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnOutcomeSet(Reelset* reelset) override;
  void OnSpinEnd(Reelset* reelset) override;

  /// A free-spin press: wilds still to fly are removed and the button waits for the border.
  void StopFlyingWilds();
  /// One step of the flying wild `object` of cell (reel, row); false once it sits in its cell.
  bool UpdateOffset(int reel, int row, platform::GameObject* object);
  bool CheckFlyingWilds() const { return flyingWilds; }
  bool CheckBorderSize() const;

  /// Every wild of the strips becomes a flying wild starting at a random offset.
  void AddWilds();
  void RemoveOffsets();
  /// The longest strip of the reelset.
  static int LongestStrip(const Reelset& reelset);

 private:
  platform::Task Flight();
  /// The overlay template of a reel's overlay instance shows the flying wild.
  bool IsWild(const Reelset& reelset, int reel, int index) const;
  void ApplyBorder(Reelset& reelset);
  bool added_ = false;
  bool growPlayed_ = false;
  /// Per strip cell of the last flight (reel by reel, `cellBase_` the first of each): the overlay
  /// its wild was added for, and whether its flight has had its first step (each starts once,
  /// even when its scale is back to 1 before its offset). Sized when the wilds are added, so a
  /// step allocates nothing.
  std::vector<int> cellBase_, overlayOf_;
  std::vector<char> started_;
  /// The cell's slot, or -1 outside the last flight's cells.
  int CellSlot(int reel, int wrappedRow) const;
  /// The spin's flights are to be reported at its end.
  static inline bool reportPending_ = false;
};

/// The board beside a reelset that counts the wilds still to fly.
class BMLPandaBoard : public platform::Component {
  HV_COMPONENT_NAMED(BMLPandaBoard, "HVGS.Bambrel.BMLPandaBoard", platform::Component)

 public:
  /// The feature's flying wilds; the wheel sets it.
  static inline int initialWilds = 0;
  HV_STATICS(BMLPandaBoard);

  void Initialize();
  void Hide();
  void FadeOut();
  /// The "Label" child shows `count`.
  void Show(int count);
};

}  // namespace HVGS::Bambrel
