#pragma once
// Jinglebark2's reel events and parachuting monkeys. After a free spin has
// landed, a monkey appears above each reel the answer's mask names, and
// 0.25 s later all of them drop down their reels on a parachute; as a monkey
// passes a cell the answer names, that cell turns into symbol 0. The spin
// button is held until every monkey has been launched, and the base end of
// spin (wins, autoplay, the next free spin) runs once the last has landed;
// a press while they fall speeds them up. A mask key that is no reel of the
// reelset, or names a reel twice, adds no monkey (logged), and a monkey whose
// object is gone counts as landed, so a spin always ends. Main thread only.
#include <string>
#include <vector>

#include "engine/gameplay/BaseEventHandler.h"
#include "games/jinglebark2/JK2Gameplay.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Jinglebark2 {

using JK2EventHandlerBase = HVEngine::Gameplay::BaseEventHandler<JK2Gameplay, JK2Screens, JK2Network>;

class JK2EventHandler : public JK2EventHandlerBase {
  HV_COMPONENT_NAMED(JK2EventHandler, "HVGS.Jinglebark2.JK2EventHandler", JK2EventHandlerBase)

 public:
  static void Describe(platform::TypeBuilder<JK2EventHandler>& t);
  static constexpr const char* kCountUpdater = "CheckMonkeyCount";
  /// The overlay template of a monkey under its parachute.
  static constexpr int kMonkeyOverlay = 0;
  /// The row just above the window, where a monkey waits.
  static constexpr int kAboveRow = -1;
  /// The row at which a monkey's path ends, below the window.
  static constexpr int kDestination = -3;
  static constexpr float kDropDelay = 0.25f;
  static constexpr float kParachuteDelay = 0.05f;
  /// Seconds of fall per row.
  static constexpr float kRowSeconds = 0.5f;
  /// A press shortens a fall with at least this many seconds left to this share of the rest.
  static constexpr float kAccelerateLeft = 0.5f;
  static constexpr float kAccelerateShare = 0.33f;
  /// Added to a monkey's height before it is read as a row.
  static constexpr float kRowLead = 0.2f;

  /// What the tween's calls are given.
  struct PathParams {
    platform::Handle<Reelset> reelset;
    platform::Handle<platform::GameObject> node;
    int reelID = 0;
    int destination = kDestination;
  };

  platform::AudioClipPtr monkeyJumps, parachuteOpens, symbolsConverts;
  bool canAddMonkeys = true;
  /// Monkeys added but not yet launched.
  int monkeyCount = 0;
  /// Monkeys added but not yet landed.
  int activeMonkeys = 0;

  /// The spin button's state: held while a monkey waits to be launched.
  bool CheckMonkeyCount() const { return monkeyCount > 0; }
  /// A press while monkeys fall: each fall with 0.5 s or more left is shortened; false when none falls.
  bool AccelerateMonkeys();
  /// At every step of a fall: the named cells the monkey has passed turn into symbol 0.
  void MonkeyParachuteUpdate(const PathParams& params);
  /// At a landing.
  void MonkeyParachuteCompleted(const PathParams& params);

  void OnSpinStart(Reelset* reelset, int reelID) override;
  void OnSpinEnd(Reelset* reelset) override;
  /// Puts a monkey above each reel of the mask; true when any was added (the base end of spin then waits).
  bool AddParachutingMonkeys(Reelset* reelset);

  /// Cells converted in this spin.
  int Converted() const { return converted_; }
  /// The reels that got a monkey in this spin, in mask order.
  const std::vector<int>& MonkeyReels() const { return monkeyReels_; }

 protected:
  void FixedUpdate() override;

 private:
  struct Fall {
    PathParams params;
    bool landed = false;
  };
  JK2Network* Network() const;
  void AddMonkey(Reelset& reelset, int reel);
  platform::Task DropMonkeys(platform::Handle<Reelset> reelset);
  void CreateMonkeyPath(Reelset& reelset, int reel, int instance);
  platform::Task PlayParachuteOpens();
  /// A landing, or a monkey whose object went before it landed.
  void Landed(Fall& fall);
  /// The last monkey is down: the base end of spin runs.
  void AllLanded(Reelset* reelset);
  void Report(const Reelset& reelset);
  std::vector<Fall> falls_;
  std::vector<int> monkeyReels_;
  int converted_ = 0;
};

}  // namespace HVGS::Jinglebark2
