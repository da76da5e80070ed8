#pragma once
// The server's own figures of the last spin answers, kept as they arrive so
// that a watching player (the runner's checks) can set what the game shows
// beside what the server said, whatever a game's processing makes of the
// answer: each reelset's "paytable_win" and the running feature's
// "paytable_and_feature_win", "spins_left" and "spins_done". Main thread only.
#include <optional>
#include <unordered_map>

#include "engine/network/SSSpinResponse.h"
#include "platform/core/Statics.h"

namespace HVEngine::Network {

class SpinReport {
 public:
  /// Coins the server's last answer for this reelset (by identity) won; null before any.
  static std::optional<double> ServerWin(const void* reelset) {
    const auto it = wins_.find(reelset);
    return it == wins_.end() ? std::nullopt : std::optional<double>(it->second);
  }
  static void SetServerWin(const void* reelset, double coins) { wins_[reelset] = coins; }
  /// Keeps the figures of one reelset's answer; a feature block's replace the last ones.
  static void Record(const void* reelset, const SSSpinResponse& answer);
  /// The last feature block's "paytable_and_feature_win" (coins) and "spins_left".
  static inline std::optional<double> featureWin;
  static inline std::optional<int> featureSpinsLeft;
  /// The last feature block's "spins_done": free games the feature has played.
  static inline std::optional<int> featureSpinsDone;

 private:
  static inline std::unordered_map<const void*, double> wins_;
  HV_STATICS(SpinReport);
};

}  // namespace HVEngine::Network
