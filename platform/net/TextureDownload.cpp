/*
 * Fetches pictures over the HTTP client and ends each download in one state with either a texture
 * or a reason. Get starts a transfer whose callback sorts the response by transport result, status
 * and PNG header, then hands the outcome to Finish. Finish and Cancel both return early once the
 * state has left Processing, so whichever comes first decides the end.
 */
#include "platform/net/TextureDownload.h"

#include <cstdint>

namespace platform {

void TextureDownload::Cancel() {
  if (IsDone()) return;
  onDone = nullptr;
  if (transfer) transfer->Cancel();
  transfer.reset();
  state_ = TextureDownloadState::Cancelled;
}

void TextureDownload::Finish(TextureDownloadState state, int status, std::unique_ptr<Texture> texture,
                             std::string error) {
  if (IsDone()) return;
  state_ = state;
  status_ = status;
  texture_ = state == TextureDownloadState::Done ? std::move(texture) : nullptr;
  error_ = std::move(error);
  transfer.reset();
  // State, texture and error are already set here, so the callback can read them and take the
  // texture.
  if (auto done = std::move(onDone)) done(*this);
}

bool ReadPngSize(std::string_view bytes, int& width, int& height) {
  static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
  // 24 bytes cover the signature (0-7), the chunk length (8-11, not checked), the IHDR tag
  // (12-15), the width (16-19) and the height (20-23).
  if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return false;
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    // Big-endian: bytes 00 00 01 00 give 256. Without the cast, a byte from 0x80 up would
    // sign-extend where char is signed and overwrite the higher bytes.
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  const std::uint32_t w = be32(16), h = be32(20);
  // The format allows up to 2^31-1; zero is not a picture.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

namespace {

class EngineDownloader final : public TextureDownloader {
 public:
  std::shared_ptr<TextureDownload> Get(std::string_view url, TextureCallback onDone) override {
    auto download = std::make_shared<TextureDownload>(std::string(url));
    download->onDone = std::move(onDone);
    HttpOptions options;
    // 4 MiB, or 4194304 bytes; a longer body fails the request and so ends as NetworkError, not
    // BadPicture.
    options.maxBodyBytes = 4u << 20;  // a profile picture; anything larger is not one
    // The download owns the transfer, and the transfer holds this callback; a strong reference
    // here would close a cycle and keep both alive.
    std::weak_ptr<TextureDownload> weak = download;
    download->transfer = HttpClient::Instance().Get(url, options, [weak](HttpRequest& request) {
      auto self = weak.lock();
      if (!self) return;
      if (request.State() != HttpState::Finished) {
        self->Finish(TextureDownloadState::NetworkError, 0, nullptr, request.Error());
        return;
      }
      const int status = request.Status();
      if (status < 200 || status >= 300) {
        self->Finish(TextureDownloadState::HttpError, status, nullptr, "status " + std::to_string(status));
        return;
      }
      int w = 0, h = 0;
      if (!ReadPngSize(request.Body(), w, h)) {
        self->Finish(TextureDownloadState::BadPicture, status, nullptr, "not a PNG picture");
        return;
      }
      self->Finish(TextureDownloadState::Done, status, std::make_unique<Texture>(self->Url(), w, h));
    });
    return download;
  }
};

TextureDownloader* g_override = nullptr;  // a port: tests put theirs back themselves

}  // namespace

TextureDownloader& TextureDownloader::Instance() {
  static EngineDownloader engine;
  return g_override ? *g_override : engine;
}

void TextureDownloader::SetInstance(TextureDownloader* downloader) { g_override = downloader; }

}  // namespace platform
