#include "engine/gameplay/gambles/HVGamble.h"

namespace HVEngine::Gameplay::Gambles {

void HVGamble::ResetStatics() {
  gambleHistory.reset();
  gambleCard.reset();
  gambleFinished = false;
}

}  // namespace HVEngine::Gameplay::Gambles
