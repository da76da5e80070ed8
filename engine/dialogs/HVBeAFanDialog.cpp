/*
 * Decides from one stored preference whether the prompt opens its first child or releases itself,
 * and writes that preference when the button is pressed.
 */
#include "engine/dialogs/HVBeAFanDialog.h"

#include "engine/core/HVPlayerPrefs.h"

namespace HVEngine::Dialogs {

void HVBeAFanDialog::Start() {
  // The key's presence alone counts; its value is not read.
  if (HVPlayerPrefs::HasKey("IsFan")) {
    Release();
    return;
  }
  platform::Transform& t = GetGameObject().GetTransform();
  if (t.ChildCount() > 0) t.GetChild(0)->GetGameObject().SetActive(true);
}

void HVBeAFanDialog::BecomeFan() {
  HVPlayerPrefs::SetInt("IsFan", 1);
  HVPlayerPrefs::Save();
  Release();
}

}  // namespace HVEngine::Dialogs
