#pragma once
// The jackpot-won dialog: claims "game jackpot" and "vip jackpot" events (one
// at a time; the next waits, unacknowledged, until this one has shown), lets
// them through the pop-up gate on the persistent host, then opens one of five
// variants with the amount and its sound. Showing acknowledges the event; the
// dialog fades out after 8 s (a spin press closes it sooner), and one time in
// six its end opens the be-a-fan prompt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/HVComponent.h"
#include "engine/network/httpResponse.h"
#include "platform/media/AudioClip.h"
#include "platform/ui/Label.h"

namespace HVEngine::Dialogs {

class HVJackpotWon : public HVComponent {
  HV_COMPONENT(HVJackpotWon, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVJackpotWon>& t) {
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("amountLabel", &HVJackpotWon::amountLabel).Field("wonSound", &HVJackpotWon::wonSound);
  }

  /// The data text of a jackpot event.
  struct JackpotEvent {
    std::optional<std::string> name;  ///< "Minor", "VIP", "VIP Major", ...
    std::optional<std::string> game_name;
    std::optional<std::string> player_name;
    std::optional<std::string> won_time;
    std::uint64_t coins = 0;
    template <class F>
    void Fields(F&& f) {
      f("name", name);
      f("game_name", game_name);
      f("player_name", player_name);
      f("won_time", won_time);
      f("coins", coins);
    }
  };

  enum Type { Minor = 0, Major = 1, VIPMinor = 2, VIPMajor = 3, VIP = 4 };

  static inline std::optional<Network::EventData> jackpotEvt;  ///< at most one pending
  static inline std::optional<JackpotEvent> evtData;
  /// Seconds the dialog stays before its fade.
  static constexpr float kLifetime = 8;
  /// The be-a-fan prompt follows one dialog in this many.
  static constexpr int kBeAFanOdds = 6;
  HV_STATICS(HVJackpotWon);

  platform::Label* amountLabel = nullptr;  ///< else the child "Amount"
  platform::AudioClipPtr wonSound;        ///< once, on the one-shot channel

  /// Handler 1 of the event chain: false unless the event is "game jackpot" or "vip jackpot".
  static bool HandleEvent(const Network::EventData& evt);
  /// Waits for the pop-up gate, then opens the variant of `type`.
  static platform::Task ShowJackpotWon(int type);

  /// Closes; then, one time in kBeAFanOdds, opens the be-a-fan prompt.
  void Release() override;

 protected:
  void Start() override;

 private:
  bool released_ = false;
};

class HVJackpotWonMinor : public HVJackpotWon {
  HV_COMPONENT(HVJackpotWonMinor, HVJackpotWon)
 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonMinor>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonMinor"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonMinor"});
  }
};
class HVJackpotWonMajor : public HVJackpotWon {
  HV_COMPONENT(HVJackpotWonMajor, HVJackpotWon)
 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonMajor>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonMajor"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonMajor"});
  }
};
class HVJackpotWonVIP : public HVJackpotWon {
  HV_COMPONENT(HVJackpotWonVIP, HVJackpotWon)
 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonVIP>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonVIP"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonVIP"});
  }
};
class HVJackpotWonVIPMajor : public HVJackpotWon {
  HV_COMPONENT(HVJackpotWonVIPMajor, HVJackpotWon)
 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonVIPMajor>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonVIPMajor"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonVIPMajor"});
  }
};
class HVJackpotWonVIPMinor : public HVJackpotWon {
  HV_COMPONENT(HVJackpotWonVIPMinor, HVJackpotWon)
 public:
  static void Describe(platform::TypeBuilder<HVJackpotWonVIPMinor>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/JackpotWonVIPMinor"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "JackpotWonVIPMinor"});
  }
};

}  // namespace HVEngine::Dialogs
