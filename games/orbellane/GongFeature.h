#pragma once
// The gong pick: when the feature is awarded the player strikes gongs before
// the free spins. Behind them lie the server's "freespins_each" values (free
// games to add) and one mirror (0) per layout step beyond one reelset: the
// first mirror turns the game to two reelsets, the second to four. Which gong
// shows which value is cosmetic (a uniform draw as each strike's animation
// ends); the values and the number of reelsets are the server's. The screen
// counts the free games up from 0 and closes after the last reveal: 2 s, a
// fade, then the first free spin. It is modal while it lives, and it is a
// pick screen a player can drive through the pick port. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/SpriteAnimation.h"

namespace HVGS::OrbellaneSS {

class GongFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(GongFeature, "HVGS.OrbellaneSS.GongFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<GongFeature>& t) {
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
    t.Field("gongAnimate", &GongFeature::gongAnimate)
        .Field("gongReveal", &GongFeature::gongReveal)
        .Field("gongMirrorReveal", &GongFeature::gongMirrorReveal)
        .Field("gongEnd", &GongFeature::gongEnd)
        .Message("Dismiss", &GongFeature::Dismiss);
  }
  /// Seconds between the last reveal and the fade.
  static constexpr float kCloseSeconds = 2.0f;

  platform::AudioClipPtr gongAnimate, gongReveal, gongMirrorReveal, gongEnd;

  /// The feature's "freespins_each" texts and "nr_reelsets"; written by the network.
  static inline std::vector<std::string> spins_each;
  static inline int reelsetBonus = 0;
  HV_STATICS(GongFeature);

  /// Starts the close (a button's entry; the pick closes itself after its last reveal).
  void Dismiss();
  platform::Task DismissTransition();
  /// The free-games label's content back, the screen released, the first free spin asked for.
  void RemoveGongFeature();

  /// Reveals `value` on the gong group under `parent` (any group when null): adds free
  /// games or switches the layout, reports it, and closes the screen after the last one.
  void Reveal(int value, platform::GameObject* parent);
  /// Plays a clip once at volume 1.
  void PlayOnce(const platform::AudioClipPtr& clip) const;
  bool Closing() const { return closing_; }
  int pendingReveals = 0;  ///< strikes whose animation still plays

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "gong pick"; }
  bool PickOpen() const override;
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// No gong left to strike but values still hidden (a template with too few
  /// gongs): the rest are revealed at once, so the pick never hangs.
  void RevealRemainder();
  void Close();
  HVEngine::Gameplay::PickReport report_;
  int reveals_ = 0;
  bool closing_ = false;
};

/// One gong: its clickable sprite, beside the "Animation" sibling (the
/// strike) and one hidden sibling per value, "gong_bonus" + value.
class GongSelection : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(GongSelection, "HVGS.OrbellaneSS.GongSelection", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<GongSelection>& t) {
    t.Message("OnClick", &GongSelection::OnClick);
  }
  /// Values still hidden, strikes still allowed, mirrors revealed: shared by the screen's gongs.
  static inline std::vector<int> maxSelections;
  static inline int selected = 0;
  static inline int mirrorSelected = 0;
  HV_STATICS(GongSelection);

  void OnClick();
  /// A strike may still reveal this gong: its collider is on.
  bool Closed() const;
  void SpriteAnimationCompleted();

 private:
  static platform::Task OnAnimationEnd(platform::Handle<GongSelection> self,
                                       platform::Handle<platform::SpriteAnimation> anim);
};

}  // namespace HVGS::OrbellaneSS
