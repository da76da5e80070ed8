#pragma once
// Static helpers every component inherits: the server clock, the weighted
// random choice of the gamble screens, the synchronous scene load and a few
// engine conveniences. Server times are microseconds since 1970-01-01 UTC.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/HVSharedData.h"
#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace HVEngine {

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

  /// Where busy-cursor requests go; see HVBusyCursorPort. Wiring: resets keep it.
  static inline HVBusyCursorPort busyCursor{};
  /// Where SendServerLog goes: the network core plugs itself in (it posts the
  /// entry when a network component exists). Empty: nothing is sent.
  static inline std::function<void(const std::string& entry, const std::string& subject)> serverLog;
  HV_STATICS(HVSharedMethods);

  /// Replaces the loaded scenes by `name` (at the end of this frame).
  static void LoadScene(std::string_view name);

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
