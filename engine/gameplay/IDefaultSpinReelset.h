#pragma once
// The spin button as other parts see it: the one entry of every spin.
namespace HVEngine::Gameplay {

class IDefaultSpinReelset {
 public:
  virtual ~IDefaultSpinReelset() = default;
  /// Spins, or slam-stops the running spin; nothing when the button refuses.
  virtual void Spin() = 0;
};

}  // namespace HVEngine::Gameplay
