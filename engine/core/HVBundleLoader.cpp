/*
 * Loads asset bundles listed in a catalogue, together with their dependencies, and counts holders
 * so that content is unloaded after the last release. Update fills the catalogue; GetBundle then
 * counts a bundle and what it depends on and starts LoadBundle tasks, which repeat failed
 * requests. Once IsAvailable is true, GetBundleData opens the content, dependencies first, and
 * ReleaseBundle takes the counts back. The static calls share one instance with two maps:
 * assetBundles is the catalogue, workers holds the loads and the held bundles.
 */
#include "engine/core/HVBundleLoader.h"

#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace HVEngine {

using platform::BundleCache;
using platform::BundleRequest;

namespace {

/// `dependencies` split on ";"; empty parts (a trailing ";") name nothing.
std::optional<std::vector<std::string>> SplitDependencies(const std::string& text) {
  std::vector<std::string> keys;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    const std::string_view part = rest.substr(0, end);
    if (!part.empty()) keys.emplace_back(part);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  if (keys.empty()) return std::nullopt;
  return keys;
}

/// Gives the loader's busy-cursor request back when a blocking load's task is
/// stopped before it did so itself.
struct BusyGuard {
  platform::Handle<HVBundleLoader> loader;
  bool raised = false;
  ~BusyGuard() {
    // The loader may be gone when the task is torn down, hence the handle. LoadBundle clears
    // raised wherever it calls SetDone itself, so the call is not repeated here.
    if (HVBundleLoader* l = loader.Get(); l && raised) l->SetDone();
  }
};

}  // namespace

// ---- BundleData ------------------------------------------------------------------

BundleData::BundleData(std::string url_, std::int32_t version_, std::int64_t size_, std::int64_t expireTime)
    : url(std::move(url_)), version(version_), size(size_), expire_time(expireTime) {}

const platform::Hash128& BundleData::Hash() const {
  // Computed on first use and then kept, so version and crc must be final before the first call.
  // Version 3 with crc 77 hashes the text 3_77.
  if (!hash_) hash_ = platform::Hash128::Of(std::to_string(version) + "_" + std::to_string(crc));
  return *hash_;
}

// ---- the loader ------------------------------------------------------------------

HVBundleLoader& HVBundleLoader::GetInstance() {
  HVBundleLoader* loader = instance.Get();
  // A loader whose destruction is pending would take every load started now with it.
  if (!loader || loader->DestroyPending() || loader->GetGameObject().DestroyPending()) {
    platform::GameObject* object = platform::GameObject::Create("HVBundleLoader");
    platform::Engine::DontDestroyOnLoad(object);
    loader = object->AddComponent<HVBundleLoader>();
    instance = loader;
  }
  return *loader;
}

std::shared_ptr<HVBundleLoader::BundleWorker> HVBundleLoader::FindWorker(const std::string& key) const {
  auto it = workers.find(key);
  return it == workers.end() ? nullptr : it->second;
}

// nullptr covers both an unknown key and an entry without dependencies. The pointer leads into the
// catalogue entry and is valid until that entry is replaced or erased, so a walk that may change
// the catalogue needs its own copy of the list.
const std::vector<std::string>* HVBundleLoader::Dependencies(const std::string& key) const {
  auto it = assetBundles.find(key);
  if (it == assetBundles.end() || !it->second.dependencyList) return nullptr;
  return &*it->second.dependencyList;
}

bool HVBundleLoader::HasChanged(const std::string& key, const BundleData& old) const {
  auto it = assetBundles.find(key);
  // Url and version decide; a new crc or size alone is no change. A key that has left the
  // catalogue counts as changed.
  return it == assetBundles.end() || it->second.url != old.url || it->second.version != old.version;
}

// Searches from the key's dependencies with an explicit stack and asks whether the graph leads
// back to the key. The visited set also ends loops that bypass it: if A needs B, B needs C and C
// needs B, the answer is false for A and true for B.
bool HVBundleLoader::OnCycle(const std::string& key) const {
  std::set<std::string> visited;
  std::vector<std::string> stack;
  if (const auto* deps = Dependencies(key)) stack.assign(deps->begin(), deps->end());
  while (!stack.empty()) {
    std::string next = std::move(stack.back());
    stack.pop_back();
    if (next == key) return true;
    if (!visited.insert(next).second) continue;
    if (const auto* deps = Dependencies(next)) stack.insert(stack.end(), deps->begin(), deps->end());
  }
  return false;
}

