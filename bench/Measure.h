#pragma once
// Rates of a benchmark's step and of its flat reference, measured side by
// side in one run.
#include <algorithm>
#include <chrono>

namespace benchfixture {

/// Calls of `step` per second over about `seconds`, `batch` calls between clock reads.
template <class F>
double Rate(F&& step, double seconds, int batch = 1) {
  const auto start = std::chrono::steady_clock::now();
  long long n = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int i = 0; i < batch; ++i) step();
    n += batch;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return static_cast<double>(n) / elapsed;
}

/// How many times slower `measured` runs than `reference`: both measured in
/// turns, `rounds` times each for about `seconds`, and each side's best rate
/// taken. The machine is shared; turns and best rates keep a moment of load on
/// one side out of the figure.
template <class A, class B>
double TimesSlower(A&& measured, B&& reference, int rounds = 5, double seconds = 0.05, int batch = 100) {
  double best = 0, bestReference = 0;
  for (int r = 0; r < rounds; ++r) {
    bestReference = std::max(bestReference, Rate(reference, seconds, batch));
    best = std::max(best, Rate(measured, seconds, batch));
  }
  return bestReference / best;
}

}  // namespace benchfixture
