#pragma once
// SavannorDeluxe's mask screen: masks of two kinds, one hiding the feature's
// free games and one its win multiplier. The player taps one of each kind;
// a tap makes every mask of its kind untappable and plays the mask's
// animation, whose end reveals the server's value beside it ("Result",
// child "<n> Spins" or "X<m>") and sets it in force. 4 s after both are
// revealed the screen fades out, once, and the first free spin starts.
// Main thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "engine/gameplay/PickScreen.h"

namespace HVGS::SavannorSS {

class MaskFeature : public HVEngine::HVComponent, public HVEngine::Gameplay::IPickScreen {
  HV_COMPONENT_NAMED(MaskFeature, "HVGS.SavannorSS.MaskFeature", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<MaskFeature>& t);
  static constexpr float kDismissSeconds = 4;

  /// The feature's free games and win multiplier, from the server.
  static inline int spins = 0;
  static inline int multiplier = 1;
  HV_STATICS(MaskFeature);

  bool spinsSelected = false, multiSelected = false;

  /// The live mask screen, or a new one from the screens holder's template, shown at once.
  static void Show();
  /// Starts the dismiss once both kinds are picked; later calls do nothing.
  void CheckDone();
  /// A mask showed its value: the child's name, or none when it has no such child.
  void Revealed(bool spinsKind, const std::string& child, bool found);

  // ---- the pick port ----------------------------------------------------------------
  std::string PickName() const override { return "masks"; }
  bool PickOpen() const override { return !(spinsSelected && multiSelected) && !ClosedItems().empty(); }
  std::vector<platform::GameObject*> ClosedItems() const override;
  HVEngine::Gameplay::PickReport TakeReport() override { return std::exchange(report_, {}); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Task DismissLater();
  bool dismissing_ = false;
  std::optional<std::string> shownSpins_, shownMulti_;
  HVEngine::Gameplay::PickReport report_;
};

/// A mask hiding the free games.
class SelectSpins : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(SelectSpins, "HVGS.SavannorSS.SelectSpins", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SelectSpins>& t);
  void OnClick();
  void OnSpriteAnimationCompleted();

 private:
  bool tapped_ = false;
};

/// A mask hiding the multiplier.
class SelectMultiplier : public HVEngine::HVComponent {
  HV_COMPONENT_NAMED(SelectMultiplier, "HVGS.SavannorSS.SelectMultiplier", HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<SelectMultiplier>& t);
  void OnClick();
  void OnSpriteAnimationCompleted();

 private:
  bool tapped_ = false;
};

}  // namespace HVGS::SavannorSS
