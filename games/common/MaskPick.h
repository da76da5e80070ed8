#pragma once
// The two-item mask pick of the games whose free games come with a win
// multiplier for the whole feature. Every answer with a feature block
// carries the free games ("freespins") and the multiplier ("multiplier");
// the feature's win animates symbol 1 for 3.5 s; the controller's feature
// start presses spin, and that press closes the feature dialog and shows the
// mask screen at once. The screen holds masks of two kinds, one hiding the
// free games and one the multiplier: the player taps one of each kind, the
// tap makes every mask of its kind untappable and plays the mask's sprite
// animation, the value shows beside the mask and is set in force, and 4 s
// after both are shown the screen fades out, once, and presses the first
// free spin. The autoplay pause after that first free spin is the longer
// one (DelayAutoplay, also bound for scene data).
//
// A game derives its screen, its two mask kinds, its network, controller
// and spin button from these and keeps its own names, texts and the way it
// shows a value (MaskReveal): the game's screen names its game for the logs
// (`kGame`), its reveal (`kReveal`) and the child that shows a kind's value
// (`ValueChild`), and carries the statics `spins` and `multiplier` through
// its base. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/core/HVFadeTransition.h"
#include "engine/core/HVSharedData.h"
#include "engine/core/HVTransition.h"
#include "engine/gameplay/BaseSpinReelset.h"
#include "engine/gameplay/DefaultGameplay.h"
#include "engine/gameplay/DefaultSpinReelset.h"
#include "engine/gameplay/FeatureGameNetwork.h"
#include "engine/gameplay/HVFeatureDialog.h"
#include "engine/gameplay/PickScreen.h"
#include "games/common/TriggerSymbol.h"
#include "platform/core/Log.h"

namespace HVGS {

enum class MaskKind { Spins, Multiplier };

/// How a game shows a picked value.
struct MaskReveal {
  /// The mask's sibling whose children show the values ("Value").
  const char* holder;
  /// The value shows at the tap; otherwise when the mask's sprite animation ends.
  bool atTap;
  /// The reveal enables the first animator on the mask or above it.
  bool startsAnimator;
  /// Seconds after the reveal the holder's clip plays; below 0 it plays none.
  float holderSoundDelay;
};

namespace MaskPick {
/// Plays the clip of `go`'s audio source as an effect, after `delay` s when
/// above 0, looping as the source is set; nothing without a clip.
void PlaySource(const platform::GameObject* go, float delay);
/// Plays the mask's sprite animation, whose end sends "OnSpriteAnimationCompleted".
void StartFlip(platform::GameObject& mask);
/// Hides the mask's own sprite.
void HideSprite(platform::GameObject& mask);
/// Shows the mask's sibling `reveal.holder` and its child `child`, plays the
/// holder's clip and starts the animator as `reveal` says; the child shown,
/// or null when there is none (logged under `game`).
platform::GameObject* ShowValue(platform::GameObject& mask, const MaskReveal& reveal, const std::string& child,
                                const char* game);
}  // namespace MaskPick

// ---- the screen ---------------------------------------------------------------------------------

/// What the screen's end tells the game's controller.
class MaskPickController {
 public:
  /// The screen pressed the first free spin.
  virtual void FirstFreeSpinPressed() = 0;

 protected:
  ~MaskPickController() = default;
};

template <class Screen, MaskKind Kind>
class MaskPickItem;
template <class Screen>
using SpinsMask = MaskPickItem<Screen, MaskKind::Spins>;
template <class Screen>
using MultiplierMask = MaskPickItem<Screen, MaskKind::Multiplier>;

template <class Self>
class MaskPickScreen : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_GENERIC_COMPONENT(MaskPickScreen, 1, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<MaskPickScreen>& t) {
    t.Attribute(HVEngine::HV3DAttribute{true});
    t.Attribute(HVEngine::HVModalComponentAttribute{true});
  }
  static constexpr float kDismissSeconds = 4;

  /// The feature's free games and win multiplier, from the server.
  static inline int spins = 0;
  static inline int multiplier = 1;

  bool spinsSelected = false, multiSelected = false;

  /// A mask of that kind has been tapped.
  bool& Selected(MaskKind kind) { return kind == MaskKind::Spins ? spinsSelected : multiSelected; }

