#include "engine/core/HVBundleLoader.h"

#include <unordered_map>

#include "platform/core/Log.h"

namespace HVEngine {
namespace {

struct Bundle {
  platform::Json document;
  std::shared_ptr<platform::AssetBundle> bundle;
  bool available = false;
  bool contentRetrieved = false;
  int refCount = 0;
};

std::unordered_map<std::string, Bundle>& Bundles() {
  static std::unordered_map<std::string, Bundle> bundles;
  return bundles;
}

Bundle* Find(const std::string& key) {
  auto it = Bundles().find(key);
  return it == Bundles().end() ? nullptr : &it->second;
}

}  // namespace

void HVBundleLoader::GetBundle(const std::string& key) {
  if (Bundle* b = Find(key)) ++b->refCount;
}

void HVBundleLoader::ReleaseBundle(const std::string& key) {
  Bundle* b = Find(key);
  if (b && b->refCount > 0) --b->refCount;
}

bool HVBundleLoader::IsAvailable(const std::string& key) {
  const Bundle* b = Find(key);
  return b && b->available;
}

std::shared_ptr<platform::AssetBundle> HVBundleLoader::GetBundleData(const std::string& key) {
  Bundle* b = Find(key);
  if (!b || !b->available) return nullptr;
  if (!b->contentRetrieved) {
    b->contentRetrieved = true;
    std::string error;
    b->bundle = platform::AssetBundle::Load(b->document, &error);
    if (!b->bundle) platform::LogError("Bundle \"" + key + "\" could not be loaded: " + error);
  }
  return b->bundle;
}

void HVBundleLoader::Provide(const std::string& key, platform::Json document, bool available) {
  Bundle& b = Bundles()[key];
  if (b.bundle) b.bundle->Unload();
  b.bundle.reset();
  b.document = std::move(document);
  b.available = available;
  b.contentRetrieved = false;
}

void HVBundleLoader::SetAvailable(const std::string& key, bool available) {
  if (Bundle* b = Find(key)) b->available = available;
}

int HVBundleLoader::References(const std::string& key) {
  const Bundle* b = Find(key);
  return b ? b->refCount : 0;
}

void HVBundleLoader::Reset() {
  for (auto& [key, b] : Bundles())
    if (b.bundle) b.bundle->Unload();
  Bundles().clear();
}

}  // namespace HVEngine
