#pragma once
// The game table's builder: the first HVGameInfoBuilder of the process (or
// the first Build call) fills GameInfo::Data once, in table order. So far
// the row "lobby" and the row of the test game "testslot"; each game module
// adds its row here when it is built.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/HVComponent.h"

namespace HVGS {

class HVGameInfoBuilder : public HVEngine::HVComponent {
  HV_COMPONENT(HVGameInfoBuilder, HVEngine::HVComponent)

 public:
  /// Fills GameInfo::Data unless it is filled already.
  static void Build();
  /// The URL table of the test game: the seven game requests under "games/testslot/".
  static std::optional<std::string> TestSlotURLSS(std::optional<std::string_view> type);

 protected:
  void Awake() override;
};

}  // namespace HVGS
