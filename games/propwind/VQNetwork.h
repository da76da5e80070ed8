#pragma once
// Propwind's network: the answer that wins the free games carries the
// values the fly screen's targets reveal ("freespins_each", one per hit, in
// the server's order); later answers may leave them out, which keeps the
// list. A resumed feature brings the list back. Main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gameplay/FeatureGameNetwork.h"

namespace HVGS::Propwind {

class VQNetwork : public HVEngine::Gameplay::FeatureGameNetwork {
  HV_COMPONENT_NAMED(VQNetwork, "HVGS.Propwind.VQNetwork", HVEngine::Gameplay::FeatureGameNetwork)

 public:
  /// The values the hits reveal, in order.
  static inline std::vector<std::string> freeSpinsEach;
  /// The server's free games of the feature, kept when the hits add up to nothing.
  static inline int serverSpins = 0;
  HV_STATICS(VQNetwork);

  static std::optional<std::string> GameURLSS(std::optional<std::string_view> type);
  /// A comma list's entries; none for an empty text.
  static std::vector<std::string> Split(const std::string& text);
  void CustomProcessFeatureSS(Reelset* reelset, const SSSpinResponse& result) override;
  void CustomResumeFeature() override;
};

}  // namespace HVGS::Propwind
