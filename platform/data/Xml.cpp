/*
 * Parses UTF-8 text with pugixml and turns the parser's byte offset into a line and column for the
 * error.
 */
#include "platform/data/Xml.h"

#include <algorithm>

namespace platform {

bool ParseXml(std::string_view text, pugi::xml_document& doc, std::string* error) {
  const pugi::xml_parse_result result =
      doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (result) return true;
  if (error) {
    const auto offset = static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(result.offset, 0, static_cast<std::ptrdiff_t>(text.size())));
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    // With the last newline at index 3 and offset 5, the column is 5 - 4 + 1 = 2, counted in bytes
    // from 1.
    const std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    *error = "malformed XML at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
             result.description();
  }
  // Drops the partial tree a failed parse can leave.
  doc.reset();
  return false;
}

}  // namespace platform
