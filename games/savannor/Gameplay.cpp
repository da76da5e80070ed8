/*
 * Registers the screens holder's maskFeature handle as a named field.
 */
#include "games/savannor/Gameplay.h"

namespace HVGS::SavannorSS {

void Screens::Describe(platform::TypeBuilder<Screens>& t) { t.Field("maskFeature", &Screens::maskFeature); }

}  // namespace HVGS::SavannorSS
