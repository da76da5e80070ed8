#include "platform/scene/BundleRequest.h"

#include <utility>

#include "platform/core/Log.h"

namespace platform {
namespace {
/// Advances the engine's HTTP client once per frame. Added again with every
/// download, so an engine reset (which drops the frame hooks) never stalls one;
/// an extra pump of an idle client costs nothing.
void EnsurePumped() {
  static std::uint64_t hook = 0;
  Engine::RemoveFrameHook(hook);
  hook = Engine::AddFrameHook(FramePhase::FrameStart, [] { HttpClient::Instance().Pump(); });
}

/// "file://" and the path, percent-encoded, for an absolute local path.
std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

std::string HexCrc(std::uint32_t crc) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) out[static_cast<std::size_t>(i)] = kHex[crc & 0xF];
  return out;
}
}  // namespace

BundleRequest::BundleRequest(std::string url, Hash128 hash, std::optional<std::uint32_t> crc, HttpOptions options)
    : url_(std::move(url)), hash_(hash), crc_(crc), options_(std::move(options)) {}

BundleRequest::~BundleRequest() { Dispose(); }

void BundleRequest::Send() {
  if (state_ != BundleRequestState::Idle) return;
  state_ = BundleRequestState::Processing;
  if (std::optional<std::string> cached = BundleCache::Read(url_, hash_)) {
    if (Accept(std::move(*cached), true)) return;
    // A cached copy that is not what was asked for is dropped and fetched again.
    BundleCache::Remove(url_, hash_);
    state_ = BundleRequestState::Processing;
    failure_ = BundleFailure::None;
    error_.clear();
  }
  const std::string target = url_.starts_with('/') ? FileUrl(url_) : url_;
  EnsurePumped();
  http_ = HttpClient::Instance().Get(target, options_, [this](HttpRequest& response) { Finish(response); });
}

void BundleRequest::Finish(HttpRequest& response) {
  if (response.State() != HttpState::Finished) {
    Fail(BundleFailure::Network, response.Error().empty() ? "download failed" : response.Error());
  } else if (response.Status() < 200 || response.Status() > 299) {
    Fail(BundleFailure::Http, "HTTP " + std::to_string(response.Status()));
  } else {
    Accept(response.Body(), false);
  }
  http_.reset();  // the client holds the request through this callback
}

bool BundleRequest::Accept(std::string bytes, bool cached) {
  if (crc_ && Crc32(bytes) != *crc_) {
    Fail(BundleFailure::Content, "CRC mismatch: expected " + HexCrc(*crc_) + ", got " + HexCrc(Crc32(bytes)));
    return false;
  }
  std::string why;
  document_ = AssetBundle::Read(bytes, &why);
  if (!document_) {
    Fail(BundleFailure::Content, why);
    return false;
  }
  // Only a checked bundle reaches the cache; a failed store still serves this request.
  if (!cached) BundleCache::Store(url_, hash_, bytes);
  fromCache_ = cached;
  state_ = BundleRequestState::Done;
  return true;
}

void BundleRequest::Fail(BundleFailure failure, std::string error) {
  state_ = BundleRequestState::Failed;
  failure_ = failure;
  error_ = std::move(error);
  document_.reset();
}

float BundleRequest::Progress() const {
  if (Succeeded()) return 1.0f;
  return http_ ? static_cast<float>(http_->DownloadProgress()) : 0.0f;
}

std::shared_ptr<AssetBundle> BundleRequest::LoadContent() {
  if (bundle_ || state_ != BundleRequestState::Done || !document_) return bundle_;
  std::string why;
  bundle_ = AssetBundle::Load(std::move(*document_), &why);
  document_.reset();
  if (!bundle_) LogError("Bundle " + Quoted(BundleCache::FileNameOf(url_)) + ": " + Quoted(why));
  return bundle_;
}

void BundleRequest::Dispose() {
  if (http_) {
    http_->Cancel();
    http_.reset();
  }
  if (state_ == BundleRequestState::Processing) Fail(BundleFailure::Network, "cancelled");
  document_.reset();
  bundle_.reset();
}

}  // namespace platform
