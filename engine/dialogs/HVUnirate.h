#pragma once
// The rating prompt. It waits, hidden, while a big-win overlay, a jackpot-won
// dialog or a be-a-fan prompt is up, then shows its content. Its buttons raise
// the static events; whoever wired them (the network's start-up) keeps the
// prompt's preferences. Rating closes it and opens the app's store page; the
// other two buttons only raise their events (the template binds their close).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/HVComponent.h"

namespace HVEngine::Dialogs {

class HVUnirate : public HVComponent {
  HV_COMPONENT(HVUnirate, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVUnirate>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/Unirate"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "Unirate"});
    t.Attribute(HV2DAttribute{false});
    t.Message("AttemptToRate", &HVUnirate::AttemptToRate)
        .Message("DeclineToRate", &HVUnirate::DeclineToRate)
        .Message("WantReminder", &HVUnirate::WantReminder);
  }

  using Event = std::vector<std::function<void()>>;
  static inline Event OnUserAttemptToRate;
  static inline Event OnUserDeclinedToRate;
  static inline Event OnUserWantReminderToRate;
  static inline Event OnDetectAppUpdated;

  /// Raises OnDetectAppUpdated when no preference named after the app's
  /// version (the package's) exists yet, then stores one.
  static void Initialize();
  static void Raise(const Event& event);
  /// Whether the device reaches the network; the platform has no probe of
  /// its own, so this is a setting of the run.
  static inline bool networkAvailable = true;
  /// Opens the rating prompt when the device reaches the network; otherwise nothing.
  static void PromptIfNetworkAvailable();

  /// The rate button: raises OnUserAttemptToRate, closes, opens the store page (a setting).
  void AttemptToRate();
  /// The decline button: raises OnUserDeclinedToRate.
  void DeclineToRate();
  /// The later button: raises OnUserWantReminderToRate.
  void WantReminder();
  /// The content is up: nothing held it back any longer.
  bool Shown() const { return shown_; }

  /// Forgets the handlers; the network counts as reachable again.
  HV_STATICS(HVUnirate);

 protected:
  void Start() override;

 private:
  static platform::Task ShowWhenClear(platform::Handle<HVUnirate> self);
  bool shown_ = false;
  bool released_ = false;
};

}  // namespace HVEngine::Dialogs
