#include "platform/core/Log.h"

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
}  // namespace

void Log(LogLevel level, std::string_view text) {
  std::lock_guard lock(LogMutex());
  if (LogCapture* capture = CurrentCapture()) {
    capture->entries_.push_back({level, std::string(text)});
    return;
  }
  LogEntry entry{level, std::string(text)};
  if (Sink()) {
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
  CurrentCapture() = previous_;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(LogMutex());
  return entries_;
}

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
