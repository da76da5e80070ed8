#pragma once
// The double-up gamble screen, so far its statics that the network writes
// from the server's answers (the session start, every spin, every gamble
// turn) and the gamble screens read.
#include <optional>
#include <string>

#include "engine/core/HVAttributes.h"
#include "engine/core/HVComponent.h"
#include "platform/data/Json.h"

namespace HVEngine::Gameplay::Gambles {

class HVGamble : public HVComponent {
  HV_COMPONENT(HVGamble, HVComponent)

 public:
  static void Describe(platform::TypeBuilder<HVGamble>& t) {
    t.Attribute(HVPrefabAttribute{"GameDialogs/GenericGamble"});
    t.Attribute(HVBundleAttribute{"client.common_assets", "GenericGamble"});
    t.Attribute(HVDialogAttribute{true});
    t.Attribute(HVModalComponentAttribute{true});
    t.Attribute(HVRegisterBaseAttribute{true});
    t.Field("updateBalance", &HVGamble::updateBalance);
  }

  /// Drawn suits keyed "0" (newest), "1", ...; none before a gamble was seen.
  static inline std::optional<platform::OrderedMap<std::string>> gambleHistory;
  /// The server's card of the current gamble (rank then suit, "TD").
  static inline std::optional<std::string> gambleCard;
  /// The server allows no further turn.
  static inline bool gambleFinished = false;

  HV_STATICS(HVGamble);

  /// While false and the screen is open, the shown balance keeps its value.
  bool updateBalance = false;
};

}  // namespace HVEngine::Gameplay::Gambles
