#pragma once
// The wild symbol of the games whose wild animates by scene data alone: its
// objects shown, its clips played and its sprite sheets running, in place of
// the symbol controller's own behaviour. Main thread only.
#include <vector>

#include "engine/ui/SpriteSheetAnimation.h"
#include "platform/media/Animation.h"

namespace HVGS {

/// Activates every object, plays every clip and enables every sprite sheet; empty entries are skipped.
void AnimateWild(const std::vector<platform::Handle<platform::GameObject>>& objects,
                 const std::vector<platform::Handle<platform::Animation>>& animations,
                 const std::vector<platform::Handle<HVEngine::UI::SpriteSheetAnimation>>& spriteAnimations);

}  // namespace HVGS
