#pragma once
// Shellroll's treasure screen: the player opens three chests, and each one
// reveals the free games behind the first, second and third chest opened
// (the server's "freespins_each", in opening order, whichever chests are
// tapped). The reveal of the chest opened third starts the dismiss: 2 s,
// the end sound, 2 s, a fade, and the fade's end presses spin for the first
// free spin. A short list or a chest whose parent has no suffix reveals
// nothing (logged); chests that add up to nothing keep the server's count.
// Main thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Shellroll {

class YDTreasureFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(YDTreasureFeature, "HVGS.Shellroll.YDTreasureFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<YDTreasureFeature>& t);
  /// Indices into featureSounds.
  static constexpr int SND_OPEN = 0;
  static constexpr int SND_OPEN_SQUEAK = 1;
  static constexpr int SND_END = 2;
  static constexpr int kChests = 3;
  static constexpr float kDismissSeconds = 2;

  /// The multiplier of the next free spin (the die's face).
  static inline int multiplier = 1;
  /// The comma list of chest values; none when the answer had no text.
  static inline std::optional<std::string> spins_each;
  /// Chests opened so far on this screen.
  static inline int chestsOpen = 0;
  /// The server's free games of the feature, kept when the chests add up to nothing.
  static inline int serverSpins = 0;
  HV_STATICS(YDTreasureFeature);

  // Set in the scene.
  std::vector<platform::AudioClipPtr> featureSounds;

  platform::Handle<platform::Label> chestsLabel;
  bool done = false;

  /// The chest value at `index` of spins_each; none (logged) when the list is short or the entry no number.
  static std::optional<int> ChestValue(int index);
  void PlaySound(int index) const;
  /// Starts the dismiss once.
  void DismissLater();
  /// A chest revealed `value` free games (none: nothing).
  void Revealed(std::optional<int> value);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "treasure chests"; }
  bool PickOpen() const override { return started_ && chestsOpen < kChests && !ClosedItems().empty(); }
  /// Its first frame has run: it counts chests from there.
  bool Started() const { return started_; }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  platform::Task Dismiss();
  HVEngine::Gameplay::PickReport report_;
  std::vector<int> shown_;
  bool started_ = false;
};

class YDTreasureSelection : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(YDTreasureSelection, "HVGS.Shellroll.YDTreasureSelection", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<YDTreasureSelection>& t);
  /// The order this chest was opened in (0, 1 or 2); -1 while closed.
  int chestID = -1;

  void OnClick();
  /// The chest's sprite animation reached its end.
  void OnSpriteAnimationCompleted();
};

}  // namespace HVGS::Shellroll
