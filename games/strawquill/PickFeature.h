#pragma once
// StrawquillSS's feature pieces. The pick screen shows the five farm
// symbols, each labelled with the free spins the server offers for it; a
// tap (or, after 20 s, a random pick) posts the choice with
// "feature_choose", and once the server takes it the free-games count is
// the chosen value and the first free spin starts; a failed choice leaves
// the screen open and the automatic pick armed again. The golden egg is the
// egg symbol's 3D controller: when an egg animates while bonuses are
// queued it takes the next entry (one per egg and spin, however often the
// win display replays it) and shows it, holding the spin button; the eggs
// of one spin reveal 1 s apart. Both are reported to a watching player
// beside the server's values. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/core/Input.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::StrawquillSS {

class STQGoldenEggFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(STQGoldenEggFeature, "HVGS.StrawquillSS.STQGoldenEggFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<STQGoldenEggFeature>& t);
  static constexpr int kSymbols = 5;
  static constexpr float kTapDelay = 1;
  static constexpr float kAutoPickSeconds = 20;
  static constexpr float kCloseDelay = 2;

  // ---- the feature's values (the network sets them) -------------------------------------
  /// The split "feature_freespins", in the order of featureTypes.
  static inline std::vector<std::string> freespins_values;
  static inline const std::vector<std::string> featureTypes{"SCARECROW", "BARN", "HORSE", "PIG", "COW"};
  /// The chosen symbol's name; empty until a choice or a resume; kept for the run.
  static inline std::string selectedFeature;
  HV_STATICS(STQGoldenEggFeature);

  int symbolID = 0;
  std::vector<platform::Handle<platform::Label>> feature_labels;
  std::vector<int> spins = std::vector<int>(kSymbols, 0);
  std::vector<platform::Handle<platform::Collider>> colliders;
  std::vector<platform::AudioClipPtr> selectionSounds, mouseOverSounds;
  platform::AudioClipPtr featureMusic;
  bool isClicked = false;

  bool IsClicked() const { return isClicked; }
  void SymbolClicked();
  void PlayMouseOverSounds(int id);

  // ---- the pick port ---------------------------------------------------------------------
  std::string PickName() const override { return "STQ pick"; }
  bool PickOpen() const override { return !isClicked && !closing_ && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task EnableColliders();
  platform::Task AutoPick();
  platform::Task Choose();
  platform::Task Close(float delay);
  HVEngine::Gameplay::PickReport report_;
  bool closing_ = false;
  bool chosen_ = false;  ///< the server took the choice being posted
};

class STQFeatureSymbolClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(STQFeatureSymbolClick, "HVGS.StrawquillSS.STQFeatureSymbolClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<STQFeatureSymbolClick>& t);
  static constexpr const char* kBoxState = "box_feature_anim";
  int symbolID = 0;
  platform::Handle<platform::GameObject> effect, clickEffect;
  void OnClick();
  void OnHover(bool isOver);
};

class STQGoldeneggcontroller : public HVEngine::Reelsets::SymbolController {
  HV_COMPONENT_NAMED(STQGoldeneggcontroller, "HVGS.StrawquillSS.STQGoldeneggcontroller",
                     HVEngine::Reelsets::SymbolController)

 public:
  static void Describe(platform::TypeBuilder<STQGoldeneggcontroller>& t);
  static constexpr float kReleaseSeconds = 1;
  static constexpr float kResetSeconds = 2.5f;
  static constexpr float kSoundVolume = 2;

  platform::Handle<platform::Label> bonusNumber, bonusText;
  platform::AudioClipPtr sound, bellSound;

  /// Eggs of the current spin that have started their staggered reveal, and those done.
  static inline int delayMultiplier = 0;
  static inline int doneDelays = 0;
  /// Counts the spin presses: an egg's reveal and its entry belong to one spin.
  static inline int spinSerial = 0;
  /// What the eggs of the current spin showed beside their entries, for a watching player.
  static inline std::vector<std::pair<std::string, std::string>> shownThisSpin;
  HV_STATICS(STQGoldeneggcontroller);
  /// A new spin press: the counters back to 0; entries no egg showed are reported.
  static void NewSpin();

  /// This egg has run its staggered reveal in the current spin.
  bool Delayed() const { return delayedSerial_ == spinSerial; }
  bool blockSpin = false;

  void AnimateNow() override;
  bool CheckBlockSpin() const { return blockSpin; }
  /// The text a bonus entry shows at `totalBet`: (number, word); empty for an unknown kind.
  static std::pair<std::string, std::string> EntryText(const std::string& entry, double totalBet);

 private:
  platform::Task StaggeredReveal();
  platform::Task ReleaseSpin();
  platform::Task ResetCounters();
  void Reveal();
  int delayedSerial_ = -1;
  int revealedSerial_ = -1;
  /// The spin whose staggered reveal this egg has started (a replay meanwhile waits for it).
  int staggeredSerial_ = -1;
};

}  // namespace HVGS::StrawquillSS
