/*
 * Activates the objects before it starts the clips and sprite sheets, so that an animation sitting
 * on one of those objects is started on an object already active.
 */
#include "games/common/WildAnimation.h"

namespace HVGS {

void AnimateWild(const std::vector<platform::Handle<platform::GameObject>>& objects,
                 const std::vector<platform::Handle<platform::Animation>>& animations,
                 const std::vector<platform::Handle<HVEngine::UI::SpriteSheetAnimation>>& spriteAnimations) {
  for (const auto& h : objects)
    if (platform::GameObject* go = h.Get()) go->SetActive(true);
  for (const auto& h : animations)
    if (platform::Animation* a = h.Get()) a->Play();
  for (const auto& h : spriteAnimations)
    if (HVEngine::UI::SpriteSheetAnimation* s = h.Get()) s->SetEnabled(true);
}

}  // namespace HVGS
