/*
 * Start checks the stored count and launches one task, which settles the source, waits, shows it
 * and then counts the showing. The task holds only a handle to its object, so after each wait it
 * fetches the pointer again and ends if the object is gone. Because the count is written last, a
 * showing cut short by that is not counted.
 */
#include "engine/ui/HVShowOnce.h"

#include <algorithm>

#include "engine/core/HVComponent.h"
#include "engine/core/HVPlayerPrefs.h"

namespace HVEngine::UI {

void HVShowOnce::ResetStatics() { lastSeen.clear(); }

void HVShowOnce::Start() {
  if (key.empty()) return;
  if (HVPlayerPrefs::HasKey(key) && HVPlayerPrefs::GetInt(key) >= showCount) return;
  StartTask(Show(this), "Show");
}

platform::Task HVShowOnce::Show(platform::Handle<HVShowOnce> self) {
  HVShowOnce* me = self.Get();
  if (!me) co_return;
  if (!me->sourceType.empty()) {
    HVComponent* found = HVComponent::GetInstance(me->sourceType, true);
    const std::string text =
        found ? found->GetGameObject().Name() + " (" + found->GetType().Name() + ")" : std::string();
    platform::LogError(text + ", " + me->sourceType);
    if (!found) co_return;
    me->source = &found->GetGameObject();
  } else if (!me->source) {
    co_return;
  }

  const std::string key = me->key;
  float gap = 0;
  // With a separation of 30 and the last showing 12 seconds ago, the gap is 18; a delay of 5 is
  // added, making 23. A key not yet shown in this run has no gap.
  if (auto it = lastSeen.find(key); it != lastSeen.end())
    gap = std::max(0.0f, me->separation - (static_cast<float>(platform::Time::GameTime()) - it->second));
  if (me->delay > 0 || me->separation > 0) {
    co_await platform::Seconds(static_cast<double>(gap + me->delay));
    if (!(me = self.Get())) co_return;
  }
  if (me->waitForModals) {
    while (HVComponent::ModalExists()) {
      co_await platform::NextFrame();
      if (!(me = self.Get())) co_return;
    }
  }

  if (platform::GameObject* shown = me->source.Get()) {
    if (!shown->IsTemplate()) {
      shown->SetActive(true);
    } else {
      // The tag is searched only when no container is set, and the object found is kept.
      if (!me->container && !me->containerTag.empty())
        me->container = platform::GameObject::FindWithTag(me->containerTag);
      if (platform::GameObject* target = me->container.Get()) HVComponent::InstantiatePrefab(shown, target);
    }
  }
  HVPlayerPrefs::SetInt(key, HVPlayerPrefs::GetInt(key) + 1);
  HVPlayerPrefs::Save();
  lastSeen[key] = static_cast<float>(platform::Time::GameTime());
}

}  // namespace HVEngine::UI
