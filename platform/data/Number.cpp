/*
 * Parses numbers with std::from_chars, which ignores the locale. Both functions trim blanks, drop
 * a leading plus and require every remaining character to be consumed, so "12 px" fails. `out` is
 * written only on success.
 */
#include "platform/data/Number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {
namespace {
// std::isspace would follow the C locale and is undefined for negative chars.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// from_chars takes "-" but not "+"; a "+" may not be followed by another sign.
bool StripPlus(std::string_view& s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '-' || s.front() == '+') return false;
  }
  // Blank text fails here, so ParseDouble may call front().
  return !s.empty();
}
}  // namespace

bool ParseDouble(std::string_view text, double& out) {
  std::string_view s = Trim(text);
  if (!StripPlus(s)) return false;
  // from_chars would also take "inf" and "nan": no data file means those.
  const char c = s.front() == '-' && s.size() > 1 ? s[1] : s.front();
  // "-inf" is refused at its "i", while ".5" passes.
  if (!(c >= '0' && c <= '9') && c != '.') return false;
  double v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ParseInt64(std::string_view text, std::int64_t& out) {
  std::string_view s = Trim(text);
  if (!StripPlus(s)) return false;
  std::int64_t v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "12.5" stops at the dot, short of the end, and is refused.
  if (ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

}  // namespace platform
