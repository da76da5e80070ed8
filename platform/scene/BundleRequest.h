#pragma once
// A bundle download: served from the bundle cache when (url, hash) is there,
// else fetched through the engine's HTTP client (http, https, file URLs or an
// absolute local path), checked and stored in the cache. Poll it once per
// frame; its content is loaded on the first LoadContent.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClient.h"
#include "platform/scene/AssetBundle.h"
#include "platform/scene/BundleCache.h"

namespace platform {

enum class BundleRequestState { Idle, Processing, Done, Failed };

enum class BundleFailure {
  None,
  Http,     ///< the server answered with a status other than 2xx
  Network,  ///< no complete answer: refused, dropped, timed out, TLS, missing file
  Content,  ///< the bytes are not a bundle, or do not have the expected CRC-32
};

/// Bundles are larger than server answers: 120 s for a whole download, 10 s to connect.
inline HttpOptions BundleDownloadOptions() {
  HttpOptions options;
  options.timeoutMs = 120000;
  options.connectTimeoutMs = 10000;
  return options;
}

class BundleRequest {
 public:
  /// With `crc`, the bundle file's bytes must have that CRC-32.
  BundleRequest(std::string url, Hash128 hash, std::optional<std::uint32_t> crc = std::nullopt,
                HttpOptions options = BundleDownloadOptions());
  ~BundleRequest();  ///< abandons a download that still runs
  BundleRequest(const BundleRequest&) = delete;
  BundleRequest& operator=(const BundleRequest&) = delete;

  /// Starts once; a cached copy completes the request at once.
  void Send();
  BundleRequestState State() const { return state_; }
  bool IsDone() const { return state_ == BundleRequestState::Done || state_ == BundleRequestState::Failed; }
  bool Succeeded() const { return state_ == BundleRequestState::Done; }
  BundleFailure Failure() const { return failure_; }
  bool IsHttpError() const { return failure_ == BundleFailure::Http; }
  bool IsNetworkError() const { return failure_ == BundleFailure::Network; }
  /// Why it failed; empty otherwise.
  const std::string& Error() const { return error_; }
  /// 0 to 1.
  float Progress() const;
  bool ServedFromCache() const { return fromCache_; }

  const std::string& Url() const { return url_; }
  const Hash128& Hash() const { return hash_; }

  /// The bundle of a successful request: loaded on the first call, the same
  /// one after; nullptr otherwise.
  std::shared_ptr<AssetBundle> LoadContent();
  /// Stops the download and frees what it holds; a loaded bundle stays loaded.
  void Dispose();

 private:
  void Finish(HttpRequest& response);
  bool Accept(std::string bytes, bool cached);
  void Fail(BundleFailure failure, std::string error);

  std::string url_;
  Hash128 hash_;
  std::optional<std::uint32_t> crc_;
  HttpOptions options_;
  BundleRequestState state_ = BundleRequestState::Idle;
  BundleFailure failure_ = BundleFailure::None;
  std::string error_;
  bool fromCache_ = false;
  std::shared_ptr<HttpRequest> http_;
  std::optional<Json> document_;
  std::shared_ptr<AssetBundle> bundle_;
};

}  // namespace platform
