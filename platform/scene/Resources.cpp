/*
 * Finds templates and texts by path, looking at what code registered before it reads files under
 * the data folder. LoadTemplate keeps a handle to each template it builds, so later calls return
 * the same object while it lives; texts read from files are not kept. Registering a template drops
 * the handle under that path, so the next load builds from the new source. All of this sits in one
 * process-wide state, which Reset empties except for the root.
 */
#include "platform/scene/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Statics.h"
#include "platform/scene/SceneData.h"

namespace platform {
namespace {
// The std::less<> maps can be searched with a string_view, without making a string for each
// lookup.
struct ResourceState {
  std::string root = "data";
  std::map<std::string, std::function<GameObject*()>, std::less<>> builders;
  std::map<std::string, Json, std::less<>> templateData;
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, Handle<GameObject>, std::less<>> built;
};
ResourceState& State() {
  static ResourceState s;
  return s;
}
const StaticsReset kResetResources{&Resources::Reset};

// Resource paths are relative names inside the data folder, never a way out of it.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    // Empty parts are refused too: for "a/" the second round starts at the end of the text and
    // finds an empty part, and "a//b" fails the same way.
    const auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == ".." || part == "." || part.empty()) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

void Resources::SetRoot(std::string dataFolder) { State().root = std::move(dataFolder); }
const std::string& Resources::Root() { return State().root; }

GameObject* Resources::LoadTemplate(std::string_view path) {
  auto& s = State();
  if (auto it = s.built.find(path); it != s.built.end()) {
    if (GameObject* g = it->second.Get()) return g;
    s.built.erase(it);  // destroyed with an engine reset: build it again
  }
  GameObject* g = nullptr;
  // A builder wins over registered data, and both win over a file. Only the file case needs
  // SafePath, since registered paths are mere keys.
  if (auto b = s.builders.find(path); b != s.builders.end()) {
    g = b->second();
  } else if (auto d = s.templateData.find(path); d != s.templateData.end()) {
    g = SceneData::BuildTemplate(d->second);
  } else if (SafePath(path)) {
    if (auto text = ReadFile(std::filesystem::path(s.root) / "resources" / (std::string(path) + ".json"))) {
      std::string error;
      if (auto doc = ParseJsonText(*text, &error))
        g = SceneData::BuildTemplate(*doc);
      else
        LogError("Resource template \"" + std::string(path) + "\": " + error);
    }
  }
  // A failed build is not recorded, so the next call tries again.
  if (g) s.built.emplace(std::string(path), Handle<GameObject>(g));
  return g;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto& s = State();
  if (auto it = s.texts.find(path); it != s.texts.end()) return it->second;
  if (!SafePath(path)) return std::nullopt;
  const std::filesystem::path base = std::filesystem::path(s.root) / "resources";
  // The exact name is tried first, then the endings in this order, so "a" prefers a.txt to a.json.
  for (const char* ext : {"", ".txt", ".json", ".xml"})
    if (auto text = ReadFile(base / (std::string(path) + ext))) return text;
  return std::nullopt;
}

void Resources::RegisterTemplate(std::string path, std::function<GameObject*()> builder) {
  // Must come before the next line, which moves path away.
  State().built.erase(path);
  State().builders[std::move(path)] = std::move(builder);
}

void Resources::RegisterTemplateData(std::string path, Json objectDescription) {
  State().built.erase(path);
  // A builder registered under the same path still takes precedence over this data.
  State().templateData[std::move(path)] = std::move(objectDescription);
}

void Resources::RegisterText(std::string path, std::string text) { State().texts[std::move(path)] = std::move(text); }

void Resources::Reset() {
  // Copied out first, because the assignment below replaces the whole state, root included.
  auto root = State().root;
  State() = ResourceState{};
  State().root = std::move(root);
}

}  // namespace platform
