/*
 * Tracks particles as a queue of death times measured on age_, a clock that runs on while the
 * system is stopped. Each Update moves that clock, drops the dead, then turns the frame's time and
 * the distance moved into whole particles for Emit, carrying the fractions over. Play restarts the
 * cycle but leaves the queue alone, so particles from an earlier run live out their time.
 */
#include "platform/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("loop", &ParticleSystem::loop)
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("emissionRateOverTime", &ParticleSystem::emissionRateOverTime)
      .Field("emissionRateOverDistance", &ParticleSystem::emissionRateOverDistance)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("playOnAwake", &ParticleSystem::playOnAwake);
}

// Playback state keeps its member defaults, so a copy starts stopped and empty. A new setting has
// to be added to this list or copies lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      loop(o.loop),
      duration(o.duration),
      startLifetime(o.startLifetime),
      startSpeed(o.startSpeed),
      startSize(o.startSize),
      startColor(o.startColor),
      emissionRateOverTime(o.emissionRateOverTime),
      emissionRateOverDistance(o.emissionRateOverDistance),
      maxParticles(o.maxParticles),
      playOnAwake(o.playOnAwake) {}

void ParticleSystem::Play() {
  // Once a non-looping cycle has run out, Play starts a new one even while old particles still
  // live.
  if (playing_ && IsEmitting()) return;
  playing_ = true;
  elapsed_ = 0;
  pendingTime_ = pendingDistance_ = 0;
  // Distance covered before Play must not count towards emission.
  lastPosition_ = GetTransform().Position();
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { deaths_.clear(); }

bool ParticleSystem::IsEmitting() const { return playing_ && (loop || elapsed_ < duration); }

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::Emit(int count) {
  // Update tests only the front of the queue, so it relies on deaths being appended in rising
  // order, which holds while startLifetime does not shrink.
  const double death = age_ + std::max(0.0f, startLifetime);
  for (int i = 0; i < count && static_cast<int>(deaths_.size()) < maxParticles; ++i) deaths_.push_back(death);
}

void ParticleSystem::Update() {
  const double dt = platform::Time::DeltaTime();
  age_ += dt;
  while (!deaths_.empty() && deaths_.front() <= age_ + Time::kTimeSlack) deaths_.pop_front();
  if (!playing_) return;
  if (IsEmitting()) {
    // Only the part of this frame inside the cycle emits.
    const double emitting = loop ? dt : std::min(dt, duration - elapsed_);
    // With duration 5, elapsed_ 4.8, a frame of 0.5 s and a rate of 10, only 0.2 s counts and 2
    // particles are owed.
    pendingTime_ += std::max(0.0, emitting) * std::max(0.0f, emissionRateOverTime);
    const Vec3 position = GetTransform().Position();
    pendingDistance_ += (position - lastPosition_).Length() * std::max(0.0f, emissionRateOverDistance);
    lastPosition_ = position;
    // Whole particles owed; the epsilon keeps summed frame times from losing one.
    const double fromTime = std::floor(pendingTime_ + 1e-6), fromDistance = std::floor(pendingDistance_ + 1e-6);
    // The epsilon can round up: 2.9999995 owed yields 3 and leaves a tiny negative, held at 0
    // here.
    pendingTime_ = std::max(0.0, pendingTime_ - fromTime);
    pendingDistance_ = std::max(0.0, pendingDistance_ - fromDistance);
    // Clamped while still a double, because converting a value outside int's range is undefined.
    // Particles above the limit are dropped, not owed later.
    Emit(static_cast<int>(std::clamp(fromTime + fromDistance, 0.0, static_cast<double>(std::max(0, maxParticles)))));
  }
  elapsed_ += dt;
  if (!IsEmitting() && deaths_.empty()) playing_ = false;
}

}  // namespace platform
