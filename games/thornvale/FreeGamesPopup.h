#pragma once
// The free-games pop-up: while the base game's last three reels spin longer
// after two scatters, it counts up over 5.3 s to the free spins a third
// scatter brings. When the third reel lands it either plays "FreeSpins
// Triggered" and lays out the feature, or plays "SpinCounterOut". While it
// lives it is modal and the spin button waits. Also the game's screens
// holder, which keeps its template. Main thread only.
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/gameplay/HVBaseScreens.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Thornvale {

class FreeGamesPopup : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(FreeGamesPopup, "HVGS.Thornvale.FreeGamesPopup", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<FreeGamesPopup>& t) {
    t.Attribute(HVEngine::HVDialogAttribute{true});
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
    t.Field("freeSpins", &FreeGamesPopup::freeSpins)
        .Field("effect", &FreeGamesPopup::effect)
        .Field("countSound", &FreeGamesPopup::countSound)
        .Field("seconds", &FreeGamesPopup::seconds);
  }
  /// Seconds into "FreeSpins Triggered" at which the feature is laid out.
  static constexpr float kLayoutSeconds = 0.5f;

  // Set in the scene.
  platform::Handle<platform::Label> freeSpins;
  /// Glow, hidden when the pop-up closes.
  platform::Handle<platform::GameObject> effect;
  platform::AudioClipPtr countSound;
  /// Seconds to count from 0 to the target.
  float seconds = 5.3f;

  // State.
  /// The third reel showed a scatter and the server awarded free games.
  bool freeGames = false;
  float current = 0;
  float target = 0;
  /// Added each fixed step.
  float inc = 0;
  std::string newText;

  /// Closes with or without the feature, as freeGames says.
  void Release() override;

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  platform::Animation* Anim();
  float ClipLength(std::string_view name);
  static platform::Task PlayIn(platform::Handle<FreeGamesPopup> self);
  static platform::Task CloseOut(platform::Handle<FreeGamesPopup> self);
  static platform::Task CloseTriggered(platform::Handle<FreeGamesPopup> self);
  bool releasing_ = false;
};

class Screens : public HVEngine::Gameplay::HVBaseScreens {
  HV_COMPONENT_NAMED(Screens, "HVGS.Thornvale.Screens", HVEngine::Gameplay::HVBaseScreens)

 public:
  static void Describe(platform::TypeBuilder<Screens>& t) { t.Field("popup", &Screens::popup); }
  /// The pop-up's template.
  platform::Handle<FreeGamesPopup> popup;
};

}  // namespace HVGS::Thornvale
