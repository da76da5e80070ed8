/*
 * Turns JSON text into an ordered document, and single JSON values into C++ ones. ParseJsonText
 * runs the library's event parser into DocumentBuilder, which keeps a stack of open containers and
 * hands each finished one to its parent. The header's codecs then call the Read functions, which
 * describe a failure in err.message only; PrefixPath builds the member path as that failure
 * travels outwards.
 */
#include "platform/data/Json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/data/Number.h"

namespace platform {
namespace json_detail {
namespace {
// Both powers are exact as doubles, while the integer maxima just below them are not, so the range
// checks refuse values >= these.
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

// Infinity equals its own trunc, so the finite test is what keeps it out.
bool IsIntegral(double d) { return std::isfinite(d) && d == std::trunc(d); }
}  // namespace

// Called from the innermost level outwards: "name" becomes "[2].name", then "items[2].name". An
// index joins its owner without a dot.
void PrefixPath(JsonError& err, std::string_view member) {
  if (err.path.empty())
    err.path = std::string(member);
  else if (err.path.front() == '[')
    err.path = std::string(member) + err.path;
  else
    err.path = std::string(member) + "." + err.path;
}

bool ReadDouble(const Json& j, double& out, JsonError& err) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  if (j.is_string()) {
    if (ParseDouble(j.get_ref<const std::string&>(), out)) return true;
    err.message = "not a number: \"" + j.get_ref<const std::string&>() + "\"";
    return false;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1.0 : 0.0;
    return true;
  }
  err.message = "expected a number";
  return false;
}

bool ReadFloat(const Json& j, float& out, JsonError& err) {
  double d = 0;
  if (!ReadDouble(j, d, err)) return false;
  // Converting a double beyond the float range is undefined.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    err.message = "number out of range";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadInt64(const Json& j, std::int64_t& out, JsonError& err) {
  // is_number_integer is true for unsigned values too, so this case has to come first; below, a
  // value over 2^63-1 would turn negative.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      err.message = "integer out of range";
      return false;
    }
    out = static_cast<std::int64_t>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<std::int64_t>();
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1 : 0;
    return true;
  }
  // Plain digits are read exactly here. Through a double, "9007199254740993" would lose its last
  // digit to rounding, as doubles are exact only up to 2^53.
  if (j.is_string() && ParseInt64(j.get_ref<const std::string&>(), out)) return true;
  if (!j.is_number_float() && !j.is_string()) {
    err.message = "expected an integer";
    return false;
  }
  double d = 0;  // "12.0", "1e3", 12.0
  if (!ReadDouble(j, d, err)) return false;
  if (!IsIntegral(d)) {
    err.message = "not an integer: " + FormatNumber(d);
    return false;
  }
  // -2^63 fits and 2^63 does not, hence the uneven comparisons. The text "9223372036854775808",
  // refused by ParseInt64, ends here.
  if (d < -kTwoTo63 || d >= kTwoTo63) {
    err.message = "integer out of range";
    return false;
  }
  out = static_cast<std::int64_t>(d);
  return true;
}

bool ReadUInt64(const Json& j, std::uint64_t& out, JsonError& err) {
  if (j.is_number_unsigned()) {
    out = j.get<std::uint64_t>();
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    std::size_t b = s.find_first_not_of(" \t\r\n");
    std::size_t e = s.find_last_not_of(" \t\r\n");
    // Only a text starting with a digit is read exactly; "-5" or "+5" goes through ReadDouble
    // below. Once b is found e exists too, so e + 1 is just past the last non-blank.
    if (b != std::string::npos && s[b] >= '0' && s[b] <= '9') {
      auto [ptr, ec] = std::from_chars(s.data() + b, s.data() + e + 1, out);
      if (ec == std::errc() && ptr == s.data() + e + 1) return true;
      if (ec == std::errc::result_out_of_range) {
        err.message = "integer out of range";
        return false;
      }
    }
  }
  // A text like "1e3" stops from_chars at the "e" and is read again here as 1000; "12.5" is
  // refused as not an integer.
  if (j.is_number_float() || j.is_string()) {
    double d = 0;
    if (!ReadDouble(j, d, err)) return false;
    if (!IsIntegral(d)) {
      err.message = "not an integer: " + FormatNumber(d);
      return false;
    }
    if (d < 0 || d >= kTwoTo64) {
      err.message = "integer out of range";
      return false;
    }
    out = static_cast<std::uint64_t>(d);
    return true;
  }
  // Signed integers, booleans and inconvertible types remain; ReadInt64 converts them or supplies
  // the message.
  std::int64_t v = 0;
  if (!ReadInt64(j, v, err)) return false;
  if (v < 0) {
    err.message = "integer out of range";
    return false;
  }
  out = static_cast<std::uint64_t>(v);
  return true;
}

