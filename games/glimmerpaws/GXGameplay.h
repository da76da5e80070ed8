#pragma once
// Glimmerpaws' controller, screens holder, feature dialog and spins-won
// panel. The two orbs beside the reels show the free games' multiplier,
// going out and coming back in with the new value whenever one arrives (at
// once, with a capital X, after a press that stopped running reels). When
// the free games start the controller presses spin, which closes the
// feature dialog and opens the spins-won panel for 2 s; a feature resumed
// from its start spins once no dialog is open. Main thread only.
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "games/glimmerpaws/GXNetwork.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Glimmerpaws {

class GXSpinsWon;

class GXScreens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(GXScreens, "HVGS.Glimmerpaws.GXScreens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<GXScreens>& t);
  platform::Handle<GXSpinsWon> spinsWonDialog;
};

/// The game's own feature dialog.
class FeatureDialog : public HVEngine::Gameplay::HVFeatureDialog {
  HV_COMPONENT_NAMED(FeatureDialog, "HVGS.Glimmerpaws.FeatureDialog", HVEngine::Gameplay::HVFeatureDialog)

 public:
  static void Describe(platform::TypeBuilder<FeatureDialog>& t) { t.Attribute(HVEngine::HVDialogAttribute{true}); }
};

/// Shows the free games won for 2 s; it presses nothing.
class GXSpinsWon : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(GXSpinsWon, "HVGS.Glimmerpaws.GXSpinsWon", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<GXSpinsWon>& t);
  static constexpr float kShowSeconds = 2;
  platform::Handle<platform::Label> freeSpins;

 protected:
  void Start() override;

 private:
  platform::Task CloseLater();
};

using GXGameplayBase = HVEngine::Gameplay::DefaultGameplay<GXScreens, GXNetwork>;

class GXGameplay : public GXGameplayBase {
  HV_COMPONENT_NAMED(GXGameplay, "HVGS.Glimmerpaws.GXGameplay", GXGameplayBase)

 public:
  static void Describe(platform::TypeBuilder<GXGameplay>& t);
  static constexpr float kOrbSpeed = 3;

  // Set in the scene.
  platform::Handle<platform::Label> leftMultiplierValue, rightMultiplierValue;
  platform::Handle<platform::Animation> leftMultiAnim, rightMultiAnim;
  platform::Handle<platform::GameObject> leftParticles, rightParticles;
  platform::AudioClipPtr multiplierSound;

  /// Stops a running orb animation and starts it again with the network's multiplier.
  void AnimateMultipliers();
  void StartFeature() override;
  void ResumeFeatureFromStart() override;
  /// The spins-won panel with a fade, unless one is open.
  static void OpenSpinsWon();

 private:
  platform::Task UpdateMultipliers();
  void SetLabels(const std::string& text);
  void PlayBoth(const char* clip, float speed);
};

}  // namespace HVGS::Glimmerpaws
