/*
 * Builds picture addresses and runs a download as a coroutine that waits, checks the result,
 * stores the texture and hands the cached one to the caller. The cache receives a raw pointer
 * while `owned` keeps the texture alive.
 */
#include "engine/dialogs/HVAvatarDownload.h"

#include "engine/core/HVAvatarCache.h"
#include "platform/core/Log.h"
#include "platform/net/TextureDownload.h"

namespace HVEngine::Dialogs::PlayerPanel {

// One trailing slash is dropped: base "x/", id "7" and size 50 give
// "x/7/picture?type=square&width=50&height=50".
std::string HVAvatarDownload::PictureUrl(const std::string& fb_id, int size) {
  std::string base = pictureBaseUrl;
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + fb_id + "/picture?type=square&width=" + std::to_string(size) + "&height=" + std::to_string(size);
}

platform::Task HVAvatarDownload::Fetch(std::string key, std::string url,
                                       std::function<void(platform::Texture*)> onTexture) {
  auto download = platform::TextureDownloader::Instance().Get(url, nullptr);
  // A raw pointer: the wait must not own the download (the local does).
  const platform::TextureDownload* pending = download.get();
  co_await platform::Until([pending] { return pending->IsDone(); });
  if (!download->Succeeded()) {
    platform::LogWarning("avatar " + key + ": " + download->Error());
    co_return;
  }
  // Another download of the same key may have finished during the wait; this texture is then freed
  // when the if ends.
  if (auto texture = download->TakeTexture(); texture && !HVAvatarCache::Contains(key)) {
    HVAvatarCache::Add(key, texture.get());
    owned.push_back(std::move(texture));
  }
  if (onTexture)
    if (platform::Texture* cached = HVAvatarCache::GetAvatar(key)) onTexture(cached);
}

// The picture address is a setting, so it outlives a reset.
void HVAvatarDownload::ResetStatics() { owned.clear(); }

}  // namespace HVEngine::Dialogs::PlayerPanel
