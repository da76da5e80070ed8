#pragma once
// Ironcask's card gamble: the shared card gamble with its own result card.
// Main thread only.
#include "games/common/CardGamble.h"

namespace ironcask {

class Gamble : public HVGS::CardGamble {
  HV_COMPONENT_NAMED(Gamble, "ironcask.Gamble", HVGS::CardGamble)

 protected:
  const char* GameName() const override { return "Ironcask"; }
};

}  // namespace ironcask