bool ReadBool(const Json& j, bool& out, JsonError& err) {
  if (j.is_boolean()) {
    out = j.get<bool>();
    return true;
  }
  if (j.is_number()) {
    out = j.get<double>() != 0.0;
    return true;
  }
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s == "true" || s == "True" || s == "1") {
      out = true;
      return true;
    }
    // Empty text counts as false. The spellings are matched exactly, so "TRUE" or " true" is an
    // error.
    if (s == "false" || s == "False" || s == "0" || s.empty()) {
      out = false;
      return true;
    }
    err.message = "not a boolean: \"" + s + "\"";
    return false;
  }
  err.message = "expected a boolean";
  return false;
}

bool ReadText(const Json& j, std::string& out, JsonError& err) {
  if (j.is_string()) {
    // The move empties the document's own string, so a second read of the same member would find
    // nothing useful. The const_cast needs a document that was not created const.
    if (consumingRead)
      out = std::move(const_cast<std::string&>(j.get_ref<const std::string&>()));
    else
      out = j.get_ref<const std::string&>();
    return true;
  }
  if (j.is_number_unsigned()) {
    out = std::to_string(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = std::to_string(j.get<std::int64_t>());
    return true;
  }
  if (j.is_number_float()) {
    out = FormatNumber(j.get<double>());
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? "true" : "false";
    return true;
  }
  err.message = j.is_object() ? "expected a text, found an object" : "expected a text, found an array";
  return false;
}

double FloatAsDouble(float v) {
  // The shortest text that reads back as v, so 0.1f is written 0.1.
  char buf[32];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // The plain widening stays the result for infinity and NaN. For 0.1f it is 0.10000000149011612,
  // which the trip through text replaces with 0.1.
  double d = v;
  if (ec == std::errc() && std::isfinite(v)) std::from_chars(buf, ptr, d);
  return d;
}
}  // namespace json_detail

