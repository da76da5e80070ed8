/*
 * Loads JSON bundles of templates, scenes and texts and serves their content by name. A document
 * is checked as a whole before a bundle exists; its scenes are then registered at once, while
 * templates are built on first request and texts are read on demand. A table shared by all bundles
 * records which one registered each scene name last, and Unload consults it so that it removes
 * only scenes the bundle still owns.
 */
#include "platform/scene/AssetBundle.h"

#include <map>

#include "platform/core/Statics.h"
#include "platform/scene/SceneData.h"
#include "platform/scene/SceneManager.h"

namespace platform {
namespace {
constexpr std::string_view kFormat = "hv-bundle";
constexpr int kVersion = 1;

struct BundleState {
  std::uint64_t nextId = 1;
  std::map<std::string, std::uint64_t, std::less<>> sceneOwners;  ///< scene name -> the bundle that registered it last
};
// Built on first call, so it is ready even when another static initialiser gets here first.
BundleState& State() {
  static BundleState s;
  return s;
}
// Ids keep counting: a bundle still held must not share one with a later bundle.
void ForgetSceneOwners() { State().sceneOwners.clear(); }
// Once the owners are cleared, a bundle loaded earlier finds no entry of its own, and its Unload
// leaves the registered scenes alone.
const StaticsReset kResetOwners{&ForgetSceneOwners};

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

/// A member that must be an object of values of one kind, when present.
template <class Check>
bool CheckMap(const Json& doc, const char* member, Check&& check, std::string* error) {
  auto it = doc.find(member);
  // A missing or null member passes, so code that reads the document later has to test for an
  // object again.
  if (it == doc.end() || it->is_null()) return true;
  if (!it->is_object()) return Fail(error, std::string("\"") + member + "\" is not an object");
  for (const auto& [name, value] : it->items())
    if (!check(value)) return Fail(error, std::string("\"") + member + "\" entry \"" + name + "\" is malformed");
  return true;
}

bool Check(const Json& doc, std::string* error) {
  if (!doc.is_object()) return Fail(error, "not a JSON object");
  auto format = doc.find("format");
  if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormat)
    return Fail(error, "no \"format\": \"hv-bundle\"");
  auto version = doc.find("version");
  // Compared as 64 bits: 4294967297 is refused, where narrowing it to a 32-bit int would give 1. A
  // version written as 1.0 or "1" is refused too.
  if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion)
    return Fail(error, "unsupported bundle version");
  // Stops at the first member that fails, so the error names that one. Template contents are not
  // looked into beyond being objects.
  return CheckMap(
             doc, "templates", [](const Json& v) { return v.is_object(); }, error) &&
         CheckMap(
             doc, "scenes",
             [](const Json& v) { return v.is_object() && v.contains("objects") && v["objects"].is_array(); }, error) &&
         CheckMap(
             doc, "texts", [](const Json& v) { return v.is_string(); }, error);
}

// The result points into the document and is valid only while that document is neither changed nor
// replaced.
const Json* Member(const Json& doc, const char* map, std::string_view name) {
  auto it = doc.find(map);
  if (it == doc.end() || !it->is_object()) return nullptr;
  auto entry = it->find(name);
  return entry == it->end() ? nullptr : &*entry;
}
}  // namespace

std::optional<Json> AssetBundle::Read(std::string_view bytes, std::string* error) {
  std::string parseError;
  std::optional<Json> doc = ParseJsonText(bytes, &parseError);
  if (!doc) {
    Fail(error, "not a bundle: " + parseError);
    return std::nullopt;
  }
  std::string why;
  if (!Check(*doc, &why)) {
    Fail(error, "not a bundle: " + why);
    return std::nullopt;
  }
  return doc;
}

// Checks again because the caller may pass a document that never went through Read. Nothing is
// registered and no id is used up until the check has passed.
std::shared_ptr<AssetBundle> AssetBundle::Load(Json document, std::string* error) {
  std::string why;
  if (!Check(document, &why)) {
    Fail(error, "not a bundle: " + why);
    return nullptr;
  }
  std::shared_ptr<AssetBundle> bundle(new AssetBundle);
  bundle->document_ = std::move(document);
  bundle->id_ = State().nextId++;
  bundle->loaded_ = true;
  if (auto scenes = bundle->document_.find("scenes"); scenes != bundle->document_.end() && scenes->is_object()) {
    for (const auto& [name, data] : scenes->items()) {
      SceneManager::RegisterScene(name, data);
      // A later bundle with the same scene name takes over the entry.
      State().sceneOwners[name] = bundle->id_;
      bundle->sceneNames_.push_back(name);
    }
  }
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string_view bytes, std::string* error) {
  std::optional<Json> doc = Read(bytes, error);
  return doc ? Load(std::move(*doc), error) : nullptr;
}

// Repeated calls return the same object while it is alive. The cache holds handles, so an object
// destroyed elsewhere shows up as null and is built anew.
GameObject* AssetBundle::LoadTemplate(std::string_view name) const {
  if (!loaded_) return nullptr;
  for (auto it = built_.begin(); it != built_.end(); ++it) {
    if (it->first != name) continue;
    if (GameObject* g = it->second.Get()) return g;
    built_.erase(it);  // destroyed behind our back (an engine reset): build it again
    break;
  }
  const Json* description = Member(document_, "templates", name);
  if (!description) return nullptr;
  GameObject* g = SceneData::BuildTemplate(*description);
  // A failed build is not cached; the next call tries again.
  if (g) built_.emplace_back(std::string(name), Handle<GameObject>(g));
  return g;
}

bool AssetBundle::Contains(std::string_view templateName) const {
  return loaded_ && Member(document_, "templates", templateName) != nullptr;
}

std::vector<std::string> AssetBundle::TemplateNames() const {
  std::vector<std::string> names;
  if (!loaded_) return names;
  if (auto it = document_.find("templates"); it != document_.end() && it->is_object())
    for (const auto& [name, value] : it->items()) names.push_back(name);
  return names;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view name) const {
  if (!loaded_) return std::nullopt;
  const Json* text = Member(document_, "texts", name);
  if (!text) return std::nullopt;
  // The check at load time let only strings into this map, so the conversion cannot meet another
  // type.
  return text->get<std::string>();
}

void AssetBundle::Unload() {
  if (!loaded_) return;
  // Cleared first, so a LoadTemplate call made while objects are being destroyed returns null
  // instead of adding to the list being walked.
  loaded_ = false;
  for (auto& [name, handle] : built_)
    if (GameObject* g = handle.Get()) Engine::Destroy(g);
  built_.clear();
  auto& owners = State().sceneOwners;
  for (const auto& name : sceneNames_) {
    auto it = owners.find(name);
    // If bundles 1 and 2 both registered "menu", the owner is 2: unloading 1 skips the name, and
    // unloading 2 unregisters it without bringing back the scene of 1.
    if (it == owners.end() || it->second != id_) continue;
    owners.erase(it);
    SceneManager::UnregisterScene(name);
  }
  document_ = Json();
}

}  // namespace platform
