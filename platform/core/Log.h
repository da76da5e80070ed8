#pragma once
// The engine's debug log: plain texts with a level, a replaceable sink, and a
// capture that tests use to assert on what was logged.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Log(LogLevel level, std::string_view text);

/// Bytes of an outside text (a server answer, a file's content) that a log
/// line quotes at most.
constexpr std::size_t kLogQuoteBytes = 200;

/// Outside text made fit for one log line: in double quotes, with quotes,
/// backslashes and control characters escaped (\n, \u001b, \u2028...) and
/// bytes that are not UTF-8 as \xNN, cut after `maxBytes` of the text with
/// its whole length noted, so it can neither forge a line nor flood the log.
std::string Quoted(std::string_view text, std::size_t maxBytes = kLogQuoteBytes);

/// Replaces where entries go when no capture is active; nullptr restores stderr.
void SetLogSink(std::function<void(const LogEntry&)> sink);

/// While alive, entries are collected here instead of reaching the sink.
/// Captures nest; the innermost one receives. Safe to log from any thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  /// True when some entry's text contains `fragment`.
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  /// All texts joined by newlines, for test failure messages.
  std::string Text() const;
  void Clear();

 private:
  friend void Log(LogLevel, std::string_view);
  LogCapture* previous_ = nullptr;
  std::vector<LogEntry> entries_;
};

}  // namespace platform
