#include "engine/gameplay/HVWinEffect.h"

namespace HVEngine::Gameplay {

void HVWinEffect::GenerateWinEffect(Reelsets::Reelset*, double) {}

}  // namespace HVEngine::Gameplay