bool HVBundleLoader::RefuseCycle(const std::string& key) {
  if (!OnCycle(key)) return false;
  // insert reports whether the key is new, so a caller that polls gets one log line until Update
  // stores the entry anew and erases the mark.
  if (cyclesLogged_.insert(key).second)
    platform::LogError("Bundle " + platform::Quoted(key) +
                       " depends on itself through its dependencies; it is unavailable");
  return true;
}

void HVBundleLoader::Update(const platform::OrderedMap<BundleData>& data, bool download) {
  HVBundleLoader& l = GetInstance();
  for (const auto& [key, given] : data) {
    BundleData entry = given;
    entry.dependencyList = SplitDependencies(entry.dependencies);
    const auto worker = l.FindWorker(key);
    auto stored = l.assetBundles.find(key);
    if (!worker || stored == l.assetBundles.end()) {
      l.assetBundles.insert_or_assign(key, entry);
      l.cyclesLogged_.erase(key);
      // A prefetch: with a count of 0, LoadBundle drops the worker when the request ends, unless a
      // GetBundle has raised the count meanwhile.
      if (download && !BundleCache::IsCached(entry.url, entry.Hash())) l.BeginWork(key, 0, {});
      continue;
    }
    if (stored->second.url == entry.url && stored->second.version == entry.version) continue;
    stored->second = entry;
    l.cyclesLogged_.erase(key);
    const bool cached = BundleCache::IsCached(entry.url, entry.Hash());
    if (download && !cached) {
      if (worker->contentRetrieved)
        l.DelayedWork(key, 0);  // the holders keep the old content until they let go
      else
        l.BeginWork(key, 0, {});  // takes over the running worker
      continue;
    }
    // The running load ends on the change; restart it, or its holders would
    // wait forever. A prefetch nobody holds is simply dropped.
    if (!worker->contentRetrieved) {
      if (worker->refCount > 0 || cached)
        l.BeginWork(key, 0, {});
      else
        l.Destroy(key, worker);
    }
  }
}

void HVBundleLoader::GetBundle(const std::string& key, Completion onCompletion) {
  std::set<std::string> visited;
  GetInstance().Reference(key, std::move(onCompletion), visited);
}

void HVBundleLoader::Reference(const std::string& key, Completion onCompletion, std::set<std::string>& visited) {
  if (!visited.insert(key).second) return;  // once per walk, whatever the graph
  if (!assetBundles.contains(key)) return;  // no worker: it loads normally once catalogued
  if (const auto worker = FindWorker(key)) {
    // If A needs B and C and both need D, one GetBundle of A adds 1 to D, not 2. Unreference walks
    // the same way and takes 1 back.
    ++worker->refCount;
    if (onCompletion) worker->oncompletion.push_back(std::move(onCompletion));
  } else {
    BeginWork(key, 1, std::move(onCompletion));
  }
  if (const auto* deps = Dependencies(key)) {
    const std::vector<std::string> keys = *deps;
    for (const auto& dep : keys) Reference(dep, {}, visited);
  }
}

void HVBundleLoader::ReleaseBundle(const std::string& key) {
  std::set<std::string> visited;
  GetInstance().Unreference(key, visited);
}

void HVBundleLoader::Unreference(const std::string& key, std::set<std::string>& visited) {
  if (!visited.insert(key).second) return;
  const auto worker = FindWorker(key);
  // A bundle without holders ends the walk before its dependencies, so a surplus release leaves
  // their counts alone.
  if (!worker || worker->refCount < 1) return;
  --worker->refCount;
  if (const auto* deps = Dependencies(key)) {
    const std::vector<std::string> keys = *deps;
    for (const auto& dep : keys) Unreference(dep, visited);
  }
  // A request still running is left to finish; LoadBundle finds the count at 0 at its end and
  // destroys the worker then.
  if (worker->refCount == 0 && worker->worker && worker->worker->IsDone()) Destroy(key, worker);
}

