/*
 * Listens to the shared HTTP client and keeps running counts of its transfers. An event that has
 * not ended raises the asked or sent counters, an ended one may raise the read or answered
 * counters, and the summary is built from them at report time. Events before installation go
 * uncounted.
 */
#include "app/TrafficReport.h"

#include <cstdio>

#include "platform/core/Engine.h"

namespace slotclient {
namespace {

/// The path under the server for an http(s) URL ("a/tick.php"); other URLs as they stand.
std::string_view PathOf(std::string_view url) {
  if (!url.starts_with("http://") && !url.starts_with("https://")) return url;
  const std::size_t slash = url.find('/', url.find("://") + 3);
  return slash == std::string_view::npos ? std::string_view() : url.substr(slash + 1);
}

std::string At() {
  char text[32];
  std::snprintf(text, sizeof text, " at %.2f s", platform::Time::GameTime());
  return text;
}

std::string Outcome(const platform::HttpTraffic& t) {
  switch (t.state) {
    case platform::HttpState::Finished:
      return "HTTP " + std::to_string(t.status);
    case platform::HttpState::TimedOut:
      return "timed out";
    case platform::HttpState::Cancelled:
      return "cancelled";
    default:
      return "no answer";
  }
}

}  // namespace

void TrafficReport::Install() {
  // The listener holds a bare `this`, so the destructor has to uninstall it.
  platform::HttpClient::Instance().SetTrafficListener([this](const platform::HttpTraffic& t) { On(t); });
  installed_ = true;
}

void TrafficReport::Uninstall() {
  // The guard keeps a report that was never installed from clearing another's listener when
  // destroyed.
  if (installed_) platform::HttpClient::Instance().SetTrafficListener(nullptr);
  installed_ = false;
}

void TrafficReport::On(const platform::HttpTraffic& t) {
  const std::string path(PathOf(t.url));
  const bool tick = path == kTickPath;
  // A shipped file read through the same client (a bundle in the data folder) is no server call.
  const bool file = !t.url.starts_with("http://") && !t.url.starts_with("https://");
  if (file) {
    if (!t.ended) ++filesAsked_;
    if (t.ended && t.state == platform::HttpState::Finished && t.status == 200) ++filesRead_;
  }
  if (!t.ended) {
    if (!file) ++callsSent;
    if (tick) ++ticksSent;
    if (calls_)
      Say("sent " + std::string(t.method) + " " + path +
          (tick ? " (tick " + std::to_string(ticksSent) + ")" : std::string()) + At());
    return;
  }
  // Only status 200 counts: a finished 404 is said as "not answered", with "HTTP 404" as its
  // outcome.
  const bool answered = t.state == platform::HttpState::Finished && t.status == 200;
  if (answered && !file) ++callsAnswered;
  if (calls_) Say((answered ? "answered " : "not answered ") + path + ": " + Outcome(t) + At());
}

void TrafficReport::Report() {
  if (installed_) Say(Summary());
}

std::string TrafficReport::Summary() const {
  return "calls: " + std::to_string(callsSent) + " sent, " + std::to_string(callsAnswered) + " answered (HTTP 200)" +
         (filesAsked_ > 0 ? "; shipped files: " + std::to_string(filesAsked_) + " asked, " + std::to_string(filesRead_) +
                                " read"
                          : std::string());
}

}  // namespace slotclient
