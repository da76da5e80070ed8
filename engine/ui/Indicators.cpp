/*
 * Apart from ShowFSToggle, which acts once, these components poll: each fixed step they read the
 * preference, button or screen again and set their objects to match. A change made by other code
 * therefore shows without any notification.
 */
#include "engine/ui/Indicators.h"

#include "engine/core/HVPlayerPrefs.h"
#include "platform/media/Camera.h"

namespace HVEngine::UI::Misc {

namespace {
void Show(const platform::Handle<platform::GameObject>& object, bool shown) {
  if (platform::GameObject* g = object.Get(); g && g->ActiveSelf() != shown) g->SetActive(shown);
}
bool Audible(const char* key) { return HVPlayerPrefs::GetFloat(key, kDefaultVolume) != 0; }
}  // namespace

void VolumeIndicator::FixedUpdate() {
  // Read once for both icons, so the two cannot disagree within a step.
  const bool muted = Muted();
  Show(muteOn, muted);
  Show(muteOff, !muted);
}

bool MusicToggle::Muted() const { return !Audible("MusicVolume"); }
bool SoundToggle::Muted() const { return !Audible("SoundVolume"); }
bool MuteIndicators::Muted() const { return !Audible("MusicVolume") && !Audible("SoundVolume"); }

void LinkToButtonState::FixedUpdate() {
  if (const platform::Button* b = btn.Get()) Show(target, b->IsEnabled());
}

void ToggleFS::OnPress(bool down) {
  // The release is ignored; acting on it too would undo the press.
  if (down) platform::Screen::SetFullScreen(!platform::Screen::FullScreen());
}

void ToggleFS::FixedUpdate() {
  const bool full = platform::Screen::FullScreen();
  // The screen's flag decides, so whatever state the checkbox had is overwritten here.
  if (platform::Toggle* c = checkbox.Get()) c->SetValue(full);
  Show(on, full);
  Show(off, !full);
}

void ShowFSToggle::Start() {
  if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0)->GetGameObject().SetActive(false);
}

}  // namespace HVEngine::UI::Misc
