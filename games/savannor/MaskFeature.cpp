/*
 * Hands the reset of the screen's statics on to ResetValues.
 */
#include "games/savannor/MaskFeature.h"

namespace HVGS::SavannorSS {

void MaskFeature::ResetStatics() { ResetValues(); }

}  // namespace HVGS::SavannorSS
