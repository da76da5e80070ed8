#pragma once
// A sound named by its resource path rather than held as a clip: played at
// the first frame, when enabled or on tap as its flags say, on the one-shot
// channel or as a looping sound tied to an owner object. The gameplay
// controller also loads its win music through it. Main thread only.
#include <string>

#include "platform/core/Core.h"
#include "platform/media/AudioClip.h"

namespace HVEngine::Actions {

class HVPlaySoundRef : public platform::Component {
  HV_COMPONENT(HVPlaySoundRef, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVPlaySoundRef>& t) {
    t.Field("soundName", &HVPlaySoundRef::soundName)
        .Field("playOnStart", &HVPlaySoundRef::playOnStart)
        .Field("playOnEnable", &HVPlaySoundRef::playOnEnable)
        .Field("playOnClick", &HVPlaySoundRef::playOnClick)
        .Field("oneShot", &HVPlaySoundRef::oneShot)
        .Field("asEffect", &HVPlaySoundRef::asEffect)
        .Field("owner", &HVPlaySoundRef::owner)
        .Message("OnClick", &HVPlaySoundRef::OnClick);
  }

  /// Resource path of the clip followed by its file extension ("Sounds/Win.ogg").
  std::string soundName;
  bool playOnStart = true, playOnEnable = false, playOnClick = false;
  /// On the one-shot channel; otherwise a looping sound that ends with `owner`.
  bool oneShot = true;
  /// Not one-shot: on the effect channel rather than as music.
  bool asEffect = true;
  /// Whose end stops a looping sound; none: this object.
  platform::Handle<platform::GameObject> owner;

  /// The clip named by `soundName` with its extension cut; null when there is none.
  /// A clip resource is the clip's description ({"name", "length"}) at that path.
  platform::AudioClipPtr GetSound() const;
  /// Plays now, whatever the flags; nothing without the audio singleton.
  void Play();
  void OnClick();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  bool started_ = false;
};

}  // namespace HVEngine::Actions
