/*
 * Chooses an index into musicClips and hands that clip to the scene's shared music source.
 */
#include "engine/core/LobbyMusic.h"

#include "engine/core/HVMusicSource.h"
#include "platform/core/Log.h"

namespace HVGS::Lobby {

void LobbyMusic::OnEnable() {
  HVComponent::OnEnable();
  // Reset first, so an empty list leaves 0 and not an earlier choice.
  musicClip = 0;
  if (musicClips.empty()) return;
  musicClip = platform::Random::Range(0, static_cast<int>(musicClips.size()));
  HVEngine::HVMusicSource* music = HVEngine::HVMusicSource::instance.Get();
  if (!music) {
    platform::LogWarning("LobbyMusic: no audio object in the scene");
    return;
  }
  music->PlaySound(musicClips[static_cast<std::size_t>(musicClip)], loopSound, false, &GetGameObject(), 1);
}

}  // namespace HVGS::Lobby
