/*
 * Closes the extra-spins dialog on a timer begun in its Start, and pauses a wild's video once it
 * is seen playing, so that Animate can start it later.
 */
#include "games/jubiloo/Symbols.h"

namespace HVGS::Jubiloo {

void ExtraSpinsDialog::Start() {
  HVEngine::HVComponent::Start();
  StartTask(ReleaseLater(), "ReleaseLater");
}

platform::Task ExtraSpinsDialog::ReleaseLater() {
  co_await platform::Seconds(kShowSeconds);
  Release();
}

void BigWildController::OnEnable() {
  SymbolController::OnEnable();
  StartTask(HoldFirstFrame(), "HoldFirstFrame");
}

// Looks once a frame, as the video may not be playing yet when the symbol is enabled.
platform::Task BigWildController::HoldFirstFrame() {
  // The video stays on its first frame until the symbol animates.
  while (true) {
    if (HVEngine::UI::HVPlayVideo* video = clip.Get(); video && video->isPlaying) {
      video->Pause();
      co_return;
    }
    co_await platform::NextFrame();
  }
}

void BigWildController::Animate() {
  if (HVEngine::UI::HVPlayVideo* video = clip.Get()) video->Play();
}

void BigWildController::Hide() { HVEngine::HVComponent::SafeDestroy(&GetGameObject()); }

}  // namespace HVGS::Jubiloo
