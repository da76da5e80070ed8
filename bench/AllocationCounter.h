#pragma once
// Counts the program's heap allocations, for benchmarks whose goal is a number
// of allocations per step. Include from the one source file of a benchmark
// program: it replaces the global operator new and delete.
#include <atomic>
#include <cstdlib>
#include <new>

namespace benchfixture {
inline std::atomic<long long> allocations{0};
}  // namespace benchfixture

void* operator new(std::size_t n) {
  benchfixture::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
