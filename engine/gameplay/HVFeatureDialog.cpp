#include "engine/gameplay/HVFeatureDialog.h"

namespace HVEngine::Gameplay {

void HVFeatureDialog::ResetStatics() { ContinueGame = nullptr; }

}  // namespace HVEngine::Gameplay
