/*
 * Keeps state names and speeds in two parallel lists and copies the speeds to the matching
 * animation states. Awake applies them all, and OverrideAnimationSpeed changes one entry together
 * with its state. The editing helpers rebuild the lists from the animation's clips. Without an
 * Animation on the object, these methods do nothing.
 */
#include "engine/core/OverrideAnimationSpeeds.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/media/Animation.h"

using platform::Animation;
using platform::AnimationState;

// A missing list counts as length 0, so loops bounded by this may dereference both lists. Three
// names with two speeds give 2.
std::size_t OverrideAnimationSpeeds::PairCount() const {
  if (!animsToOverride || !animSpeeds) return 0;
  return std::min(animsToOverride->size(), animSpeeds->size());
}

void OverrideAnimationSpeeds::Awake() {
  auto* anim = GetGameObject().GetComponent<Animation>();
  if (!anim || !animsToOverride) return;
  for (std::size_t i = 0; i < PairCount(); ++i)
    if (AnimationState* s = anim->State((*animsToOverride)[i])) s->SetSpeed((*animSpeeds)[i]);
}

void OverrideAnimationSpeeds::OverrideAnimationSpeed(std::string_view animName, float speed) {
  auto* anim = GetGameObject().GetComponent<Animation>();
  if (!anim) return;
  for (std::size_t i = 0; i < PairCount(); ++i) {
    // The first match wins; a later duplicate of the name keeps its stored speed.
    if ((*animsToOverride)[i] != animName) continue;
    (*animSpeeds)[i] = speed;
    // The stored speed has changed even if the animation has no such state.
    if (AnimationState* s = anim->State(animName)) s->SetSpeed(speed);
    return;
  }
}

void OverrideAnimationSpeeds::CreateOverrideArrays() {
  auto* anim = GetGameObject().GetComponent<Animation>();
  if (!anim) return;
  const int count = anim->GetClipCount();
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(anim->StateAt(i)->Name());
  animsToOverride = std::move(names);
  animSpeeds = std::vector<float>(static_cast<std::size_t>(count), 1.0f);
}

void OverrideAnimationSpeeds::CheckOverrideArrayLengths() {
  auto* anim = GetGameObject().GetComponent<Animation>();
  if (!anim) return;
  const std::size_t listed = animsToOverride ? animsToOverride->size() : 0;
  // The second test matters for an animation without clips: a missing list also counts as 0, yet
  // it still has to be created.
  if (static_cast<std::size_t>(anim->GetClipCount()) == listed && animsToOverride) return;
  // Copied before CreateOverrideArrays replaces both lists; the loop below looks up the old speeds
  // here.
  const auto oldNames = animsToOverride.value_or(std::vector<std::string>{});
  const auto oldSpeeds = animSpeeds.value_or(std::vector<float>{});
  CreateOverrideArrays();
  for (std::size_t i = 0; i < animsToOverride->size(); ++i) {
    auto it = std::find(oldNames.begin(), oldNames.end(), (*animsToOverride)[i]);
    const auto j = static_cast<std::size_t>(it - oldNames.begin());
    // A name listed without a speed keeps the default. With old names idle and run but one speed,
    // run has j = 1, which is not below 1, so it stays at 1.0.
    if (it != oldNames.end() && j < oldSpeeds.size()) (*animSpeeds)[i] = oldSpeeds[j];
  }
}

void OverrideAnimationSpeeds::CheckArrayConsistency() {
  if (!animsToOverride) CreateOverrideArrays();
  CheckOverrideArrayLengths();
}

std::string OverrideAnimationSpeeds::GetAnimationName(int idx) const {
  // The negative test comes before the cast, which would turn -1 into a huge index.
  if (!animsToOverride || idx < 0 || static_cast<std::size_t>(idx) >= animsToOverride->size()) {
    platform::Log("can't return real animation name at index " + std::to_string(idx) + ", returning empty string.");
    return {};
  }
  return (*animsToOverride)[static_cast<std::size_t>(idx)];
}

float OverrideAnimationSpeeds::GetAnimationSpeed(int idx) const {
  if (!animSpeeds || idx < 0 || static_cast<std::size_t>(idx) >= animSpeeds->size()) {
    platform::Log("can't return real animation speed at index " + std::to_string(idx) + ", returning zero.");
    return 0;
  }
  return (*animSpeeds)[static_cast<std::size_t>(idx)];
}
