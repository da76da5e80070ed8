#pragma once
// A particle emitter driven by the scaled engine clock. Particles have no
// position headless: only how many live and when the last one dies, which is
// what effects wait on before they release themselves.
#include <deque>

#include "platform/core/Core.h"
#include "platform/media/RendererComponent.h"

namespace platform {

class ParticleSystem : public Component {
  HV_COMPONENT(ParticleSystem, Component)
 public:
  static void Describe(TypeBuilder<ParticleSystem>& t);
  ParticleSystem() = default;
  /// A copy takes the settings, not the running particles.
  ParticleSystem(const ParticleSystem& other);

  bool loop = true;
  float duration = 5;       ///< seconds of emission per cycle
  float startLifetime = 5;  ///< seconds a particle lives
  float startSpeed = 5;     ///< units per second
  float startSize = 1;
  Color startColor;
  float emissionRateOverTime = 10;     ///< particles per second
  float emissionRateOverDistance = 0;  ///< particles per unit the object moves
  int maxParticles = 1000;
  bool playOnAwake = true;

  void Play();
  /// Ends emission; particles already out live on unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  /// Started and not stopped; ends by itself once a non-looping cycle has
  /// emitted and its last particle died.
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const;
  /// Still emitting or has a live particle.
  bool IsAlive() const { return IsEmitting() || !deaths_.empty(); }
  int ParticleCount() const { return static_cast<int>(deaths_.size()); }

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Emit(int count);

  bool playing_ = false;
  double elapsed_ = 0;                            // seconds since Play, this cycle included
  double age_ = 0;                                // the system's clock, for particle deaths
  double pendingTime_ = 0, pendingDistance_ = 0;  // fractions of a particle owed
  Vec3 lastPosition_;
  std::deque<double> deaths_;  // times (on age_) the live particles die
};

/// Shows a particle system's particles with its material.
class ParticleSystemRenderer : public RendererComponent {
  HV_COMPONENT(ParticleSystemRenderer, RendererComponent)
};

}  // namespace platform
