/*
 * Runs HTTP and file transfers side by side on one libcurl multi handle. Start checks the address,
 * sets up an easy handle and stores a Transfer under its id; Pump moves them all on, collects the
 * ended ones and runs their callbacks. Completion callbacks run only from Pump, so a caller holds
 * its request before hearing of it, even when it failed at once. A request and its transfer refer
 * to each other without owning, so each way of ending has to cut that link. Redirects are checked
 * here and continue on the same handle and id.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <mutex>
#include <utility>

#include <curl/curl.h>

#include "platform/core/Log.h"

namespace platform {

namespace {
/// Where libcurl writes a body, up to its limit.
struct BodySink {
  std::string bytes;
  std::size_t limit = 0;  ///< 0: none
  // Libcurl reports a refused write only as a general write error; this flag lets Pump name the
  // real cause.
  bool tooLarge = false;
};
}  // namespace

// Libcurl holds plain pointers to the error buffer, the body sink and the Transfer itself, so it
// must stay at one address while the handle lives. It is therefore kept on the heap, and only its
// unique_ptr moves.
struct HttpClient::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  curl_slist* connectTo = nullptr;
  HttpRequest* request = nullptr;  ///< alive while the transfer is: its destructor abandons it
  std::weak_ptr<HttpRequest> owner;
  bool file = false;
  bool post = false;
  std::string method;
  std::string safeUrl;             ///< without user, query or fragment: fit for the log
  std::string scheme, host, port;  ///< of the address asked last
  BodySink body;
  int redirects = 0;
  long timeoutMs = 0;
  std::chrono::steady_clock::time_point started;
  char error[CURL_ERROR_SIZE] = {};

  // The handle goes first because it still refers to the two lists, which libcurl does not copy.
  // It must have left the multi handle by then.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    curl_slist_free_all(connectTo);
  }
};

namespace {
constexpr int kMaxRedirects = 8;

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t bytes = size * count;
  // With a limit of 100 and 90 bytes held, a chunk of 10 fits and one of 11 is refused. The stored
  // size never passes the limit, so the subtraction cannot wrap.
  if (sink->limit > 0 && bytes > sink->limit - sink->bytes.size()) {
    sink->tooLarge = true;
    return 0;  // libcurl stops the transfer
  }
  sink->bytes.append(data, bytes);
  return bytes;
}

// Separates failures of the handshake, the certificates or the local TLS setup from ordinary
// network errors; Pump passes the answer on in the request's tlsFailure_.
bool IsTlsError(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

// Copies the part and frees libcurl's own string. A part that is absent and a failed query both
// come back as empty text.
std::string UrlPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text) return {};
  std::string out(text);
  curl_free(text);
  return out;
}

/// The parts of a request URL the client needs, or an error text.
struct ParsedUrl {
  std::string error;
  std::string url;      ///< normalised, handed to libcurl
  std::string safeUrl;  ///< scheme, host, port and path only
  std::string scheme;
  std::string host;
  std::string port;
};

ParsedUrl ParseUrl(std::string_view text) {
  ParsedUrl out;
  CURLU* url = curl_url();
  if (!url) {
    out.error = "out of memory";
    return out;
  }
  // No scheme guessing: a relative or schemeless address is a caller's fault.
  const std::string copy(text);
  if (curl_url_set(url, CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) {
    out.error = "malformed URL";
  } else {
    out.scheme = UrlPart(url, CURLUPART_SCHEME);
    if (out.scheme != "http" && out.scheme != "https" && out.scheme != "file") {
      out.error = "unsupported URL scheme";
    } else {
      // Read before the parts below are cleared: the request needs its query and credentials,
      // while safeUrl must be built without them.
      out.url = UrlPart(url, CURLUPART_URL);
      out.host = UrlPart(url, CURLUPART_HOST);
      // An https address without a port gives "443", so later port comparisons and the connect-to
      // entry have a number to work with.
      out.port = UrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT);
      // Whatever the query or credentials hold stays out of the log.
      curl_url_set(url, CURLUPART_USER, nullptr, 0);
      curl_url_set(url, CURLUPART_PASSWORD, nullptr, 0);
      curl_url_set(url, CURLUPART_QUERY, nullptr, 0);
      curl_url_set(url, CURLUPART_FRAGMENT, nullptr, 0);
      out.safeUrl = UrlPart(url, CURLUPART_URL);
    }
  }
  curl_url_cleanup(url);
  return out;
}

// Looks at the characters only, not at their arrangement: "::::" passes as well, and it is left to
// libcurl to reject it.
bool IsIpv6Text(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool IsHostText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Empty text passes, which ConnectTarget relies on for an address that names no port.
bool IsPortText(std::string_view text) {
  if (text.size() > 5) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

/// libcurl's connect-to target "host:port" (port may be empty: the URL's) for
/// "host", "host:port", "[v6]", "[v6]:port" or a bare v6 address; nullopt for
/// anything else, so a server-sent value cannot inject further fields.
std::optional<std::string> ConnectTarget(std::string_view address) {
  std::string_view host;
  std::string_view port;
  if (address.starts_with('[')) {
    const auto close = address.find(']');
    if (close == std::string_view::npos || !IsIpv6Text(address.substr(1, close - 1))) return std::nullopt;
    // The brackets stay part of the host: "[a::b]:8080" splits into "[a::b]" and "8080".
    host = address.substr(0, close + 1);
    const std::string_view rest = address.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return std::nullopt;
      port = rest.substr(1);
    }
  } else if (std::count(address.begin(), address.end(), ':') >= 2) {
    if (!IsIpv6Text(address)) return std::nullopt;
    // Two or more colons cannot be host and port, so the whole text is taken as a v6 address:
    // "a::b" becomes "[a::b]:".
    return "[" + std::string(address) + "]:";
  } else {
    const auto colon = address.find(':');
    host = address.substr(0, colon);
    if (!IsHostText(host)) return std::nullopt;
    if (colon != std::string_view::npos) port = address.substr(colon + 1);
  }
  if (!IsPortText(port)) return std::nullopt;
  return std::string(host) + ":" + std::string(port);
}

/// Addresses and libcurl's error texts may carry what a server sent.
void LogFailure(std::string_view method, std::string_view url, std::string_view error) {
  LogWarning("HTTP " + std::string(method) + " " + Quoted(url) + " failed: " + Quoted(error));
}

// Host names do not depend on case. The casts matter because tolower is undefined for negative
// values other than EOF.
bool SameHost(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

/// Why a get may not follow a redirect to `target`; empty when it may.
std::string RedirectRefusal(const ParsedUrl& target, std::string_view scheme, std::string_view host,
                            std::string_view port) {
  // ParseUrl accepts file addresses because a caller may ask for one, so they have to be turned
  // down here: a server's answer must not make the client read a local file.
  if (!target.error.empty() || target.scheme == "file") return "redirect to an unusable address refused";
  if (!SameHost(target.host, host)) return "redirect to another host refused";
  if (scheme == "https" && target.scheme == "http") return "redirect from https to http refused";
  // The same service, or its own upgrade to https.
  if (target.scheme == scheme && target.port != port) return "redirect to another port refused";
  return {};
}

// The global setup has to come before other libcurl use and is not thread-safe in every build,
// hence the once flag.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

// ---------------------------------------------------------------- HttpRequest

HttpRequest::~HttpRequest() {
  // Pump writes progress through the transfer's plain pointer to this request, so the transfer has
  // to go first.
  if (client_) client_->Abandon(id_);
}

void HttpRequest::Cancel() {
  HttpCallback dropped = std::move(onDone_);  // may hold the last reference to this
  onDone_ = nullptr;
  // A request that has already ended keeps its state and result, but loses its callback, even one
  // still waiting in failedAtStart_ for the next Pump.
  if (state_ != HttpState::Processing) return;
  // Abandon needs the id, which Detach clears, so the order matters.
  if (client_) client_->Abandon(id_);
  Detach();
  state_ = HttpState::Cancelled;
  error_ = "cancelled";
}

void HttpRequest::Detach() {
  client_ = nullptr;
  id_ = 0;
}

// ----------------------------------------------------------------- HttpClient

HttpClient::HttpClient() {
  InitCurlOnce();
  multi_ = curl_multi_init();
  // The client stays usable without the multi handle: every Start then returns a failed request.
  if (!multi_) LogError("HTTP client: libcurl could not start");
}

HttpClient::~HttpClient() {
  // The easy handles have to leave the multi handle before it is cleaned up; cancelling the
  // requests does that and clears their pointers to this client.
  CancelAll();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpClient& HttpClient::Instance() {
  static HttpClient client;
  // The engine's client is pumped once per frame, before the fixed steps.
  static const bool pumped = (Engine::AddFrameHook(
                                  FramePhase::FrameStart, [] { client.Pump(); }, true),
                              true);
  (void)pumped;
  return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string_view url, const HttpOptions& options, HttpCallback onDone) {
  return Start(url, nullptr, options, std::move(onDone));
}

std::shared_ptr<HttpRequest> HttpClient::Post(std::string_view url, const Form& form, const HttpOptions& options,
                                              HttpCallback onDone) {
  return Start(url, &form, options, std::move(onDone));
}

void HttpClient::Report(bool ended, std::string_view method, std::string_view url, HttpState state, int status) const {
  if (traffic_) traffic_(HttpTraffic{ended, method, url, state, status});
}

void HttpClient::Fail(const std::shared_ptr<HttpRequest>& request, std::string_view method, std::string_view url,
                      std::string error) {
  LogFailure(method, url, error);
  // Traffic listeners get a start and an end here too, so both reports come in pairs even for a
  // request that never reached the network.
  Report(false, method, url, HttpState::Processing, 0);
  Report(true, method, url, HttpState::Error, 0);
  request->state_ = HttpState::Error;
  request->error_ = std::move(error);
  // The callback waits for the next Pump, since the caller does not have the request yet. The list
  // holds it weakly: a caller that drops the request hears nothing.
  if (request->onDone_) failedAtStart_.push_back(request);
}

std::shared_ptr<HttpRequest> HttpClient::Start(std::string_view urlText, const Form* form, const HttpOptions& options,
                                               HttpCallback onDone) {
  std::shared_ptr<HttpRequest> request(new HttpRequest);
  request->onDone_ = std::move(onDone);
  const char* method = form ? "POST" : "GET";

  ParsedUrl url = ParseUrl(urlText);
  if (!url.error.empty()) {
    // The address itself is not logged, because no version without its credentials and query was
    // made.
    Fail(request, method, "(unusable URL)", url.error);
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  transfer->method = method;
  transfer->safeUrl = url.safeUrl;
  transfer->file = url.scheme == "file";
  transfer->post = form != nullptr;
  transfer->scheme = url.scheme;
  transfer->host = url.host;
  transfer->port = url.port;
  transfer->body.limit = options.maxBodyBytes;
  // Zero or less becomes 0, which libcurl takes as no time limit.
  transfer->timeoutMs = options.timeoutMs > 0 ? options.timeoutMs : 0L;
  // One clock serves the whole chain of redirects; Redirect takes the time spent from the limit.
  transfer->started = std::chrono::steady_clock::now();
  std::optional<std::string> connectTo;
  if (options.connectToAddress && !options.connectToAddress->empty() && !transfer->file) {
    // With host "h", port "443" and the address "edge:8443" the entry reads "h:443:edge:8443". The
    // connection goes to edge, while the request and the certificate check still use the name h.
    std::optional<std::string> target = ConnectTarget(*options.connectToAddress);
    if (!target) {
      Fail(request, method, url.safeUrl, "unusable connect-to address");
      return request;
    }
    // Bound to the URL's own host and port, so a redirect elsewhere resolves normally.
    connectTo = url.host + ":" + url.port + ":" + *target;
  }
  if (form && transfer->file) {
    Fail(request, method, url.safeUrl, "a file URL cannot take a post");
    return request;
  }
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    Fail(request, method, url.safeUrl, "HTTP client unavailable");
    return request;
  }
  // From here on the Transfer owns the handle, so the early returns below free it.
  transfer->easy = easy;
  transfer->id = nextId_++;
  transfer->request = request.get();
  transfer->owner = request;

  curl_easy_setopt(easy, CURLOPT_URL, url.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // Redirects are followed here, after the checks of Pump: libcurl would
  // re-send the request to any host it is sent to.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer->timeoutMs);
  // Lets libcurl refuse an answer whose announced size is over the limit; WriteBody counts the
  // bytes that actually arrive, for answers that announce none.
  if (options.maxBodyBytes > 0)
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs > 0 ? options.connectTimeoutMs : 0L);
  // Keeps libcurl from using signals for its time-outs, which would be unsuitable in a process
  // with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
  // The way back from a bare easy handle to its Transfer, used when Pump reads the finished
  // messages.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (!transfer->file) {
    transfer->headers = curl_slist_append(transfer->headers, "Cache-Control: no-cache");
    transfer->headers = curl_slist_append(transfer->headers, "Pragma: no-cache");
    // Without this libcurl may hold a larger post back for a second waiting for "100 Continue".
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  }
  if (connectTo) {
    transfer->connectTo = curl_slist_append(nullptr, connectTo->c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECT_TO, transfer->connectTo);
  }
  if (form) {
    const std::string body = form->Encode();
    // The size has to be set before the copying option, which reads that many bytes at once.
    // Copying is needed because the encoded body ends with this block.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  }
  if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
    Fail(request, method, url.safeUrl, "HTTP client unavailable");
    return request;
  }
  // Linked only once the handle is running: after any failure above, the request has no client and
  // its destructor has nothing to abandon.
  request->client_ = this;
  request->id_ = transfer->id;
  Report(false, transfer->method, transfer->safeUrl, HttpState::Processing, 0);
  transfers_.emplace(transfer->id, std::move(transfer));
  return request;
}

void HttpClient::Abandon(std::uint64_t id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return;
  // Taken out of the map before the report, so a listener that comes back to this id finds nothing
  // left to end twice.
  std::unique_ptr<Transfer> transfer = std::move(it->second);
  transfers_.erase(it);
  // Must precede the cleanup of the easy handle, which happens when the Transfer goes out of
  // scope.
  curl_multi_remove_handle(Multi(multi_), transfer->easy);
  Report(true, transfer->method, transfer->safeUrl, HttpState::Cancelled, 0);
}

// Each Cancel erases its own entry through Abandon, so the loop takes the first one afresh instead
// of holding an iterator. No completion callbacks run.
void HttpClient::CancelAll() {
  while (!transfers_.empty()) transfers_.begin()->second->request->Cancel();
}

HttpClient::RedirectStep HttpClient::Redirect(Transfer& transfer) {
  using Kind = RedirectStep::Kind;
  long status = 0;
  char* location = nullptr;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  // With following switched off, libcurl gives here the absolute address it would have gone to, so
  // a relative Location is already resolved.
  curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location);
  // Anything that names no new address, such as a 304, counts as an ordinary answer and goes to
  // the caller with its status.
  if (status < 300 || status > 399 || !location) return {};
  // A post carries the device's credentials: it goes to the address it was made for or nowhere.
  if (transfer.post) return {Kind::Refused, "a post is never redirected"};
  // Counted before the comparison: eight redirects are followed and the ninth is refused.
  if (++transfer.redirects > kMaxRedirects) return {Kind::Refused, "too many redirects"};
  const ParsedUrl target = ParseUrl(location);
  if (std::string refusal = RedirectRefusal(target, transfer.scheme, transfer.host, transfer.port); !refusal.empty())
    return {Kind::Refused, std::move(refusal)};
  long remaining = 0;
  if (transfer.timeoutMs > 0) {
    const auto spent =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - transfer.started);
    // With a limit of 10000 ms and 3500 ms spent, the next step gets 6500 ms. Nothing left must
    // end here, since passing 0 on would mean no limit at all.
    remaining = transfer.timeoutMs - static_cast<long>(spent.count());
    if (remaining <= 0) return {Kind::TimedOut, "the time-out passed while following a redirect"};
  }
  curl_easy_setopt(transfer.easy, CURLOPT_URL, target.url.c_str());
  curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, remaining);
  // The redirect answer's own body would otherwise stand in front of the final one and use up part
  // of its limit.
  transfer.body.bytes.clear();
  transfer.error[0] = '\0';
  // The next redirect is judged against this address, so a chain that has reached https cannot
  // return to http. The host needs no update, as it was found to be the same.
  transfer.scheme = target.scheme;
  transfer.port = target.port;
  transfer.safeUrl = target.safeUrl;
  if (curl_multi_add_handle(Multi(multi_), transfer.easy) != CURLM_OK)
    return {Kind::Refused, "HTTP client unavailable"};
  return {Kind::Followed, {}};
}

void HttpClient::Pump() {
  // A callback that calls Pump again returns at once. The guard object below clears the flag on
  // every way out, exceptions included.
  if (pumping_) return;
  pumping_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pumping_};

  // Moved to a local list first: a callback may start another request that fails at once, and that
  // one waits for the next Pump.
  std::vector<std::weak_ptr<HttpRequest>> failed = std::move(failedAtStart_);
  failedAtStart_.clear();
  for (const auto& weak : failed) {
    if (std::shared_ptr<HttpRequest> request = weak.lock()) {
      // Taken out of the request before the call, so it runs once at most.
      HttpCallback onDone = std::move(request->onDone_);
      request->onDone_ = nullptr;
      if (onDone) onDone(*request);
    }
  }
  if (!multi_ || transfers_.empty()) return;

  int running = 0;
  curl_multi_perform(Multi(multi_), &running);

  // Collected by id first: a callback may start or cancel transfers, and a
  // new handle can take the address of one just freed.
  std::vector<std::pair<std::uint64_t, CURLcode>> ended;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &priv);
    if (priv) ended.emplace_back(static_cast<Transfer*>(priv)->id, message->data.result);
  }

  for (auto& [id, transfer] : transfers_) {
    curl_off_t got = 0;
    curl_off_t total = -1;
    curl_easy_getinfo(transfer->easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    // With 250 of 1000 bytes received this is 0.25. An unknown length, reported as -1, leaves it
    // at 0 until the end.
    transfer->request->progress_ =
        total > 0 ? std::min(1.0, static_cast<double>(got) / static_cast<double>(total)) : 0.0;
  }

  for (const auto& [id, code] : ended) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) continue;  // cancelled by an earlier callback
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    curl_multi_remove_handle(Multi(multi_), transfer->easy);

    // Held through its callback, which may drop the owner's last reference.
    const std::shared_ptr<HttpRequest> keep = transfer->owner.lock();
    if (!keep) continue;
    HttpRequest& request = *keep;
    RedirectStep redirect;
    if (code == CURLE_OK && !transfer->file) {
      redirect = Redirect(*transfer);
      if (redirect.kind == RedirectStep::Kind::Followed) {
        // Back under the same id, so the request can still be cancelled and sees nothing of the
        // redirect; no end is reported yet.
        transfers_.emplace(id, std::move(transfer));
        continue;
      }
    }
    // The transfer has already left the map, so the request must no longer point at the client
    // when its callback cancels or drops it.
    request.Detach();
    if (redirect.kind != RedirectStep::Kind::None) {
      request.state_ = redirect.kind == RedirectStep::Kind::TimedOut ? HttpState::TimedOut : HttpState::Error;
      request.error_ = std::move(redirect.reason);
      LogFailure(transfer->method, transfer->safeUrl, request.error_);
    } else if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      // Finished means that an answer came, not that it was a success: a 404 ends here too, with
      // its status set. A file has no HTTP status, so a completed read counts as 200.
      request.state_ = HttpState::Finished;
      request.status_ = transfer->file ? 200 : static_cast<int>(status);
      request.body_ = std::move(transfer->body.bytes);
      request.progress_ = 1.0;
    } else if (transfer->body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      request.state_ = HttpState::Error;
      request.error_ = "the answer is larger than " + std::to_string(transfer->body.limit) + " bytes";
      LogFailure(transfer->method, transfer->safeUrl, request.error_);
    } else {
      request.state_ = code == CURLE_OPERATION_TIMEDOUT ? HttpState::TimedOut : HttpState::Error;
      // Libcurl does not fill the buffer for every error; its general text for the code stands in
      // then.
      request.error_ = transfer->error[0] ? transfer->error : curl_easy_strerror(code);
      request.tlsFailure_ = IsTlsError(code);
      LogFailure(transfer->method, transfer->safeUrl, request.error_);
    }
    Report(true, transfer->method, transfer->safeUrl, request.state_, request.status_);
    HttpCallback onDone = std::move(request.onDone_);
    request.onDone_ = nullptr;
    // Released only after the report, which still reads its texts, and before the callback, so the
    // handle is gone when the caller's code runs.
    transfer.reset();
    if (onDone) onDone(request);
  }
}

}  // namespace platform
