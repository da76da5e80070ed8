#include "engine/dialogs/HVShareWinDialog.h"

#include "platform/media/Animation.h"

namespace HVEngine::Dialogs {

void HVShareWinDialog::Release() {
  if (releasing) return;
  releasing = true;
  platform::Transform& t = GetGameObject().GetTransform();
  if (t.ChildCount() > 0)
    if (auto* animation = t.GetChild(0)->GetGameObject().GetComponent<platform::Animation>())
      animation->Play(kCloseAnimation);
  // On the persistent host would outlive the scene; this object's own task ends with it, which is the same end.
  StartTask(CloseLater(this), "CloseLater");
}

platform::Task HVShareWinDialog::CloseLater(platform::Handle<HVShareWinDialog> self) {
  co_await platform::Seconds(kCloseSeconds);
  self->HVComponent::Release();
}

}  // namespace HVEngine::Dialogs
