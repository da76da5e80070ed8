/*
 * Shows one object of a list and starts a task that hides it after the wait, if it still exists
 * then.
 */
#include "games/common/Anticipation.h"

namespace HVGS {

namespace {
platform::Task HideLater(platform::Handle<platform::GameObject> object, float seconds) {
  co_await platform::Seconds(seconds);
  if (platform::GameObject* go = object.Get()) go->SetActive(false);
}
}  // namespace

void FlashAnticipation(HVEngine::HVComponent& host, const std::vector<platform::Handle<platform::GameObject>>& objects,
                       int reelID, float seconds) {
  if (reelID < -1) return;
  // Reel -1 gives slot 0 and reel 2 gives slot 3; lower ids are turned away first, as the unsigned
  // cast would wrap them.
  const std::size_t slot = static_cast<std::size_t>(reelID + 1);
  if (slot >= objects.size()) return;
  platform::GameObject* go = objects[slot].Get();
  if (!go) return;
  go->SetActive(true);
  host.StartTask(HideLater(platform::Handle<platform::GameObject>(go), seconds));
}

}  // namespace HVGS
