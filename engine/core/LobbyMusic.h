#pragma once
// Plays a random lobby track each time it is enabled, tied to its own object
// so that the track stops by itself when the lobby's music object goes.
#include <cstdint>
#include <vector>

#include "engine/core/HVComponent.h"
#include "platform/media/AudioClip.h"

namespace HVGS::Lobby {

class LobbyMusic : public HVEngine::HVComponent {
  HV_COMPONENT(LobbyMusic, HVEngine::HVComponent)

 public:
  static void Describe(platform::TypeBuilder<LobbyMusic>& t) {
    t.Field("musicClips", &LobbyMusic::musicClips).Field("loopSound", &LobbyMusic::loopSound);
  }

  std::vector<platform::AudioClipPtr> musicClips;
  bool loopSound = false;
  /// Index of the clip chosen last.
  std::int32_t musicClip = 0;

 protected:
  void OnEnable() override;
};

}  // namespace HVGS::Lobby
