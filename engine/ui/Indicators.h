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

/// What the mute indicators share: each fixed step `muteOn` is shown while
/// muted and `muteOff` while not, each changed only when it differs.
class VolumeIndicator : public platform::Component {
  HV_COMPONENT(VolumeIndicator, platform::Component)
 public:
  static void Describe(platform::TypeBuilder<VolumeIndicator>& t) {
    t.Field("muteOn", &VolumeIndicator::muteOn).Field("muteOff", &VolumeIndicator::muteOff);
  }
  platform::Handle<platform::GameObject> muteOn, muteOff;

 protected:
  void FixedUpdate() override;
  /// Whether what it shows is silent.
  virtual bool Muted() const { return false; }
};

/// Muted while "MusicVolume" is 0.
class MusicToggle : public VolumeIndicator {
  HV_COMPONENT(MusicToggle, VolumeIndicator)
 protected:
  bool Muted() const override;
};

/// Muted while "SoundVolume" is 0.
class SoundToggle : public VolumeIndicator {
  HV_COMPONENT(SoundToggle, VolumeIndicator)
 protected:
  bool Muted() const override;
};

/// Muted only while both volumes are 0.
class MuteIndicators : public VolumeIndicator {
  HV_COMPONENT(MuteIndicators, VolumeIndicator)
 protected:
  bool Muted() const override;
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
