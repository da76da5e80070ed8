#pragma once
// Texts outside dialog layouts (award names and images, level comments and
// names) from string tables shipped as JSON: {"key": {"en": "...", "font":
// "...", "fontsize": 12, ...}, ...}. Lookups walk the tables in the order they
// were added.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Statics.h"
#include "platform/data/Json.h"

namespace HVEngine {

class HVStrings {
 public:
  /// Item name to value (a text or a number, kept as JSON).
  using HVEntry = platform::OrderedMap<platform::Json>;
  /// Key to entry, in document order.
  using HVTable = platform::OrderedMap<HVEntry>;

  /// Table name to table, in the order added; lasts for the run.
  static platform::OrderedMap<HVTable> stringTables;
  HV_STATICS(HVStrings);

  /// With `reset`, first removes every table. Then parses `jsonText` as a
  /// table and adds it under `name`, or replaces the table of that name. Text
  /// that parses to no table (empty or null) removes the table of that name.
  /// False when no table was read; malformed text is logged and leaves the
  /// table of that name as it was.
  static bool loadStringData(std::string_view name, std::string_view jsonText, bool reset);
  /// Removes the table `name`, or every table when none is given.
  static void releaseStringData(std::optional<std::string_view> name = std::nullopt);

  /// The text form of the item of the first table whose entry for `key` has it.
  static std::optional<std::string> itemValueFromKey(std::string_view key, std::string_view itemName);
  /// Item "en".
  static std::optional<std::string> stringFromKey(std::string_view key);
  static std::optional<std::string> stringFromKey(std::string_view key, std::string_view language);
  /// Item "font".
  static std::optional<std::string> fontFromKey(std::string_view key);
  /// Item "fontsize" as a decimal integer; 0 when absent or (logged) not an integer.
  static int fontSizeFromKey(std::string_view key);
  /// Every key, over all tables in order, whose item has exactly that text form.
  static std::vector<std::string> KeysWithItemValue(std::string_view itemName, std::string_view itemValue);
  /// Logs the table's keys, numbered from 1, each followed by its items.
  static void listStringData(std::string_view name);

  /// Texts as themselves, numbers in decimal, null as empty.
  static std::string TextForm(const platform::Json& value);
};

/// Loads the string table of its scene at its first frame, replacing every
/// table loaded before: a scene that needs a table holds one loader.
class HVStringsLoader : public platform::Component {
  HV_COMPONENT(HVStringsLoader, platform::Component)

 public:
  static void Describe(platform::TypeBuilder<HVStringsLoader>& t) {
    t.Field("stringData", &HVStringsLoader::stringData);
  }

  /// Resource path of the table's text ("strings/awards"); its last part
  /// without extension names the table.
  std::string stringData;

  /// The table name of a resource path: "strings/awards.json" gives "awards".
  static std::string AssetName(std::string_view path);

 protected:
  void Start() override;
};

}  // namespace HVEngine
