#pragma once
// A URL-encoded form: ordered fields, a name may repeat.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

/// `text` as one component of a URI (RFC 3986): every byte but the unreserved
/// letters, digits and "-._~" as %XX, a blank as %20. What a server or a
/// player wrote goes into a link only this way.
std::string PercentEncode(std::string_view text);

class Form {
 public:
  using Field = std::pair<std::string, std::string>;

  /// Appends a field; an existing field of the same name is kept before it.
  void Add(std::string_view key, std::string_view value);
  const std::vector<Field>& Fields() const { return fields_; }
  /// Empties the form, keeping the storage of its texts for the next fields
  /// (a form filled again for every spin then allocates nothing).
  void Clear();

  /// application/x-www-form-urlencoded text of the fields in order: bytes other
  /// than letters, digits and "-._~" become %XX (UTF-8 as it stands), a blank "+".
  std::string Encode() const;

 private:
  std::vector<Field> fields_;
  std::vector<Field> spare_;  ///< cleared fields, their texts' storage kept
};

}  // namespace platform
