/*
 * Registers the controller's pattern groups as a field under their own name.
 */
#include "games/fiddlewort/Gameplay.h"

namespace HVGS::Fiddlewort {

void Gameplay::Describe(platform::TypeBuilder<Gameplay>& t) {
  t.Field("luckyFeatureObjects", &Gameplay::luckyFeatureObjects);
}

}  // namespace HVGS::Fiddlewort