bool HVBundleLoader::IsAvailable(const std::string& key) {
  std::set<std::string> visited;
  return GetInstance().Available(key, visited);
}

bool HVBundleLoader::Available(const std::string& key, std::set<std::string>& visited) {
  // The first false ends the whole walk, so answering true for a key met before cannot hide a
  // failure.
  if (!visited.insert(key).second) return true;  // a shared dependency, already answered
  if (RefuseCycle(key)) return false;
  const auto worker = FindWorker(key);
  if (!worker || !worker->worker || !worker->worker->Succeeded()) return false;
  if (const auto* deps = Dependencies(key))
    for (const auto& dep : *deps)
      if (!Available(dep, visited)) return false;
  return true;
}

std::shared_ptr<platform::AssetBundle> HVBundleLoader::GetBundleData(const std::string& key) {
  std::set<std::string> visited;
  return GetInstance().Content(key, visited);
}

// Works depth first, so dependencies are opened before the bundle itself. One that is not ready
// gives nullptr, while those opened so far stay open; a later call finds them through
// contentRetrieved.
std::shared_ptr<platform::AssetBundle> HVBundleLoader::Content(const std::string& key, std::set<std::string>& visited) {
  if (RefuseCycle(key)) return nullptr;
  const auto worker = FindWorker(key);
  if (!worker || !worker->worker) return nullptr;
  visited.insert(key);
  if (const auto* deps = Dependencies(key)) {
    const std::vector<std::string> keys = *deps;
    for (const auto& dep : keys) {
      if (visited.contains(dep)) continue;  // loaded earlier in this walk
      if (!Content(dep, visited)) return nullptr;
    }
  }
  if (!worker->worker->IsDone()) return nullptr;
  if (worker->contentRetrieved) return worker->bundle;
  // A failed request is about to be replaced: taking "nothing" now would keep
  // the bundle empty after the retry succeeds.
  if (!worker->worker->Succeeded()) return nullptr;
  // Kept apart from bundle so that LoadContent runs once per worker even if it returns nothing.
  // Update reads the flag too: from here on a changed entry no longer takes over this worker.
  worker->contentRetrieved = true;
  worker->bundle = worker->worker->LoadContent();
  return worker->bundle;
}

float HVBundleLoader::LoadingProgress(const std::string& key) {
  const auto worker = GetInstance().FindWorker(key);
  return worker && worker->worker ? worker->worker->Progress() : 0.0f;
}

bool HVBundleLoader::IsManaged(const std::string& key) { return GetInstance().assetBundles.contains(key); }

// Asks for a worker, which lives as long as the bundle is held, so this is also true after the
// load has finished.
bool HVBundleLoader::IsDownloading(const std::string& key) { return GetInstance().workers.contains(key); }

bool HVBundleLoader::IsCached(const std::string& key) {
  const HVBundleLoader& l = GetInstance();
  auto it = l.assetBundles.find(key);
  return it != l.assetBundles.end() && BundleCache::IsCached(it->second.url, it->second.Hash());
}

std::optional<std::string> HVBundleLoader::BundleError(const std::string& key) {
  const auto worker = GetInstance().FindWorker(key);
  if (!worker || !worker->worker) return std::nullopt;
  return worker->worker->Error();
}

void HVBundleLoader::Destroy(const std::string& key, const std::shared_ptr<BundleWorker>& worker) {
  if (!worker || worker->disposed) return;
  if (worker->contentRetrieved && worker->bundle) worker->bundle->Unload();  // objects made from it stay
  worker->bundle.reset();
  // A LoadBundle task shares ownership of the worker and may still be waiting; this flag tells it
  // to leave its loops.
  worker->disposed = true;
  if (worker->worker) {
    worker->worker->Dispose();
    worker->worker.reset();
  }
  // A newer worker for the key (made after this one was destroyed) stays.
  if (auto it = workers.find(key); it != workers.end() && it->second == worker) workers.erase(it);
}

void HVBundleLoader::Reset() {
  // Reads the handle instead of calling GetInstance, so a reset does not create a loader just to
  // empty it.
  HVBundleLoader* l = instance.Get();
  if (!l) return;
  const auto all = l->workers;
  for (const auto& [key, worker] : all) l->Destroy(key, worker);
  l->StopAllTasks();
  l->workers.clear();
  l->assetBundles.clear();
  l->cyclesLogged_.clear();
  l->SetDone();
}

