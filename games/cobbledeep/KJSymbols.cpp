/*
 * Drives the effects of the symbols and removes them afterwards. Animating the wild shows its
 * effect objects, plays the clips found by child position and name, and enables the DelayedDestroy
 * components, which then remove their own objects. Steam goes another way: an animation event
 * copies the template, and a task of the same component destroys the copy. Handles are resolved at
 * the time of use, so an empty one skips its effect.
 */
#include "games/cobbledeep/KJSymbols.h"

#include <initializer_list>

#include "engine/core/HVComponent.h"
#include "platform/media/Animation.h"

namespace HVGS::Cobbledeep {

namespace {

/// The object reached from `root` through child indices; null where one is missing.
platform::GameObject* ChildAt(platform::GameObject* root, std::initializer_list<int> path) {
  platform::GameObject* go = root;
  for (const int i : path) {
    // Checked before each step, so a null child or an index past the end stops the walk: {1, 6}
    // needs two children on root and seven on the second of them. An empty path gives root itself.
    if (!go || i >= go->GetTransform().ChildCount()) return nullptr;
    platform::Transform* child = go->GetTransform().GetChild(i);
    go = child ? &child->GetGameObject() : nullptr;
  }
  return go;
}

/// Plays the clip of the child `name` of the object at `path`, when both are there.
void PlayChild(platform::GameObject* root, std::initializer_list<int> path, std::string_view name) {
  platform::GameObject* parent = ChildAt(root, path);
  platform::GameObject* go = parent ? parent->FindChild(name) : nullptr;
  if (auto* anim = go ? go->GetComponent<platform::Animation>() : nullptr) anim->Play();
}

void Show(const platform::Handle<platform::GameObject>& h) {
  if (platform::GameObject* go = h.Get()) go->SetActive(true);
}

void EnableDelayedDestroy(const platform::Handle<platform::GameObject>& h) {
  // The components have to be disabled until now, or their countdown would already have begun.
  if (platform::GameObject* go = h.Get())
    for (DelayedDestroy* d : go->GetComponents<DelayedDestroy>()) d->SetEnabled(true);
}

}  // namespace

void KJWildController::Describe(platform::TypeBuilder<KJWildController>& t) {
  t.Field("dynamite", &KJWildController::dynamite)
      .Field("sparkles", &KJWildController::sparkles)
      .Field("lightFlares", &KJWildController::lightFlares)
      .Field("fireObject", &KJWildController::fireObject)
      .Field("sparklesWildDynamite", &KJWildController::sparklesWildDynamite)
      .Field("fireExp", &KJWildController::fireExp);
}

void KJWildController::AnimateNow() {
  SymbolController::AnimateNow();
  for (const auto* h : {&sparkles, &lightFlares, &fireObject, &sparklesWildDynamite, &fireExp}) Show(*h);
  // The wild's hierarchy is scene data: each clip plays only where the object has it.
  platform::GameObject* r = ChildAt(&GetGameObject(), {0});
  // Paths count from r, the first child of the symbol's object: {1, 6, 0} is r's second child,
  // that one's seventh, then its first. With r null these calls play nothing.
  PlayChild(r, {0}, "Sprite (radial_rays)");
  PlayChild(r, {1, 0}, "dynamite");
  PlayChild(r, {1, 0, 0}, "Line001a");
  PlayChild(r, {1}, "Sparkles");
  PlayChild(r, {1, 6}, "Sparkles_WILD");
  for (const char* name : {"Explosion01", "Fluffy Smoke", "Particle System"}) PlayChild(r, {1, 6, 0}, name);
  PlayChild(r, {1, 7}, "WILD_text");
  PlayChild(r, {1, 7, 0}, "Line001");
  EnableDelayedDestroy(dynamite);
  EnableDelayedDestroy(sparkles);
}

void KJWildController::ResetNow() {
  std::vector<platform::Animation*> clips = GetGameObject().GetComponentsInChildren<platform::Animation>(true);
  for (platform::Animation* anim : clips) {
    // Rewind only sets the clip back in time; Sample puts the first pose on the object, and has to
    // do so before Stop ends the clip.
    anim->Rewind();
    anim->Sample();
    anim->Stop();
  }
}

void DelayedDestroy::Start() { StartTask(DestroyLater(), "DestroyLater"); }

platform::Task DelayedDestroy::DestroyLater() {
  co_await platform::Seconds(kSeconds);
  HVEngine::HVComponent::SafeDestroy(&GetGameObject());
}

void CQPlaySmokeAnim::Describe(platform::TypeBuilder<CQPlaySmokeAnim>& t) {
  t.Field("steamAnim", &CQPlaySmokeAnim::steamAnim)
      .Field("node", &CQPlaySmokeAnim::node)
      .Field("scatter", &CQPlaySmokeAnim::scatter)
      .Message("PlaySteam", &CQPlaySmokeAnim::PlaySteam);
}

void CQPlaySmokeAnim::PlaySteam() {
  platform::GameObject* prefab = steamAnim.Get();
  platform::GameObject* at = node.Get();
  platform::GameObject* parent = scatter.Get();
  // The template and the place are required; without scatter the steam is left unparented.
  if (!prefab || !at) return;
  platform::GameObject* steam =
      platform::GameObject::Instantiate(*prefab, at->GetTransform().Position(), at->GetTransform().EulerAngles());
  if (!steam) return;
  if (parent) {
    steam->SetParent(parent, true);
    // Set after parenting, because local values count from the new parent.
    steam->GetTransform().SetLocalScale(parent->GetTransform().LocalScale());
    steam->GetTransform().SetLocalEulerAngles(parent->GetTransform().LocalEulerAngles());
  }
  StartTask(DestroyLater(platform::Handle<platform::GameObject>(steam)));
}

platform::Task CQPlaySmokeAnim::DestroyLater(platform::Handle<platform::GameObject> steam) {
  co_await platform::Seconds(kSteamSeconds);
  // The steam can be gone before the wait ends, for instance with its parent, so the handle is
  // asked again.
  if (platform::GameObject* go = steam.Get()) HVEngine::HVComponent::SafeDestroy(go);
}

}  // namespace HVGS::Cobbledeep
