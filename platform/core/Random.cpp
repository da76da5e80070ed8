/*
 * Keeps one generator state for the whole process, started from a fixed seed, so an unseeded run
 * draws the same sequence each time. Value and both Range overloads draw through Next, and the
 * registered reset puts the starting state back.
 */
#include "platform/core/Random.h"

#include "platform/core/Statics.h"

namespace platform {
namespace {
// splitmix64 seeding a xoshiro256** state: small, fast, and the same on every platform.
struct State {
  std::uint64_t s[4];
};
State Seeded(std::uint64_t seed) {
  State st{};
  std::uint64_t x = seed;
  // Each word mixes a different x reversibly, so at most one is 0; an all-zero state would never
  // leave zero.
  for (auto& w : st.s) {
    x += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    w = z ^ (z >> 31);
  }
  return st;
}
constexpr std::uint64_t kInitialSeed = 0x9E3779B97F4A7C15ull;
State& Gen() {
  static State state = Seeded(kInitialSeed);
  return state;
}
void ResetGenerator() { Gen() = Seeded(kInitialSeed); }
const StaticsReset kResetGenerator{&ResetGenerator};
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) { Gen() = Seeded(seed); }

std::uint64_t Random::Next() {
  auto& s = Gen().s;
  const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 45);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps: both ends reachable.
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

int Random::Range(int lo, int hi) {
  // Returns without drawing, so an empty range leaves the sequence where it was.
  if (hi <= lo) return lo;
  // Widened because hi - lo can overflow an int. Range(-2, 3) has span 5 and yields -2 to 2.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<std::int64_t>(Next() % span));
}

}  // namespace platform
