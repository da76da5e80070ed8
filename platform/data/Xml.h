#pragma once
// XML documents (pugixml) read from text with a failure that says where.
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace platform {

/// Parses `text` into `doc`; false with `error` naming the line, column and
/// fault when the text is not well-formed. Never throws.
[[nodiscard]] bool ParseXml(std::string_view text, pugi::xml_document& doc, std::string* error = nullptr);

}  // namespace platform
