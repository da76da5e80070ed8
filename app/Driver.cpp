#include "app/Driver.h"

#include <cstdio>

namespace slotclient {

void Say(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::string Money(double coins) {
  const int length = std::snprintf(nullptr, 0, "%.0f", coins);
  if (length <= 0) return "?";
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.0f", coins);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string Coins(double coins) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", coins);
  std::string s = text;
  if (s.ends_with(".00")) s.resize(s.size() - 3);
  return s;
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