  /// The live mask screen, or a new one from the template `maskFeature` of the screens holder, shown at once.
  template <class Screens>
  static void Show() {
    if (InstanceExists<Self>()) return;
    Screens* screens = GetInstance<Screens>(false);
    Self* prefab = screens ? screens->maskFeature.Get() : nullptr;
    if (!prefab) {
      platform::LogError(std::string(Self::kGame) + ": no mask screen template on the screens holder");
      return;
    }
    GetInstance(prefab);
  }
  /// Starts the dismiss once both kinds are shown; later calls do nothing.
  void CheckDone() {
    if (!spinsSelected || !multiSelected || dismissing_ || !shownSpins_ || !shownMulti_) return;
    dismissing_ = true;
    report_.lines.push_back("masks: " + *shownSpins_ + ", " + *shownMulti_ + " (server " + std::to_string(spins) +
                            ", " + std::to_string(multiplier) + ")");
    StartTask(DismissLater(), "DismissLater");
  }
  /// A mask showed its value: the child's name, or none when it has no such child.
  void Revealed(MaskKind kind, const std::string& child, bool found) {
    (kind == MaskKind::Spins ? shownSpins_ : shownMulti_) = found ? child : std::string("none");
    report_.lines.push_back("mask: " + child + (found ? "" : " (not in the scene)"));
    if (!found) report_.failures.push_back("the mask screen has no result " + child);
  }

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "masks"; }
  bool PickOpen() const override { return !(spinsSelected && multiSelected) && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override {
    std::vector<platform::GameObject*> out;
    const auto open = [&out](platform::GameObject& go) {
      const auto* c = go.GetComponent<platform::Collider>();
      if (c && c->Enabled()) out.push_back(&go);
    };
    if (!spinsSelected)
      for (auto* s : GetGameObject().template GetComponentsInChildren<SpinsMask<Self>>()) open(s->GetGameObject());
    if (!multiSelected)
      for (auto* m : GetGameObject().template GetComponentsInChildren<MultiplierMask<Self>>()) open(m->GetGameObject());
    return out;
  }
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  static void ResetValues() {
    spins = 0;
    multiplier = 1;
  }
  void Start() override {
    HVComponent::Start();
    HVEngine::Gameplay::PickScreens::Register(this);
    report_.lines.push_back("masks: pick the free games and the multiplier");
  }
  void OnDestroy() override {
    HVEngine::Gameplay::PickScreens::Unregister(this);
    HVComponent::OnDestroy();
  }

 private:
  platform::Task DismissLater() {
    co_await platform::Seconds(kDismissSeconds);
    if (auto* game = GetInstance<HVEngine::Gameplay::GameplayCycle>(false)) {
      game->SetLabelContent(true);
      game->SetObjectsState(true);
    }
    auto* fade = HVEngine::Transitions::HVTransition::CreateTransition<HVEngine::Transitions::HVFadeTransition>(this);
    fade->onTransitionCompleted = [self = platform::Handle<MaskPickScreen>(this)] {
      if (MaskPickScreen* screen = self.Get()) screen->Release();
      if (auto* game = dynamic_cast<MaskPickController*>(GetInstance<HVEngine::Gameplay::GameplayCycle>(false)))
        game->FirstFreeSpinPressed();
      if (auto* button = GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
        button->Activate(false);
        button->Spin();
      }
    };
  }

  bool dismissing_ = false;
  std::optional<std::string> shownSpins_, shownMulti_;
  HVEngine::Gameplay::PickReport report_;
};

// ---- the masks ----------------------------------------------------------------------------------

/// A mask of one kind on `Screen`.
template <class Screen, MaskKind Kind>
class MaskPickItem : public HVEngine::HVComponent {
  HV_GENERIC_COMPONENT(MaskPickItem, 2, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<MaskPickItem>& t) {
    t.Message("OnClick", &MaskPickItem::OnClick)
        .Message("OnSpriteAnimationCompleted", &MaskPickItem::OnSpriteAnimationCompleted);
  }

  void OnClick() {
    Screen* screen = GetInstance<Screen>(false);
    if (!screen || screen->Selected(Kind) || tapped_) return;
    tapped_ = true;
    MaskPick::PlaySource(&GetGameObject(), 0);
    for (MaskPickItem* k : screen->GetGameObject().template GetComponentsInChildren<MaskPickItem>(true))
      if (auto* c = k->GetGameObject().template GetComponent<platform::Collider>()) c->SetEnabled(false);
    MaskPick::StartFlip(GetGameObject());
    screen->Selected(Kind) = true;
    if (Screen::kReveal.atTap) Reveal(*screen);
  }
  /// The message the mask's sprite animation sends at its end.
  void OnSpriteAnimationCompleted() {
    if (!tapped_) return;
    tapped_ = false;
    MaskPick::HideSprite(GetGameObject());
    Screen* screen = GetInstance<Screen>(false);
    if (!screen) return;
    if (!Screen::kReveal.atTap) Reveal(*screen);
    screen->CheckDone();
  }

 private:
  void Reveal(Screen& screen) {
    if constexpr (Kind == MaskKind::Spins)
      HVEngine::HVSharedData::freeGames = Screen::spins;
    else
      HVEngine::HVSharedData::winMultiplier = static_cast<float>(Screen::multiplier);
    const std::string child = Screen::ValueChild(Kind);
    const platform::GameObject* shown = MaskPick::ShowValue(GetGameObject(), Screen::kReveal, child, Screen::kGame);
    screen.Revealed(Kind, child, shown != nullptr);
  }

  bool tapped_ = false;
};

// ---- the network --------------------------------------------------------------------------------

