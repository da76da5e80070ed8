#pragma once
// SavannorDeluxe's card gamble: the shared card gamble with its own result card.
// Main thread only.
#include "games/common/CardGamble.h"

namespace HVGS::SavannorSS {

class Gamble : public HVGS::CardGamble {
  HV_COMPONENT_NAMED(Gamble, "HVGS.SavannorSS.Gamble", HVGS::CardGamble)

 protected:
  const char* GameName() const override { return "SavannorDeluxe"; }
};

}  // namespace HVGS::SavannorSS
