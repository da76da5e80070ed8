/*
 * Surfaces borrow a video player from a shared pool, wait until it is prepared and then join its
 * list of users. The pool starts the preparing when it makes a player; each surface polls for the
 * result in its own task, so playing begins some time after Play was called. Leaving takes the
 * surface off the list, and the last one out rewinds or destroys the player. The surface's `url`
 * is the key for all of these lookups, so it must not change once the player has been fetched.
 */
#include "engine/ui/HVPlayVideo.h"

#include <algorithm>

#include "platform/core/Application.h"

namespace HVEngine::UI {
namespace {

/// `base` and `path` with one "/" between them.
std::string Join(const std::string& base, const std::string& path) {
  // An empty side returns the other unchanged, so no stray slash appears.
  if (base.empty()) return path;
  if (path.empty()) return base;
  const bool slashBase = base.back() == '/', slashPath = path.front() == '/';
  if (slashBase && slashPath) return base + path.substr(1);
  if (slashBase || slashPath) return base + path;
  return base + "/" + path;
}

// Two empty handles compare equal here too, so a caller that needs a real target must also check
// that the surface exists.
bool IsTarget(const platform::VideoPlayer& player, const HVPlayVideo& user) {
  return player.renderMode == platform::VideoRenderMode::MaterialOverride &&
         player.targetMaterialRenderer.Get() == user._r.Get();
}

}  // namespace

// ---- the surface ----------------------------------------------------------------------------------

void HVPlayVideo::Start() {
  // Must come before Play: it disables the component when there is no player, and Play then does
  // nothing.
  Initialise();
  if (autoPlay) Play();
}

void HVPlayVideo::Initialise() {
  if (initialised_) return;
  // A second run would put the streaming assets path in front of `url` twice.
  initialised_ = true;
  if (useStreamingAssets) url = Join(platform::Application::StreamingAssetsPath(), url);
  _r = GetGameObject().GetComponent<platform::RendererComponent>();
  // Hidden until playing starts, so the surface does not show its bare material while the video
  // loads.
  if (platform::RendererComponent* r = _r.Get()) r->visible = false;
  HVPlayVideoManager& pool = HVPlayVideoManager::Instance();
  platform::VideoPlayer* p = useRenderTexture
                                 ? pool.GetPlayer(videoClip, url, width, height, persistent, useStreamingAssets)
                                 : pool.GetPlayer(videoClip, url, _r.Get(), persistent, useStreamingAssets);
  // The address already belongs to a player of the other render mode.
  if (!p) {
    SetEnabled(false);
    return;
  }
  player = p;
  // A shared player may have been prepared for an earlier surface, in which case no wait is
  // needed.
  if (p->isPrepared())
    ready = true;
  else
    StartTask(WaitPrepared(), "WaitPrepared");
}

// The handle is read again on each poll and after the wait, because the player can be destroyed in
// between.
platform::Task HVPlayVideo::WaitPrepared() {
  // A failed prepare ends the wait: the surface stays hidden.
  co_await platform::Until([this] {
    const platform::VideoPlayer* p = player.Get();
    return !p || p->isPrepared() || p->Error();
  });
  const platform::VideoPlayer* p = player.Get();
  if (p && p->isPrepared()) ready = true;
}

void HVPlayVideo::Play() {
  if (!Enabled()) return;
  StartTask(PlayWhenReady(), "PlayWhenReady");
}

platform::Task HVPlayVideo::PlayWhenReady() {
  co_await platform::Until([this] {
    const platform::VideoPlayer* p = player.Get();
    return ready || !p || p->Error();
  });
  // The wait also ends when the player is gone or has failed; the surface then stays hidden and
  // never joins the users.
  if (!ready) co_return;
  if (platform::RendererComponent* r = _r.Get()) r->visible = true;
  HVPlayVideoManager::Play(*this);
  isPlaying = true;
}

// The surface stays visible. Other users keep the player running; if this was the last one, the
// player goes back to its first frame.
void HVPlayVideo::Pause() {
  HVPlayVideoManager::Stop(*this, false);
  isPlaying = false;
}

void HVPlayVideo::Stop(bool canDestroy) {
  if (platform::RendererComponent* r = _r.Get()) r->visible = false;
  HVPlayVideoManager::Stop(*this, canDestroy);
  isPlaying = false;
}

// ---- the pool -----------------------------------------------------------------------------------------

HVPlayVideoManager& HVPlayVideoManager::Instance() {
  // A pool already marked for destruction is not handed out again, since its players go with it.
  if (HVPlayVideoManager* pool = _instance.Get(); pool && !pool->DestroyPending()) return *pool;
  platform::GameObject* object = platform::GameObject::Create("videoPlayerPool");
  object->GetTransform().SetLocalPosition({0, 1000, 0});
  return *object->AddComponent<HVPlayVideoManager>();
}

void HVPlayVideoManager::Awake() { _instance = this; }

platform::VideoPlayer* HVPlayVideoManager::MakePlayer(const platform::VideoClipPtr& video, const std::string& url,
                                                      bool useStreamingAssets, Entry& entry) {
  platform::GameObject* object = platform::GameObject::Create(url, &GetGameObject());
  object->GetTransform().SetLocalPosition({0, 0, 0});
  auto* p = object->AddComponent<platform::VideoPlayer>();
  p->playOnAwake = false;
  p->waitForFirstFrame = false;
  p->skipOnDrop = true;
  p->isLooping = true;
  // A clip wins over the address, yet the pool still files the player under `url`, so different
  // clips need different addresses.
  if (video) {
    p->source = platform::VideoSource::VideoClip;
    p->clip = video;
  } else {
    p->source = platform::VideoSource::Url;
    // A streaming address was already made complete by Initialise; only the others get the base
    // address.
    p->url = useStreamingAssets ? url : Join(baseURL, url);
  }
  entry.player = p;
  return p;
}

platform::VideoPlayer* HVPlayVideoManager::GetPlayer(const platform::VideoClipPtr& video, const std::string& url, int w,
                                                     int h, bool persistent, bool useStreamingAssets) {
  bool clash = false;
  platform::VideoPlayer* p = ExistingOfKind(url, platform::VideoRenderMode::RenderTexture, clash);
  if (clash) return nullptr;
  // An existing player is returned as it is: its texture keeps the size the first caller asked
  // for.
  if (!p) {
    Entry& entry = playerPool[url];
    // The entry may be left over from a player that no longer exists; this drops its old users,
    // block and texture.
    entry = Entry{};
    p = MakePlayer(video, url, useStreamingAssets, entry);
    // A size of 0, the default of a surface, becomes 1.
    entry.texture = std::make_unique<platform::RenderTexture>(url, std::max(w, 1), std::max(h, 1), 0);
    p->renderMode = platform::VideoRenderMode::RenderTexture;
    p->targetTexture = entry.texture.get();
    // Set once here: the surfaces draw the texture itself, so this kind needs no copying later.
    entry.block.SetTexture(platform::Material::kMainTex, entry.texture.get());
    StartTask(Prepare(this, url), "Prepare");
  }
  // A later persistent surface can still make a shared player permanent. Nothing takes it off the
  // list before the pool itself goes.
  if (persistent && !KeptAlive(p)) keepAlive.emplace_back(p);
  return p;
}

platform::VideoPlayer* HVPlayVideoManager::GetPlayer(const platform::VideoClipPtr& video, const std::string& url,
                                                     platform::RendererComponent* renderer, bool persistent,
                                                     bool useStreamingAssets) {
  bool clash = false;
  platform::VideoPlayer* p = ExistingOfKind(url, platform::VideoRenderMode::MaterialOverride, clash);
  if (clash) return nullptr;
  if (!p) {
    Entry& entry = playerPool[url];
    entry = Entry{};
    p = MakePlayer(video, url, useStreamingAssets, entry);
    p->renderMode = platform::VideoRenderMode::MaterialOverride;
    // The first surface becomes the target; later callers for this address do not change it and
    // get copies of its picture.
    p->targetMaterialRenderer = renderer;
    p->playbackSpeed = 1;
    StartTask(Prepare(this, url), "Prepare");
  }
  if (persistent && !KeptAlive(p)) keepAlive.emplace_back(p);
  return p;
}

platform::VideoPlayer* HVPlayVideoManager::ExistingOfKind(const std::string& url, platform::VideoRenderMode mode,
                                                          bool& clash) {
  auto it = playerPool.find(url);
  platform::VideoPlayer* p = it == playerPool.end() ? nullptr : it->second.player.Get();
  clash = p && p->renderMode != mode;
  if (clash) platform::LogError("Player already exists with different render mode");
  return clash ? nullptr : p;
}

// Without the null check, a null player would match the handle of a destroyed one.
bool HVPlayVideoManager::KeptAlive(const platform::VideoPlayer* player) const {
  return player &&
         std::any_of(keepAlive.begin(), keepAlive.end(), [player](const auto& h) { return h.Get() == player; });
}

// Users are added by Play, not by GetPlayer, so a surface still waiting for its player is not
// counted.
std::size_t HVPlayVideoManager::UserCount(const std::string& url) const {
  auto it = playerPool.find(url);
  return it == playerPool.end() ? 0 : it->second.users.size();
}

// The pool, the entry or the player can vanish while this task waits, so it holds a handle and its
// own copy of the address and looks the player up again after each wait.
platform::Task HVPlayVideoManager::Prepare(platform::Handle<HVPlayVideoManager> pool, std::string url) {
  auto player = [pool, url]() -> platform::VideoPlayer* {
    HVPlayVideoManager* m = pool.Get();
    if (!m) return nullptr;
    auto it = m->playerPool.find(url);
    return it == m->playerPool.end() ? nullptr : it->second.player.Get();
  };
  if (platform::VideoPlayer* p = player()) p->Prepare();
  // A failed prepare ends the wait as a finished one does.
  co_await platform::Until([&player] {
    const platform::VideoPlayer* p = player();
    return !p || p->isPrepared() || p->Error();
  });
  platform::VideoPlayer* p = player();
  if (!p || !p->isPrepared()) {
    if (p) platform::LogWarning("Video \"" + url + "\" could not be prepared: " + p->Error().value_or("?"));
    co_return;
  }
  // Not null: the player was just found through this pool, with no wait in between.
  HVPlayVideoManager* m = pool.Get();
  if (!m->KeptAlive(p) || p->isPlaying()) co_return;
  // A kept player shows its first picture before any surface plays it.
  p->Play();
  co_await platform::Seconds(0.1);
  if (platform::VideoPlayer* again = player()) {
    again->SetFrame(0);
    again->Pause();
  }
}

void HVPlayVideoManager::Play(HVPlayVideo& user) {
  HVPlayVideoManager* pool = Existing();
  if (!pool) return;
  auto it = pool->playerPool.find(user.url);
  if (it == pool->playerPool.end()) return;
  Entry& entry = it->second;
  // A surface that plays again must not be listed twice, or the user count would be too high.
  const bool known =
      std::any_of(entry.users.begin(), entry.users.end(), [&user](const auto& h) { return h.Get() == &user; });
  if (!known) entry.users.emplace_back(&user);
  if (platform::VideoPlayer* p = entry.player.Get()) p->Play();
  UpdateMaterial(user);
}

void HVPlayVideoManager::UpdateMaterial(HVPlayVideo& user) {
  HVPlayVideoManager* pool = Existing();
  if (!pool) return;
  auto it = pool->playerPool.find(user.url);
  if (it == pool->playerPool.end()) return;
  Entry& entry = it->second;
  platform::VideoPlayer* p = entry.player.Get();
  platform::RendererComponent* surface = user._r.Get();
  if (!p || !surface) return;
  if (p->renderMode == platform::VideoRenderMode::MaterialOverride) {
    // The target is drawn by the player itself; a copied block is only for the other surfaces.
    if (IsTarget(*p, user)) return;
    if (platform::RendererComponent* target = p->targetMaterialRenderer.Get()) target->GetPropertyBlock(entry.block);
  }
  surface->SetPropertyBlock(entry.block);
}

void HVPlayVideoManager::CopyPicture(Entry& entry) {
  platform::VideoPlayer* p = entry.player.Get();
  // Surfaces of the texture kind share one texture and need no copies.
  if (!p || p->renderMode != platform::VideoRenderMode::MaterialOverride || entry.users.empty()) return;
  platform::RendererComponent* target = p->targetMaterialRenderer.Get();
  if (!target) return;
  target->GetPropertyBlock(entry.block);
  for (const auto& h : entry.users) {
    HVPlayVideo* user = h.Get();
    if (!user || IsTarget(*p, *user)) continue;
    if (platform::RendererComponent* surface = user->_r.Get()) surface->SetPropertyBlock(entry.block);
  }
}

void HVPlayVideoManager::LateUpdate() {
  const double now = platform::Time::UnscaledTime();
  // A negative time means no copy was made yet, so the first call goes through. At 60 frames a
  // second every second frame copies; the slack keeps a frame that falls just short of 1/30 s from
  // being skipped.
  if (_lastUpdate >= 0 && now - _lastUpdate < kCopyInterval - platform::Time::kTimeSlack) return;
  _lastUpdate = now;
  for (auto& [url, entry] : playerPool) CopyPicture(entry);
}

void HVPlayVideoManager::Retarget(Entry& entry) {
  platform::VideoPlayer* p = entry.player.Get();
  if (!p || p->renderMode != platform::VideoRenderMode::MaterialOverride) return;
  for (const auto& h : entry.users) {
    HVPlayVideo* user = h.Get();
    if (user && user->_r.Get() && IsTarget(*p, *user)) return;  // the target is still in use
  }
  // The first user with a live surface takes over. If there is none, the player keeps its old
  // target.
  for (const auto& h : entry.users) {
    HVPlayVideo* user = h.Get();
    platform::RendererComponent* surface = user ? user->_r.Get() : nullptr;
    if (!surface) continue;
    p->targetMaterialRenderer = surface;
    // The new target draws the picture itself from now on.
    platform::MaterialPropertyBlock picture;
    picture.SetTexture(p->targetMaterialProperty, p->Picture());
    surface->SetPropertyBlock(picture);
    return;
  }
}

void HVPlayVideoManager::Stop(HVPlayVideo& user, bool canDestroy) {
  HVPlayVideoManager* pool = Existing();
  if (!pool) return;
  auto it = pool->playerPool.find(user.url);
  if (it == pool->playerPool.end()) return;
  Entry& entry = it->second;
  // Handles of destroyed surfaces are swept out too, otherwise they would keep the player in use
  // for good.
  std::erase_if(entry.users, [&user](const auto& h) { return !h.Get() || h.Get() == &user; });
  platform::VideoPlayer* p = entry.player.Get();
  if (!entry.users.empty()) {
    pool->Retarget(entry);
    return;
  }
  // A disabled surface passes false here, so its player stays pooled for the next Play; a
  // destroyed one passes true.
  if (p && !pool->KeptAlive(p) && canDestroy) {
    // The player first: it holds the texture as its target.
    platform::Engine::Destroy(&p->GetGameObject());
    pool->playerPool.erase(it);
    return;
  }
  // A player that stays in the pool waits at its first frame.
  if (p && p->isPlaying()) {
    p->SetFrame(0);
    p->Pause();
  }
}

void HVPlayVideoManager::OnDestroy() {
  // The players are children of the pool and go with it; their textures go here.
  playerPool.clear();
  keepAlive.clear();
}

}  // namespace HVEngine::UI