// ---- loads -------------------------------------------------------------------------

void HVBundleLoader::BeginWork(const std::string& key, int refCount, Completion onCompletion) {
  StartTask(LoadBundle(key, refCount, std::move(onCompletion)));
}

void HVBundleLoader::DelayedWork(const std::string& key, int refCount) {
  // One queued reload per key: the latest catalogue entry is the one loaded.
  const std::string name = "QueueLoadBundle:" + key;
  StopTask(name);
  StartTask(QueueLoadBundle(key, refCount), name);
}

platform::Task HVBundleLoader::LoadBundle(std::string key, int refCount, Completion onCompletion) {
  std::shared_ptr<BundleWorker> w = FindWorker(key);
  if (w) {
    w->worker.reset();  // count and routines stay; the task of the earlier request sees it and ends
  } else {
    w = std::make_shared<BundleWorker>();
    w->refCount = refCount;
    if (onCompletion) w->oncompletion.push_back(std::move(onCompletion));
    workers[key] = w;
  }
  auto entry = assetBundles.find(key);
  if (entry == assetBundles.end()) {
    if (!w->worker && w->oncompletion.empty() && w->refCount == 0) Destroy(key, w);
    co_return;
  }
  // A copy, because Update may replace the entry while this task waits; HasChanged compares the
  // copy with the current entry.
  const BundleData d = entry->second;

  while (!BundleCache::Ready()) co_await platform::NextFrame();
  if (HasChanged(key, d)) co_return;

  const platform::Hash128 hash = d.Hash();
  const bool logged = !BundleCache::IsCached(d.url, hash);
  if (logged) SendServerLog("LoadBundle: " + key, "Bundle log");

  BusyGuard busy{platform::Handle<HVBundleLoader>(this)};
  bool failureLogged = false;
  while (!w->disposed) {
    if (d.blocking) {
      SetBusy();
      busy.raised = true;
    }
    auto request = std::make_shared<BundleRequest>(d.url, hash);
    // Stored before sending, so that progress, errors and content are read from the current
    // request and an older task can tell by comparison that it was replaced.
    w->worker = request;
    request->Send();
    // Also spaces out the retries: the result is first looked at after a second, so a failed
    // request is not repeated sooner.
    co_await platform::RealSeconds(1);

    while (!w->disposed) {
      // A changed catalogue cuts short a running request; a finished one is let through.
      if (w->worker != request || (!request->IsDone() && HasChanged(key, d))) {
        // Taken over by a newer load, or the catalogue moved on: this load ends here.
        request->Dispose();
        if (d.blocking) {
          SetDone();
          busy.raised = false;
        }
        co_return;
      }
      if (request->IsDone()) break;
      co_await platform::NextFrame();
    }
    if (w->disposed || request->Error().empty()) break;
    if (!failureLogged) {
      failureLogged = true;
      platform::LogWarning("Bundle " + platform::Quoted(key) +
                           " failed to load, retrying: " + platform::Quoted(request->Error()));
    }
  }

  if (logged) SendServerLog("Bundle load completed: " + key, "Bundle log");
  BundleCache::MarkAsUsed(d.url, hash);
  if (w->refCount == 0) Destroy(key, w);
  if (d.blocking) {
    SetDone();
    busy.raised = false;
  }
  // Moved out before the routines start, so one that calls GetBundle for the same key adds to the
  // worker's list and not to the one being walked.
  std::vector<Completion> routines = std::move(w->oncompletion);
  w->oncompletion.clear();
  for (auto& routine : routines)
    if (routine) StartTask(routine(key));
}

platform::Task HVBundleLoader::QueueLoadBundle(std::string key, int refCount) {
  while (true) {
    // Looks again every 0.1 s until the old worker has left the map, then loads the entry the
    // catalogue holds at that moment.
    co_await platform::Seconds(0.1);
    if (!workers.contains(key)) {
      BeginWork(key, refCount, {});
      co_return;
    }
  }
}

void HVBundleLoader::ResetStatics() { instance.Reset(); }

}  // namespace HVEngine
