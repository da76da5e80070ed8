#pragma once
// Jubiloo's jukebox pick: a bonus intro, then a screen of jukeboxes. The
// player picks one jukebox per win the server sent; whichever is tapped, the
// n-th pick shows the n-th win, a counter shows the total and, on closing,
// the controller adds it to the player's win. Nothing here decides a value.
// A screen with fewer jukeboxes than wins closes once none is left to pick.
// Main thread only.
#include <map>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "engine/ui/HVCounter.h"
#include "games/jubiloo/GameNetwork.h"
#include "platform/media/Animation.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVGS::Jubiloo {

class BonusGame : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(BonusGame, "HVGS.Jubiloo.BonusGame", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<BonusGame>& t) {
    t.Attribute(HVEngine::HVDialogAttribute{true});
    t.Field("bonusClip", &BonusGame::bonusClip);
  }
  /// Seconds the intro shows.
  static constexpr float kShowSeconds = 4;
  platform::AudioClipPtr bonusClip;

 protected:
  void Start() override;

 private:
  platform::Task ReleaseLater();
};

class JukeboxFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(JukeboxFeature, "HVGS.Jubiloo.JukeboxFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<JukeboxFeature>& t);
  static constexpr float kLoopDelay = 1.44f;
  static constexpr float kPickAgainDelay = 3;
  static constexpr float kPickAgainSeconds = 1.17f;
  static constexpr float kTotalDelay = 3;
  static constexpr float kCountSeconds = 2;
  static constexpr float kCloseDelay = 3;
  static constexpr float kWinSoundDelay = 2;
  static constexpr float kVolumeBackDelay = 1;

  // Set in the scene.
  platform::Handle<platform::Animation> startAnim;
  std::vector<platform::Handle<platform::GameObject>> jukeboxes;
  platform::Handle<platform::Label> picksLabel, picksTextLabel;
  platform::Handle<platform::GameObject> choseJukebox;
  platform::Handle<platform::GameObject> pickAgain;
  platform::Handle<platform::GameObject> bonusWonDialog;
  platform::Handle<HVEngine::UI::HVCounter> bonusWonCounter;
  platform::AudioClipPtr startSound, loopSound, pickJukebox, winSound, pickAgainSound;

  // State.
  platform::Handle<GameNetwork> network;
  /// Picks left.
  int clicks = 0;
  /// The music volume saved at the last pick.
  float musicVolume = 0;
  /// Jukeboxes already picked.
  std::map<const platform::GameObject*, bool> clickedJukeboxes;

  /// One pick: the next win in the server's order shows on `jukebox`.
  void JukeboxClicked(platform::GameObject* jukebox);
  /// Starts the closing sequence; the screen goes at its end.
  void Release() override;

  /// The text a pick shows for a win: whole coins with commas, millions as "1.23M".
  static std::string WinText(double coins);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "jukebox pick"; }
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void RefreshPicks();
  /// Jukeboxes of the screen that have not been picked.
  int JukeboxesLeft() const;
  void SetColliders(bool on, bool unpickedOnly);
  platform::Task PlayLoopLater();
  platform::Task PickAgain();
  platform::Task CloseLater();
  platform::Task WinSound();
  platform::Task Closing();
  bool closing_ = false;
  HVEngine::Gameplay::PickReport report_;
  double shownTotal_ = 0;  ///< the wins the picks showed
};

class JukeboxClick : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(JukeboxClick, "HVGS.Jubiloo.JukeboxClick", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<JukeboxClick>& t) {
    t.Field("feature", &JukeboxClick::feature)
        .Message("OnClick", &JukeboxClick::OnClick)
        .Message("OnHover", &JukeboxClick::OnHover);
  }
  static constexpr float kHoverSeconds = 1;
  platform::Handle<JukeboxFeature> feature;

  void OnClick();
  void OnHover(bool over);

 private:
  platform::Task BackToNormal();
};

}  // namespace HVGS::Jubiloo
