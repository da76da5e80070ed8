#pragma once
// Fiddlewort's line-pattern choice dialog. Once its opening clip has played
// the player taps one of five patterns: the dialog posts the choice, shows
// the pattern's free spins until the free spins' answers take over, plays
// its clip backwards with a run of closing sounds, and, once the server took
// the choice and the clip has ended, is done: the chosen pattern's objects
// show on the game screen and the dialog goes. A refused choice brings the
// choices back. Main thread only.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Panel.h"

namespace HVGS::Fiddlewort {

class FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(FeatureDialog, "HVGS.Fiddlewort.FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<FeatureDialog>& t);
  static constexpr const char* kClip = "fqLuckyLines";

  /// The pattern names the server takes, and the client's free spins of each.
  static inline const std::array<std::string, 5> featureChoices{"top_row", "middle_row", "bottom_row", "lucky_v",
                                                                "lucky_inverted_v"};
  static constexpr std::array<int, 5> featureSpins{14, 15, 14, 16, 16};
  /// Seconds from the tap to each closing sound, one after the other: five close sounds, then the shrink sound.
  static constexpr std::array<float, 6> kCloseSoundWaits{1.0f, 0.5f, 0.41f, 0.3333f, 0.41f, 0.6f};

  // Set in the scene.
  platform::Handle<platform::Panel> ivyPanel;
  platform::Handle<platform::Animation> anim;
  platform::Handle<platform::GameObject> buttonsHolder;
  /// The five choice objects whose colliders take the taps.
  std::vector<platform::Handle<platform::GameObject>> buttons;
  platform::AudioClipPtr closeSound, shrinkSound;

  /// The server took the choice.
  bool choiceSent = false;

  /// The tap on a choice object.
  void ButtonClicked(platform::GameObject* value);
  /// Shows the chosen pattern's objects on the game screen, hides the others.
  static void ActivateObjects();
  /// The pattern index a choice object's parent names (its last character, 1 to 5, minus 1); -1 for none.
  static int ChoiceIndex(const platform::GameObject& choice);

  platform::Task DisableLater() override;

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "pattern choice"; }
  bool PickOpen() const override { return open_ && !tapped_; }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void SetButtons(bool enabled);
  void SetColliders(bool enabled);
  void ChoiceFailed(std::string why);
  platform::Task CloseSounds();

  bool open_ = false;    ///< the opening clip has played: taps count
  bool tapped_ = false;  ///< a choice is on its way
  int chosen_ = -1;
  int shownBefore_ = 0;  ///< the free games the dialog showed before the tap
  platform::Handle<platform::GameObject> tappedParent_;
  HVEngine::Gameplay::PickReport report_;
};

}  // namespace HVGS::Fiddlewort
