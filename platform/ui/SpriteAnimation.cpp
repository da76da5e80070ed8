/*
 * Turns elapsed game time into a frame index and writes that frame's name to the sprite on the
 * same object. Play rewinds and decides whether there is anything to run.
 */
#include "platform/ui/SpriteAnimation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

float SpriteAnimation::Length() const {
  return framesPerSecond > 0 ? static_cast<float>(frames.size()) / framesPerSecond : 0.0f;
}

void SpriteAnimation::Show(std::size_t frame) {
  // Play asks for frame 0 even of an empty list, which ends here.
  if (frame >= frames.size()) return;
  if (Sprite* sprite = GetGameObject().GetComponent<Sprite>()) sprite->spriteName = frames[frame];
}

void SpriteAnimation::Play() {
  elapsed_ = 0;
  playing_ = !frames.empty() && framesPerSecond > 0;
  Show(0);
}

void SpriteAnimation::Update() {
  if (!playing_) return;
  elapsed_ += static_cast<float>(Time::DeltaTime());
  const float length = Length();
  if (!loop && elapsed_ >= length) {
    Show(frames.size() - 1);
    playing_ = false;
    // Last: a receiver may destroy the object.
    GetGameObject().SendMessage("OnSpriteAnimationCompleted");
    return;
  }
  // With 4 frames at 10 per second, 0.55 s wraps to 0.15 s, which is frame 1.
  const float at = loop ? std::fmod(elapsed_, length) : elapsed_;
  Show(static_cast<std::size_t>(at * framesPerSecond));
}

}  // namespace platform
