#include "engine/core/HVSharedMethods.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace HVEngine {
namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

/// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

/// Reads `count` digits at `pos`.
bool Digits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool Expect(std::string_view s, std::size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

/// "YYYY-MM-DD", optionally followed by "T" or " " and "HH:MM[:SS[.fff]]" and
/// "Z" or "+HH:MM"/"-HH:MM". Microseconds since 1970-01-01 UTC.
bool ParseIsoTime(std::string_view s, std::int64_t& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::size_t p = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::int64_t micros = 0;
  if (!Digits(s, p, 4, year) || !Expect(s, p, '-') || !Digits(s, p, 2, month) || !Expect(s, p, '-') ||
      !Digits(s, p, 2, day))
    return false;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  std::int64_t offsetMinutes = 0;
  if (p < s.size()) {
    if (s[p] != 'T' && s[p] != ' ') return false;
    ++p;
    if (!Digits(s, p, 2, hour) || !Expect(s, p, ':') || !Digits(s, p, 2, minute)) return false;
    if (p < s.size() && s[p] == ':') {
      ++p;
      if (!Digits(s, p, 2, second)) return false;
      if (p < s.size() && s[p] == '.') {
        ++p;
        std::int64_t scale = 100000;
        const std::size_t start = p;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
          micros += (s[p] - '0') * scale;
          scale /= 10;
          ++p;
        }
        if (p == start) return false;
      }
    }
    if (hour > 23 || minute > 59 || second > 60) return false;
    if (p < s.size()) {
      if (s[p] == 'Z') {
        ++p;
      } else if (s[p] == '+' || s[p] == '-') {
        const int sign = s[p] == '-' ? -1 : 1;
        ++p;
        int oh = 0, om = 0;
        if (!Digits(s, p, 2, oh) || !Expect(s, p, ':') || !Digits(s, p, 2, om) || oh > 23 || om > 59) return false;
        offsetMinutes = sign * (oh * 60 + om);
      }
    }
    if (p != s.size()) return false;
  }
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second - offsetMinutes * 60;
  out = seconds * 1000000 + micros;
  return true;
}

}  // namespace

void HVSharedMethods::LoadScene(std::string_view name) {
  platform::SceneManager::LoadScene(name, platform::LoadSceneMode::Single);
}

platform::UtcTime HVSharedMethods::ServerTimeToDateTime(std::int64_t server_time) {
  // Beyond what the clock can hold (bad answers): the latest time it can.
  static const std::int64_t kMaxMicros =
      std::chrono::duration_cast<microseconds>(system_clock::duration::max()).count();
  if (server_time <= 0) return platform::UtcTime{};
  return platform::UtcTime{} +
         std::chrono::duration_cast<system_clock::duration>(microseconds(std::min(server_time, kMaxMicros)));
}

std::int64_t HVSharedMethods::DateTimeToServerTime(platform::UtcTime time) {
  const auto since = time.time_since_epoch();
  if (since <= system_clock::duration::zero()) return 0;
  return std::chrono::duration_cast<microseconds>(since).count();
}

void HVSharedMethods::ParseUTCTime(std::int64_t time) {
  timeOffset = platform::Time::UtcNow() - ServerTimeToDateTime(time);
}

void HVSharedMethods::ParseUTCTime(std::string_view time) {
  std::int64_t micros = 0;
  if (!ParseIsoTime(time, micros)) {
    platform::LogError("Unreadable server time " + platform::Quoted(time));
    return;
  }
  timeOffset = platform::Time::UtcNow() - ServerTimeToDateTime(micros);
}

platform::UtcTime HVSharedMethods::UTCNow() { return platform::Time::UtcNow() - timeOffset; }

void HVSharedMethods::SetLayerRecursively(platform::GameObject* object, int layer) {
  if (!object) return;
  object->SetLayer(layer);
  const platform::Transform& t = object->GetTransform();
  for (int i = 0; i < t.ChildCount(); ++i) SetLayerRecursively(&t.GetChild(i)->GetGameObject(), layer);
}

std::string HVSharedMethods::ActiveSceneName() { return platform::SceneManager::ActiveSceneName(); }

int HVSharedMethods::ActiveSceneID() { return platform::SceneManager::ActiveSceneBuildIndex(); }

void HVSharedMethods::SendServerLog(const std::string& entry, const std::string& subject) {
  if (serverLog) serverLog(entry, subject);
}

void HVSharedMethods::SetBusy() {
  if (busyCursor.notifyBusy) busyCursor.notifyBusy();
}

void HVSharedMethods::SetDone() {
  if (busyCursor.notifyDone) busyCursor.notifyDone();
}

float HVSharedMethods::FMOD(float x, float y) { return x - y * std::trunc(x / y); }

void HVSharedMethods::ResetStatics() {
  timeOffset = {};
  serverLog = nullptr;
}

}  // namespace HVEngine
