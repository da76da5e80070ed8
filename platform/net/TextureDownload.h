#pragma once
// Pictures fetched by URL (avatars) as textures. The engine's downloader runs
// on the HTTP client; tests put a downloader of their own in its place with
// SetInstance. A download ends once, in one of the states below; its texture
// is handed to whoever takes it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/Texture.h"
#include "platform/net/HttpClient.h"

namespace platform {

enum class TextureDownloadState {
  Processing,
  Done,          ///< a picture came; Texture() holds it
  NetworkError,  ///< no complete answer: refused, dropped, timed out
  HttpError,     ///< an answer with an error status (Status() tells it)
  BadPicture,    ///< a success status, but the body is not a picture
  Cancelled,
};

class TextureDownload {
 public:
  TextureDownloadState State() const { return state_; }
  bool IsDone() const { return state_ != TextureDownloadState::Processing; }
  bool Succeeded() const { return state_ == TextureDownloadState::Done; }
  int Status() const { return status_; }
  const std::string& Url() const { return url_; }
  const std::string& Error() const { return error_; }
  /// The picture, once; null unless Done.
  std::unique_ptr<Texture> TakeTexture() { return std::move(texture_); }

  /// Ends the download with no picture: the callback is dropped.
  void Cancel();

  // For downloaders: a download that is about to be told its end.
  explicit TextureDownload(std::string url) : url_(std::move(url)) {}
  void Finish(TextureDownloadState state, int status, std::unique_ptr<Texture> texture, std::string error = {});
  std::function<void(TextureDownload&)> onDone;
  std::shared_ptr<HttpRequest> transfer;  ///< the engine downloader's transfer

 private:
  TextureDownloadState state_ = TextureDownloadState::Processing;
  int status_ = 0;
  std::string url_;
  std::string error_;
  std::unique_ptr<Texture> texture_;
};

using TextureCallback = std::function<void(TextureDownload&)>;

class TextureDownloader {
 public:
  virtual ~TextureDownloader() = default;
  /// Starts a download; the callback runs once from a later frame when it ends by itself.
  virtual std::shared_ptr<TextureDownload> Get(std::string_view url, TextureCallback onDone) = 0;

  /// The downloader in use: the one set, else the engine's.
  static TextureDownloader& Instance();
  /// null restores the engine's; the caller keeps ownership.
  static void SetInstance(TextureDownloader* downloader);
};

/// Width and height of a PNG from its header; false when the bytes are not one.
bool ReadPngSize(std::string_view bytes, int& width, int& height);

}  // namespace platform
