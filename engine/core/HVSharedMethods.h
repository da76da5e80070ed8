#pragma once
// Static helpers every component inherits: the server clock, the weighted
// random choice of the gamble screens, scene loads (plain, or through a loader
// scene with the per-game state reset), walks over the game's reelsets and a
// few engine conveniences. Server times are microseconds since 1970-01-01 UTC.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "platform/core/FunctionRef.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine {
namespace Reelsets {
class Reelset;
}

/// A step of a walk over reelsets; false stops the walk.
using ReelsetAction = std::function<bool(Reelsets::Reelset*)>;

/// What the scene flow asks of the modules above this one (network, reel
/// engine); each fills its part when it is linked. Empty parts answer "no
/// post in flight", "offline", "skip the reelset" and "not spinning".
struct HVSceneFlowPort {
  /// Waits while a transport post is in flight, then runs `execute`.
  platform::Task (*waitForRequests)(std::function<void()> execute) = nullptr;
  /// A network component lives and its `online` flag is set.
  bool (*onlineGame)() = nullptr;
  /// The reelset as the component it is.
  platform::Component* (*reelsetComponent)(Reelsets::Reelset* reelset) = nullptr;
  /// Its `isInactive` flag.
  bool (*reelsetInactive)(Reelsets::Reelset* reelset) = nullptr;
  bool (*reelsetSpinning)(Reelsets::Reelset* reelset) = nullptr;
};

/// The busy-cursor dialog sits above this module and plugs itself in here at
/// start-up; without it, requests go nowhere.
struct HVBusyCursorPort {
  void (*notifyBusy)() = nullptr;
  void (*notifyDone)() = nullptr;
};

class HVSharedMethods : public HVSharedData {
  HV_COMPONENT(HVSharedMethods, HVSharedData)

 public:
  /// The device's UTC clock minus the server's, as measured at the last answer.
  static inline std::chrono::system_clock::duration timeOffset{};
  /// The same against the real clock (they part when game time is virtual).
  static inline std::chrono::system_clock::duration wallTimeOffset{};

  /// Where busy-cursor requests go; see HVBusyCursorPort. Wiring: resets keep it.
  static inline HVBusyCursorPort busyCursor{};
  /// Where SendServerLog goes: the network core plugs itself in (it posts the
  /// entry when a network component exists). Empty: nothing is sent.
  static inline std::function<void(const std::string& entry, const std::string& subject)> serverLog;
  HV_STATICS(HVSharedMethods);

  /// Where the scene flow reaches the network and the reel engine. Wiring: resets keep it.
  static inline HVSceneFlowPort sceneFlow{};

  // ---- scene flow -------------------------------------------------------------

  /// A switch through a loader scene is under way; lobby tiles ignore taps.
  static inline bool loadingScene = false;
  /// Seconds of game time WaitForReelsets waits at most; settable for tests.
  static inline double reelsetWaitLimit = 60;

  /// Replaces the loaded scenes by `name` (at the end of this frame).
  static void LoadScene(std::string_view name);
  /// Switches to `name` through the scene `name` + "Loader" once no post is in
  /// flight, resetting the per-game state, the registry and every listener on
  /// the way; `short_name` becomes the client state. Dropped while a switch
  /// is under way. A loader scene that cannot be loaded sends a game back to
  /// the lobby. A switch is under way from this call until its loader has
  /// brought its target in (or failed); a request meanwhile is logged and
  /// changes nothing.
  static void LoadScene(std::string_view name, std::string_view short_name);
  /// Stops the music, clears the pending amounts, shows the balance as 0.001
  /// until the next answer and switches to the lobby.
  static void LoadLobby();
  /// True, and logged when a loader is at work, while a switch is under way:
  /// a switch to `name` asked for now is not made.
  static bool SwitchRefused(std::string_view name);

 private:
  /// The target of the switch asked for last.
  static inline std::string switchTarget_;

 public:
  /// `action` on each reelset in order, until it answers false; skips null and
  /// dead reelsets, those whose object is inactive in the hierarchy and those
  /// flagged inactive. The pointers must be good for this frame.
  static void ForEachReelset(const std::vector<Reelsets::Reelset*>& reelsets, const ReelsetAction& action);
  /// ForEachReelset over the game's reelsets (GetAllReelsets), walked in place
  /// when the game's controller offers its walk (`visitReelsets`): a walk
  /// made every fixed step copies no list.
  static void ForEachGameReelset(platform::FunctionRef<bool(Reelsets::Reelset*)> action);
  /// The controller's walk of its reelsets, with ForEachReelset's filter; set by the controller.
  static inline std::function<void(platform::FunctionRef<bool(Reelsets::Reelset*)>)> visitReelsets;
  /// Ends once no reelset of the game spins, or after reelsetWaitLimit (logged).
  static platform::Task WaitForReelsets();
  /// Enables or disables the registered free-games label, when there is one.
  static void SetFreeGamesLabelState(bool state);
  static bool OnlineGame();

  /// 1970-01-01 00:00 UTC plus `server_time` microseconds; 0 or less gives 1970-01-01 itself.
  static platform::UtcTime ServerTimeToDateTime(std::int64_t server_time);
  /// Whole microseconds since 1970-01-01 UTC; 0 at or before it.
  static std::int64_t DateTimeToServerTime(platform::UtcTime time);
  /// Measures timeOffset against the server time of an answer.
  static void ParseUTCTime(std::int64_t time);
  /// The same from an ISO 8601 text ("2026-01-01T10:00:00Z"; no zone is UTC).
  static void ParseUTCTime(std::string_view time);
  /// The server's present time: device UTC now minus timeOffset.
  static platform::UtcTime UTCNow();
  /// The server's present time by the real clock: what a post's timestamp
  /// says. A virtual game clock runs ahead of the server between answers and
  /// back at each one; the server judges timestamps by its real clock.
  static platform::UtcTime PostTimeNow();

  /// Picks an item with probability proportional to its odds; the default of T
  /// (logged) when the arrays differ in length or rounding leaves none chosen.
  template <class T>
  static T WeightedSelection(const std::vector<T>& items, const std::vector<float>& odds);

  /// Sets the render layer of `object` and all its descendants.
  static void SetLayerRecursively(platform::GameObject* object, int layer);
  static std::string ActiveSceneName();
  static int ActiveSceneID();

  /// Posts a log entry to the game server through `serverLog`.
  static void SendServerLog(const std::string& entry, const std::string& subject);

  /// One busy-cursor request, or its return, not tied to a component.
  static void SetBusy();
  static void SetDone();

  /// x - y * trunc(x / y): a remainder with the sign of x.
  static float FMOD(float x, float y);
};

template <class T>
T HVSharedMethods::WeightedSelection(const std::vector<T>& items, const std::vector<float>& odds) {
  if (items.size() != odds.size()) {
    platform::LogError("Invalid input for weighted selection");
    return T{};
  }
  float total = 0;
  for (float o : odds) total += o;
  float r = platform::Random::Range(0.0f, total);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (r <= odds[i]) return items[i];
    r -= odds[i];
  }
  platform::LogError("Couldn't select an item from the list");
  return T{};
}

}  // namespace HVEngine
