/*
 * Stores form fields in order and writes them as percent-encoded text. Clear moves the fields to a
 * spare list, from which Add takes them back.
 */
#include "platform/net/Form.h"

namespace platform {
namespace {
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

constexpr char kHex[] = "0123456789ABCDEF";

/// Form encoding: a blank as "+".
void AppendEncoded(std::string& out, std::string_view text) {
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative, and the shift below would index
    // outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      // High half first: "/" is 0x2F, so 2 and 15 give "%2F".
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
}
}  // namespace

std::string PercentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

void Form::Add(std::string_view key, std::string_view value) {
  if (spare_.empty()) {
    fields_.emplace_back(key, value);
    return;
  }
  // Assigning into a used pair keeps its strings' capacity, so a text that fits needs no
  // allocation.
  Field& field = fields_.emplace_back(std::move(spare_.back()));
  spare_.pop_back();
  field.first.assign(key);
  field.second.assign(value);
}

void Form::Clear() {
  for (Field& f : fields_) spare_.push_back(std::move(f));
  fields_.clear();
}

std::string Form::Encode() const {
  std::string out;
  for (const auto& [key, value] : fields_) {
    if (!out.empty()) out += '&';
    AppendEncoded(out, key);
    out += '=';
    AppendEncoded(out, value);
  }
  return out;
}

}  // namespace platform
