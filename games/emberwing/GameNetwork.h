#pragma once
// EmberwingSS's network. Each free-spin answer carries a wild mask, one entry
// per reel ("0,1,0,1,0"): a reel whose entry is not "0" lands wild under a
// fire-breathing dragon. The mask is kept until the next answer with a
// feature block; a resumed feature brings none back, so after a restart it
// stays unset until the next free spin's answer. The VIP variant differs only
// in its server folder. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::EmberwingSS {

/// A free spin's spin data with the wild mask.
struct YDFeatureSpinData : HVEngine::Network::SSSpinResponse::SSSpinData {
  std::optional<std::string> wild_mask;  ///< comma list, one entry per reel
  template <class F>
  void Fields(F&& f) {
    SSSpinData::Fields(f);
    f("wild_mask", wild_mask);
  }
};

/// The answer of "feature_spin".
struct YDFeatureSpinResponseRaw {
  std::optional<YDFeatureSpinData> res;
  template <class F>
  void Fields(F&& f) {
    f("res", res);
  }
};

/// The added key of a wrapped free-spin answer, as the server sent it.
struct YDFeatureSpinResponse : HVEngine::Network::SSSpinResponse::AddedKeys {
  YDFeatureSpinResponse() = default;
  explicit YDFeatureSpinResponse(const YDFeatureSpinData& d) : wild_mask(d.wild_mask) {}
  std::optional<std::string> wild_mask;
};

class GameNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(GameNetwork, "HVGS.EmberwingSS.GameNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The mask of no fire on five reels.
  static constexpr std::string_view kNoFire = "0,0,0,0,0";

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);

  platform::Task PostFeatureSpinToServerSS(Form form, Reelset* r, SpinResult result) override;
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;

  /// The kept wild mask; none before the first free-spin answer.
  const std::optional<std::string>& WildMask() const { return wildMask_; }
  void SetWildMask(std::optional<std::string> mask) { wildMask_ = std::move(mask); }
  /// The mask names at least one reel (an entry other than "0").
  static bool NamesFire(const std::optional<std::string>& mask);

 protected:
  static std::optional<std::string> URLIn(std::string_view folder, std::optional<std::string_view> type);

 private:
  std::optional<std::string> wildMask_;
};

class GameNetworkVIP : public GameNetwork {
  HV_COMPONENT_NAMED(GameNetworkVIP, "HVGS.EmberwingSS.GameNetworkVIP", GameNetwork)

 public:
  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
};

}  // namespace HVGS::EmberwingSS
