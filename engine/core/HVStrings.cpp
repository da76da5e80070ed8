/*
 * Answers text lookups from string tables held in one static map. HVStringsLoader::Start reads a
 * resource and hands it to loadStringData, which parses it and stores the table. Lookups by key
 * then go through itemValueFromKey, which tries the tables in turn, and TextForm turns the JSON
 * found into text. Nothing is found until a table has been loaded.
 */
#include "engine/core/HVStrings.h"

#include <limits>

#include "engine/core/JsonExtensions.h"
#include "platform/core/Log.h"
#include "platform/data/Number.h"
#include "platform/scene/Resources.h"

namespace HVEngine {

platform::OrderedMap<HVStrings::HVTable> HVStrings::stringTables;

std::string HVStrings::TextForm(const platform::Json& value) {
  if (value.is_null()) return {};
  if (value.is_object() || value.is_array()) return platform::DumpJson(value);
  std::string text;
  platform::JsonError ignored;
  return platform::ReadJson(value, text, ignored) ? text : std::string();
}

bool HVStrings::loadStringData(std::string_view name, std::string_view jsonText, bool reset) {
  // The tables go before the new text is parsed, so a reset with malformed text leaves none at
  // all.
  if (reset) stringTables.clear();
  std::string error;
  // Blank text, like "null", holds no table.
  const bool blank = jsonText.find_first_not_of(" \t\r\n") == std::string_view::npos;
  auto doc = JsonExtensions::Deserialize<platform::Json>(blank ? std::string_view("null") : jsonText, &error);
  if (!doc) {
    platform::LogError("string table \"" + std::string(name) + "\" not loaded: " + error);
    return false;
  }
  if (doc->is_null()) {
    stringTables.erase(name);
    return false;
  }
  // Filled aside and moved into the map only after the whole conversion has succeeded.
  HVTable table;
  if (!platform::FromJson(*doc, table, &error)) {
    platform::LogError("string table \"" + std::string(name) + "\" not loaded: " + error);
    return false;
  }
  stringTables[name] = std::move(table);
  return true;
}

void HVStrings::releaseStringData(std::optional<std::string_view> name) {
  if (name)
    stringTables.erase(*name);
  else
    stringTables.clear();
}

// A table that has the key but not the item does not end the search, so a later table can supply a
// missing language. An item that is found does end it, even when its text is empty.
std::optional<std::string> HVStrings::itemValueFromKey(std::string_view key, std::string_view itemName) {
  for (const auto& [tableName, table] : stringTables)
    if (const HVEntry* entry = table.get(key))
      if (const platform::Json* item = entry->get(itemName)) return TextForm(*item);
  return std::nullopt;
}

std::optional<std::string> HVStrings::stringFromKey(std::string_view key) { return itemValueFromKey(key, "en"); }

std::optional<std::string> HVStrings::stringFromKey(std::string_view key, std::string_view language) {
  return itemValueFromKey(key, language);
}

std::optional<std::string> HVStrings::fontFromKey(std::string_view key) { return itemValueFromKey(key, "font"); }

int HVStrings::fontSizeFromKey(std::string_view key) {
  const std::optional<std::string> text = itemValueFromKey(key, "fontsize");
  if (!text) return 0;
  std::int64_t size = 0;
  // The range is checked in 64 bits before the cast, so 3000000000 is logged and gives 0.
  if (!platform::ParseInt64(*text, size) || size < std::numeric_limits<int>::min() ||
      size > std::numeric_limits<int>::max()) {
    platform::LogError("string key \"" + std::string(key) + "\": fontsize \"" + *text + "\" is not an integer");
    return 0;
  }
  return static_cast<int>(size);
}

// Text forms are compared, so "12" finds a fontsize stored as the number 12. A key held by two
// tables can appear twice.
std::vector<std::string> HVStrings::KeysWithItemValue(std::string_view itemName, std::string_view itemValue) {
  std::vector<std::string> keys;
  for (const auto& [tableName, table] : stringTables)
    for (const auto& [key, entry] : table)
      if (const platform::Json* item = entry.get(itemName); item && TextForm(*item) == itemValue) keys.push_back(key);
  return keys;
}

void HVStrings::listStringData(std::string_view name) {
  const HVTable* table = stringTables.get(name);
  if (!table) return;
  int n = 0;
  for (const auto& [key, entry] : *table) {
    platform::Log(std::to_string(++n) + ". " + key);
    for (const auto& [item, value] : entry) platform::Log("    " + item + ": " + TextForm(value));
  }
}

std::string HVStringsLoader::AssetName(std::string_view path) {
  // The folder goes first so that a dot in it cannot cut the name, and only the last extension is
  // dropped: "v1.2/awards.en.json" gives "awards.en". A name that merely starts with a dot stays
  // whole.
  if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (const auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

void HVStringsLoader::Start() {
  const std::optional<std::string> text = platform::Resources::LoadText(stringData);
  if (!text) {
    // Nothing is reset: the tables loaded so far stay usable.
    platform::LogError("string table resource \"" + stringData + "\" not found");
    return;
  }
  HVStrings::loadStringData(AssetName(stringData), *text, true);
}

void HVStrings::ResetStatics() { stringTables.clear(); }

}  // namespace HVEngine
