#pragma once
// HTTP(S) and local file transfers on libcurl's multi interface, advanced by
// Pump() once per frame on the main thread. TLS peer and host name checks are
// always on. Bodies, forms and query strings are never logged. A get follows
// redirects only on its own host (and never from https to http); a post is
// never redirected: its request fails instead.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/Form.h"

namespace platform {

class HttpClient;
class HttpRequest;

enum class HttpState {
  Processing,
  Finished,  ///< a complete response came, whatever its status
  Error,     ///< no complete response: refused, dropped, TLS, bad URL...
  TimedOut,  ///< the connect or total time-out passed
  Cancelled,
};

/// One transfer as a traffic report sees it: never a body, a form or a query.
struct HttpTraffic {
  bool ended = false;       ///< false: just sent
  std::string_view method;  ///< "GET" or "POST"
  std::string_view url;     ///< scheme, host, port and path only
  HttpState state = HttpState::Processing;
  int status = 0;  ///< of a finished response
};
/// Main thread, from inside Get/Post, Pump or a cancellation; must not start or cancel transfers.
using HttpTrafficListener = std::function<void(const HttpTraffic&)>;

/// Runs from HttpClient::Pump on the main thread, once, when the request ends
/// by itself; never after Cancel or once the request has been released.
using HttpCallback = std::function<void(HttpRequest&)>;

struct HttpOptions {
  /// Address to connect to instead of resolving the URL's host ("10.0.0.5",
  /// "10.0.0.5:8443", "[::1]"); the URL's host is still the TLS name checked.
  std::optional<std::string> connectToAddress;
  long timeoutMs = 10000;        ///< whole exchange, ms; 0 for none
  long connectTimeoutMs = 5000;  ///< connection set-up, ms; 0 for libcurl's default
  /// A longer body fails the request as it arrives; 0 for no limit.
  std::size_t maxBodyBytes = 0;
};

/// One transfer. Results are valid once IsDone(). Releasing the last reference
/// while it runs abandons it: the transfer stops and no callback is run.
class HttpRequest {
 public:
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  HttpState State() const { return state_; }
  bool IsDone() const { return state_ != HttpState::Processing; }
  /// Status of a finished response (200 for a file read); 0 in every other state.
  int Status() const { return status_; }
  /// Body of a finished response; empty in every other state.
  const std::string& Body() const { return body_; }
  /// Hands the body over without a copy; Body() is empty afterwards.
  std::string TakeBody() { return std::move(body_); }
  /// Why the request failed, timed out or was cancelled; empty otherwise.
  const std::string& Error() const { return error_; }
  /// The failure was in the TLS handshake or the peer's certificate.
  bool TlsFailure() const { return tlsFailure_; }
  /// Downloaded share of the body, 0 to 1; 0 while the size is unknown.
  double DownloadProgress() const { return progress_; }

  /// Stops a running transfer at once and drops the callback; a request that
  /// has already ended keeps its results.
  void Cancel();

 private:
  friend class HttpClient;
  HttpRequest() = default;
  void Detach();

  HttpClient* client_ = nullptr;  ///< set while the client runs the transfer
  std::uint64_t id_ = 0;
  HttpState state_ = HttpState::Processing;
  int status_ = 0;
  std::string body_;
  std::string error_;
  bool tlsFailure_ = false;
  double progress_ = 0;
  HttpCallback onDone_;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();  ///< cancels what still runs
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// The engine's client: pumped once per frame by the engine (FrameStart), registered at first use.
  static HttpClient& Instance();

  /// url: absolute http, https or file URL. A request that cannot start comes
  /// back already in Error; its callback still runs from the next Pump.
  std::shared_ptr<HttpRequest> Get(std::string_view url, const HttpOptions& options = {}, HttpCallback onDone = {});
  std::shared_ptr<HttpRequest> Post(std::string_view url, const Form& form, const HttpOptions& options = {},
                                    HttpCallback onDone = {});

  /// Advances every transfer without blocking and runs the callbacks of those
  /// that ended. Calls from inside a callback do nothing.
  void Pump();
  int InFlight() const { return static_cast<int>(transfers_.size()); }
  void CancelAll();

  /// PEM file of the certificate authorities trusted by later requests, in
  /// place of the system's; empty restores the system's.
  void SetCaFile(std::string path) { caFile_ = std::move(path); }
  const std::string& CaFile() const { return caFile_; }

  /// Told of every transfer sent and of how each ended (also one cancelled or
  /// refused at the start); null stops the reports.
  void SetTrafficListener(HttpTrafficListener listener) { traffic_ = std::move(listener); }

 private:
  friend class HttpRequest;
  struct Transfer;

  std::shared_ptr<HttpRequest> Start(std::string_view url, const Form* form, const HttpOptions& options,
                                     HttpCallback onDone);
  void Fail(const std::shared_ptr<HttpRequest>& request, std::string_view method, std::string_view url,
            std::string error);
  void Report(bool ended, std::string_view method, std::string_view url, HttpState state, int status) const;
  struct RedirectStep {
    enum class Kind { None, Followed, Refused, TimedOut } kind = Kind::None;
    std::string reason;
  };
  /// A finished transfer's redirect: started again on the new address when
  /// the rules allow it (Followed), else why not.
  RedirectStep Redirect(Transfer& transfer);
  /// Drops the transfer of a request that is cancelled or being destroyed.
  void Abandon(std::uint64_t id);

  void* multi_ = nullptr;  ///< CURLM*
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers_;
  std::vector<std::weak_ptr<HttpRequest>> failedAtStart_;
  std::uint64_t nextId_ = 1;
  std::string caFile_;
  HttpTrafficListener traffic_;
  bool pumping_ = false;
};

}  // namespace platform
