/*
 * Live state is written into a static map under its key every fixed step, and Start reads it back
 * when the scene loads again, so the last step before leaving decides what returns.
 */
#include "engine/ui/StoreState.h"

namespace HVEngine::UI {

void StoreState::ResetStatics() { storage.clear(); }
void StoreScrollPosition::ResetStatics() { storage.clear(); }

void StoreState::Start() {
  for (const StatePair& pair : targets)
    if (platform::GameObject* g = pair.target.Get())
      if (auto it = storage.find(pair.key); it != storage.end()) g->SetActive(it->second);
}

void StoreState::FixedUpdate() {
  for (const StatePair& pair : targets)
    if (const platform::GameObject* g = pair.target.Get()) storage[pair.key] = g->ActiveSelf();
}

void StoreScrollPosition::Start() {
  panel = GetGameObject().GetComponent<platform::Panel>();
  const auto it = storage.find(key);
  // Nothing is kept on the first visit, so the scene's own layout stands.
  if (it == storage.end()) return;
  // The kept value is base plus offset: with base 100, a kept 40 gives offset -60.
  if (platform::Panel* p = panel.Get()) p->clipOffset.x = it->second.clipX - p->baseClipRegion.x;
  platform::Transform& t = GetTransform();
  platform::Vec3 pos = t.LocalPosition();
  pos.x = it->second.moveX;
  t.SetLocalPosition(pos);
}

void StoreScrollPosition::FixedUpdate() {
  if (const platform::Panel* p = panel.Get()) localData.clipX = p->baseClipRegion.x + p->clipOffset.x;
  localData.moveX = GetTransform().LocalPosition().x;
  storage[key] = localData;
}

}  // namespace HVEngine::UI
