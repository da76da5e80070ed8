#include "app/Driver.h"

#include <cstdio>

namespace slotclient {

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void DriverRun::Step() {
  for (const auto& d : drivers_) d->Step();
}

bool DriverRun::Over() const {
  bool ended = false, held = false;
  for (const auto& d : drivers_) {
    if (d->Failed()) return true;
    ended = ended || d->EndsRun();
    held = held || d->HoldsRun();
  }
  return ended && !held;
}

bool DriverRun::Finishing() {
  bool more = false;
  // Every driver winds down in the same frame: one needing frames must not hold another's first call back.
  for (const auto& d : drivers_) more = d->Finishing() || more;
  return more;
}

std::vector<std::string> DriverRun::Report() {
  std::vector<std::string> failures;
  for (const auto& d : drivers_) d->Report();
  for (const auto& d : drivers_) failures.insert(failures.end(), d->Failures().begin(), d->Failures().end());
  return failures;
}

}  // namespace slotclient