/// A block without "multiplier" keeps the last one; a resumed feature without
/// "freespins" reveals the games the server has left.
template <class Screen>
class MaskPickNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_GENERIC_COMPONENT(MaskPickNetwork, 1, HVEngine::Gameplay::FeatureGameNetwork)

 public:
  using MaskScreen = Screen;
  static constexpr int kTriggerSymbol = 1;
  static constexpr float kTriggerSeconds = 3.5f;

  void CustomProcessFeatureSS(Reelset*, const SSSpinResponse& result) override {
    if (!result.res || !result.res->feature) return;
    const HVEngine::Network::SSFeatureData& feature = *result.res->feature;
    if (const std::optional<int> n = ReadCount(feature, "freespins"))
      Screen::spins = *n;
    else
      platform::LogWarning(std::string(Screen::kGame) + ": a feature block without \"freespins\"");
    TakeMultiplier(feature);
  }
  void CustomResumeFeature() override {
    FeatureGameNetwork::CustomResumeFeature();
    if (!unfinishedFeature) return;
    TakeMultiplier(*unfinishedFeature);
    // Without the grant the reveal shows what is left: 0 would start a normal spin inside the open feature.
    const std::optional<int> n = ReadCount(*unfinishedFeature, "freespins");
    Screen::spins = n ? *n : ReadCount(*unfinishedFeature, "spins_left").value_or(0);
  }
  platform::Task AddFeature(std::function<void()> onSuccess) override {
    return AnimateTriggerSymbol(GameplayInstance(), kTriggerSymbol, kTriggerSeconds, std::move(onSuccess));
  }

 private:
  /// The block's multiplier into the mask screen and the shared win multiplier; the last one kept when absent.
  static void TakeMultiplier(const HVEngine::Network::SSFeatureData& feature) {
    if (const std::optional<int> m = ReadCount(feature, "multiplier"))
      Screen::multiplier = *m;
    else
      platform::LogWarning(std::string(Screen::kGame) + ": a feature block without \"multiplier\" keeps x" +
                           std::to_string(Screen::multiplier));
    winMultiplier = static_cast<float>(Screen::multiplier);
  }
};

// ---- the controller and the spin button ---------------------------------------------------------

/// The network's screen is the game's mask screen.
template <class Screens, class Network>
class MaskPickGameplay : public HVEngine::Gameplay::DefaultGameplay<Screens, Network>, public MaskPickController {
  using Base = HVEngine::Gameplay::DefaultGameplay<Screens, Network>;
  HV_GENERIC_COMPONENT(MaskPickGameplay, 2, Base)

 public:
  using MaskScreen = typename Network::MaskScreen;
  /// Shows the mask screen at once.
  static void ShowMasks() { MaskScreen::template Show<Screens>(); }

  static void Describe(platform::TypeBuilder<MaskPickGameplay>& t) {
    t.Message("DelayAutoplay", &MaskPickGameplay::DelayAutoplay);
  }
  static constexpr float kDelayedPadding = 2.5f;
  static constexpr float kDefaultPadding = 0.5f;

  /// The dialog holds the spin button: what its press would do is done here.
  void StartFeature() override {
    this->SetLabelContent(false);
    this->SetBlockModal(false);
    if (auto* button = HVEngine::HVComponent::GetInstance<HVEngine::Gameplay::DefaultSpinReelset>(false)) {
      button->Activate(false);
      if (HVEngine::HVComponent::ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>())
        ShowMasks();
      else
        button->Spin();
    }
  }
  /// 2.5 s between automatic free spins for 2.5 s; also for scene data.
  void DelayAutoplay() {
    this->autoplayPaddingFeature = kDelayedPadding;
    this->StartTask(EndDelayedPadding(), "EndDelayedPadding");
  }
  /// The pause after the first free spin is the longer one.
  void FirstFreeSpinPressed() override { delayAfterSpin_ = true; }

 protected:
  void OnSpinProcessed() override {
    Base::OnSpinProcessed();
    // From here the next automatic spin waits out its pause: the longer one counts from the end of this spin.
    if (std::exchange(delayAfterSpin_, false)) DelayAutoplay();
  }

 private:
  platform::Task EndDelayedPadding() {
    co_await platform::Seconds(kDelayedPadding);
    this->autoplayPaddingFeature = kDefaultPadding;
  }
  bool delayAfterSpin_ = false;
};

/// A press on the open feature dialog shows the mask screen at once instead of a spin.
template <class Gameplay>
class MaskPickSpinReelset : public HVEngine::Gameplay::BaseSpinReelset<Gameplay> {
  using Base = HVEngine::Gameplay::BaseSpinReelset<Gameplay>;
  HV_GENERIC_COMPONENT(MaskPickSpinReelset, 1, Base)

 protected:
  void OnSpin() override {
    if (HVEngine::HVComponent::ReleaseInstance<HVEngine::Gameplay::HVFeatureDialog>()) return Gameplay::ShowMasks();
    Base::OnSpin();
  }
};

}  // namespace HVGS
