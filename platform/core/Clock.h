#pragma once
// The one injectable clock: it serves the scheduler's real time and the UTC
// "now" of the whole program, so tests and fast runs use virtual time.
#include <chrono>

namespace platform {

using UtcTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  /// Monotonic seconds since the clock started.
  virtual double Seconds() const = 0;
  virtual UtcTime UtcNow() const = 0;
  /// The machine's own UTC clock, whatever virtual time does: what a peer
  /// with a real clock (a server checking timestamps) compares against.
  virtual UtcTime WallUtcNow() const { return std::chrono::system_clock::now(); }
  /// Moves virtual time by the frame's delta; real clocks ignore it.
  virtual void Advance(double seconds) {}
};

/// Time moves only by Advance: frames are as long as the caller says.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(UtcTime start = UtcTime(std::chrono::seconds(1'767'225'600)))  // 2026-01-01
      : start_(start) {}
  double Seconds() const override { return seconds_; }
  UtcTime UtcNow() const override {
    return start_ +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds_));
  }
  void Advance(double s) override {
    if (s > 0) seconds_ += s;
  }
  void SetUtc(UtcTime now) {
    start_ =
        now - std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds_));
  }

 private:
  UtcTime start_;
  double seconds_ = 0;
};

class RealClock final : public Clock {
 public:
  double Seconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  UtcTime UtcNow() const override { return std::chrono::system_clock::now(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace platform
