/*
 * Runs the base setup, then passes the game's big-win overlay to PlaceSceneOverlay.
 */
#include "games/tidewhistle/TWScreens.h"

namespace HVGS::Tidewhistle {

void TWScreens::Awake() {
  HVBaseScreens::Awake();
  HVEngine::Gameplay::HVWinEffect::PlaceSceneOverlay(bigWinEffect.Get());
}

}  // namespace HVGS::Tidewhistle
