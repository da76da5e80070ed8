/*
 * Decides where a log entry goes and makes outside text fit to stand in one. Every logging call
 * ends in the two-argument Log, which hands the entry to the innermost LogCapture, else to the
 * sink, else to stderr. The mutex, sink and current capture are function-local statics, built on
 * first use, so logging works even while other files' statics are being constructed. One lock
 * guards all three and the captures' entries.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
std::function<void(const LogEntry&)>& Sink() {
  static std::function<void(const LogEntry&)> sink;
  return sink;
}
LogCapture*& CurrentCapture() {
  static LogCapture* capture = nullptr;
  return capture;
}
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    default:
      return "";
  }
}
/// Length of the well-formed UTF-8 sequence at the start of `s` and its code
/// point; 0 when it is not one.
std::size_t DecodeUtf8(std::string_view s, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // `s` must not be empty, as the lead byte is read unchecked; Quoted calls this only while text
  // is left.
  const unsigned char lead = byte(0);
  std::size_t n = 0;
  // Range of the second byte, narrowed for some leads: E0 and F0 would otherwise admit overlong
  // forms, and F4 code points above U+10FFFF. Leads C0 and C1 could only start overlong forms, so
  // they match no branch.
  unsigned char low = 0x80, high = 0xBF;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char c = byte(i);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
    // For E2 82 AC, the lead's 0x2 becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (c & 0x3Fu);
  }
  return n;
}

void AppendHex(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xFu];
}
}  // namespace

std::string Quoted(std::string_view text, std::size_t maxBytes) {
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text.substr(at), cp);
    // The limit counts bytes of the input, not of the escaped output, and a sequence that would
    // cross it is left out whole: with a limit of 4, "abc" plus a three-byte character stops after
    // c and notes 6 bytes.
    if (at + std::max<std::size_t>(n, 1) > maxBytes) break;
    if (n == 0) {
      out += "\\x";
      AppendHex(out, static_cast<unsigned char>(text[at]), 2);
      ++at;
      continue;
    }
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // C0, DEL, C1 and the two Unicode line breaks.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
          out += "\\u";
          AppendHex(out, static_cast<unsigned>(cp), 4);
        } else {
          out.append(text.substr(at, n));
        }
    }
    at += n;
  }
  out += '"';
  if (at < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void Log(LogLevel level, std::string_view text) {
  std::lock_guard lock(LogMutex());
  if (LogCapture* capture = CurrentCapture()) {
    capture->entries_.push_back({level, std::string(text)});
    return;
  }
  LogEntry entry{level, std::string(text)};
  if (Sink()) {
    // The sink runs with the lock held, so it must not log, replace the sink or use a capture: the
    // mutex is not recursive.
    Sink()(entry);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log(std::string_view text) { Log(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
void LogError(std::string_view text) { Log(LogLevel::Error, text); }

void SetLogSink(std::function<void(const LogEntry&)> sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

LogCapture::LogCapture() {
  std::lock_guard lock(LogMutex());
  previous_ = CurrentCapture();
  CurrentCapture() = this;
}

LogCapture::~LogCapture() {
  std::lock_guard lock(LogMutex());
  // Captures must die in reverse order of their creation, since each puts back the one it found.
  CurrentCapture() = previous_;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(LogMutex());
  return entries_;
}

// Takes no lock itself, because Count does and the mutex can't be taken twice.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  std::lock_guard lock(LogMutex());
  int n = 0;
  for (const auto& e : entries_)
    if (e.text.find(fragment) != std::string::npos) ++n;
  return n;
}

std::string LogCapture::Text() const {
  std::lock_guard lock(LogMutex());
  std::string all;
  for (const auto& e : entries_) {
    all += Prefix(e.level);
    all += e.text;
    all += '\n';
  }
  return all;
}

void LogCapture::Clear() {
  std::lock_guard lock(LogMutex());
  entries_.clear();
}

}  // namespace platform