namespace {
// Copying, comparing and writing a document recurse once per level, so a
// hostile answer of nested brackets is refused before it gets deep.
constexpr int kMaxDepth = 256;

/// The byte (from 1) at which the text first nests deeper than kMaxDepth.
std::size_t TooDeepAt(std::string_view text) {
  // Must count as DocumentBuilder::Open does, so that both stop at the same bracket: 257 opening
  // brackets in a row give 257. Brackets inside strings don't nest, so strings are tracked.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, or \" would seem to end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return i + 1;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

/// Builds the document from the parser's events. Unlike inserting member by
/// member into an ordered object (a search of the keys so far, and copies of
/// every key each time the object grows), an object's members are gathered
/// and moved into it once, at its end.
class DocumentBuilder {
 public:
  using Member = std::pair<std::string, Json>;

  Json root;
  std::string error;
  // Set by Open. The parser then stops without calling parse_error, so `error` stays empty.
  bool tooDeep = false;

  bool null() { return Put(Json(nullptr)); }
  bool boolean(bool v) { return Put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return Put(Json(v)); }
  bool string(std::string& v) { return Put(Json(v)); }
  bool binary(Json::binary_t& v) { return Put(Json(Json::binary_t(v))); }

  bool start_object(std::size_t) { return Open(true); }
  bool key(std::string& k) {
    Frame& f = frames_[depth_ - 1];
    // The null is a slot for the next Put at this depth. A nested container fills it when it ends,
    // with depth_ back at this frame.
    f.members.emplace_back(k, Json());
    return true;
  }
  bool end_object() {
    // Popped before Put, which must see the parent as the innermost frame. The Frame itself stays
    // in frames_, so f remains valid.
    Frame& f = frames_[--depth_];
    Json object(Json::value_t::object);
    // The library's ordered map derives from this vector; appending through the base skips the key
    // search of the map's own emplace.
    auto& items = static_cast<std::vector<std::pair<const std::string, Json>>&>(object.get_ref<Json::object_t&>());
    items.reserve(f.members.size());
    // A repeated key keeps its first place and its last value, as the library's own parser does.
    const bool hashed = f.members.size() > 16;
    if (hashed) index_.clear();  // clearing walks every bucket: only when it was used
    for (Member& m : f.members) {
      Json* earlier = nullptr;
      // Up to 16 members are compared one by one; from 17 on the index avoids a search that grows
      // with the square of the count.
      if (hashed) {
        if (auto it = index_.find(m.first); it != index_.end()) earlier = &items[it->second].second;
      } else {
        for (auto& item : items)
          if (item.first == m.first) {
            earlier = &item.second;
            break;
          }
      }
      // {"a":1,"b":2,"a":3} ends as a = 3, b = 2.
      if (earlier) {
        *earlier = std::move(m.second);
        continue;
      }
      items.emplace_back(std::move(m.first), std::move(m.second));
      // Views of the stored keys stay valid: the items were reserved in full.
      if (hashed) index_.emplace(items.back().first, items.size() - 1);
    }
    f.members.clear();
    return Put(std::move(object));
  }
  bool start_array(std::size_t) { return Open(false); }
  bool end_array() {
    Frame& f = frames_[--depth_];
    Json array(std::move(f.items));
    // A moved-from vector has no specified content, and the next array at this depth must start
    // empty.
    f.items.clear();
    return Put(std::move(array));
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception& e) {
    // what() is "[json.exception.parse_error.101] parse error at line 1, column 5: ..."
    std::string_view what = e.what();
    if (auto close = what.find("] "); what.starts_with("[json.exception.") && close != what.npos)
      what.remove_prefix(close + 2);
    error = "malformed JSON: " + std::string(what);
    return false;
  }

 private:
  struct Frame {
    bool object = false;
    std::vector<Member> members;  ///< an object's members so far
    Json::array_t items;          ///< an array's elements so far
  };

  bool Open(bool object) {
    // depth_ counts the open containers, so the 257th is refused; returning false stops the
    // parser.
    if (depth_ == kMaxDepth) {
      tooDeep = true;
      return false;
    }
    // Grows only on reaching a new depth; otherwise the frame of an earlier, closed container is
    // reused.
    if (frames_.size() == depth_) frames_.emplace_back();
    frames_[depth_++].object = object;
    return true;
  }

  // Takes scalars and finished containers alike: with nothing open the value is the whole
  // document, otherwise it fills the last key's slot or is appended.
  bool Put(Json&& value) {
    if (depth_ == 0) {
      root = std::move(value);
      return true;
    }
    Frame& f = frames_[depth_ - 1];
    if (f.object)
      f.members.back().second = std::move(value);
    else
      f.items.push_back(std::move(value));
    return true;
  }

  std::vector<Frame> frames_;  ///< open containers; kept, with their capacity, for reuse
  std::size_t depth_ = 0;
  // Key to position, used only within end_object, so one table serves all objects. Its views point
  // into the last object indexed, hence the clearing before reuse.
  std::unordered_map<std::string_view, std::size_t> index_;
};
}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string* error) {
  DocumentBuilder builder;
  bool ok = false;
  try {
    ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
  } catch (const std::exception& e) {  // allocation failure: nothing else throws here
    builder.error = std::string("malformed JSON: ") + e.what();
  }
  if (ok) return std::move(builder.root);
  if (error) {
    // The text is scanned again for the position only on this failure, so normal parsing doesn't
    // pay for it.
    if (builder.tooDeep)
      *error = "malformed JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " +
               std::to_string(TooDeepAt(text));
    else
      *error = builder.error.empty() ? std::string("malformed JSON") : builder.error;
  }
  return std::nullopt;
}

// `false` leaves non-ASCII characters as UTF-8; the default error handler would throw on invalid
// bytes.
std::string DumpJson(const Json& j, int indent) { return j.dump(indent, ' ', false, Json::error_handler_t::replace); }

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  char buf[64];
  // The shortest form fits easily in 64 characters, so ec isn't checked. Whole values get no ".0":
  // 12.0 gives "12".
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

}  // namespace platform
