#pragma once
// Indicators show or hide objects after a preference or another control's
// state: mute icons after "MusicVolume" and "SoundVolume" (0.6 when never
// set), a button's inactive look, the full-screen checkbox. Empty object
// fields are skipped. Main thread only.
#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace HVEngine::UI::Misc {

/// The volume a player who never set one hears.
constexpr float kDefaultVolume = 0.6f;

/// Each fixed step: `muteOn` shown while "MusicVolume" is 0, `muteOff` otherwise.
class MusicToggle : public platform::Component {
  HV_COMPONENT(MusicToggle, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<MusicToggle>& t) {
    t.Field("muteOn", &MusicToggle::muteOn).Field("muteOff", &MusicToggle::muteOff);
  }
  platform::Handle<platform::GameObject> muteOn, muteOff;

 protected:
  void FixedUpdate() override;
};

/// The same after "SoundVolume".
class SoundToggle : public platform::Component {
  HV_COMPONENT(SoundToggle, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<SoundToggle>& t) {
    t.Field("muteOn", &SoundToggle::muteOn).Field("muteOff", &SoundToggle::muteOff);
  }
  platform::Handle<platform::GameObject> muteOn, muteOff;

 protected:
  void FixedUpdate() override;
};

/// `muteOn` shown only while both volumes are 0, `muteOff` while either is not.
class MuteIndicators : public platform::Component {
  HV_COMPONENT(MuteIndicators, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<MuteIndicators>& t) {
    t.Field("muteOn", &MuteIndicators::muteOn).Field("muteOff", &MuteIndicators::muteOff);
  }
  platform::Handle<platform::GameObject> muteOn, muteOff;

 protected:
  void FixedUpdate() override;
};

/// Each fixed step `target` is shown exactly while the button on this object is not inactive.
class LinkToButtonState : public platform::Component {
  HV_COMPONENT(LinkToButtonState, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<LinkToButtonState>& t) { t.Field("target", &LinkToButtonState::target); }
  platform::Handle<platform::GameObject> target;
  platform::Handle<platform::Button> btn;

 protected:
  void Start() override { btn = GetGameObject().GetComponent<platform::Button>(); }
  void FixedUpdate() override;
};

/// A press inverts the screen's full-screen flag; each fixed step the
/// checkbox, `on` and `off` show the flag.
class ToggleFS : public platform::Component {
  HV_COMPONENT(ToggleFS, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<ToggleFS>& t) {
    t.Field("on", &ToggleFS::on)
        .Field("off", &ToggleFS::off)
        .Field("checkbox", &ToggleFS::checkbox)
        .Message("OnPress", &ToggleFS::OnPress);
  }
  platform::Handle<platform::GameObject> on, off;
  platform::Handle<platform::Toggle> checkbox;

  void OnPress(bool down);

 protected:
  void FixedUpdate() override;
};

/// At the first frame its first child (the full-screen toggle) is hidden: not offered on this platform.
class ShowFSToggle : public platform::Component {
  HV_COMPONENT(ShowFSToggle, platform::Component)
 protected:
  void Start() override;
};

}  // namespace HVEngine::UI::Misc
