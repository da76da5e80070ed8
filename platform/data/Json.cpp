#include "platform/data/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace json_detail {
namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool ParseDoubleText(std::string_view s, double& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}
}  // namespace

void PrefixPath(JsonError& err, std::string_view member) {
  if (err.path.empty())
    err.path = std::string(member);
  else if (!err.path.empty() && err.path.front() == '[')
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
    if (ParseDoubleText(j.get_ref<const std::string&>(), out)) return true;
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

bool ReadInt64(const Json& j, std::int64_t& out, JsonError& err) {
  if (j.is_number_integer()) {
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      err.message = "integer out of range";
      return false;
    }
    out = j.get<std::int64_t>();
    return true;
  }
  if (j.is_string()) {
    std::string_view s = Trim(j.get_ref<const std::string&>());
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (!s.empty() && ec == std::errc() && ptr == s.data() + s.size()) return true;
  }
  double d = 0;
  if (j.is_number_float() || j.is_string()) {
    if (!ReadDouble(j, d, err)) return false;
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18) {
      err.message = "not an integer";
      return false;
    }
    out = static_cast<std::int64_t>(d);
    return true;
  }
  if (j.is_boolean()) {
    out = j.get<bool>() ? 1 : 0;
    return true;
  }
  err.message = "expected an integer";
  return false;
}

bool ReadUInt64(const Json& j, std::uint64_t& out, JsonError& err) {
  if (j.is_number_unsigned()) {
    out = j.get<std::uint64_t>();
    return true;
  }
  if (j.is_string()) {
    std::string_view s = Trim(j.get_ref<const std::string&>());
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (!s.empty() && ec == std::errc() && ptr == s.data() + s.size()) return true;
  }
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
    out = j.get_ref<const std::string&>();
    return true;
  }
  if (j.is_number_integer()) {
    out = j.is_number_unsigned() ? std::to_string(j.get<std::uint64_t>()) : std::to_string(j.get<std::int64_t>());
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
  err.message = "expected a text";
  return false;
}
}  // namespace json_detail

std::optional<Json> ParseJsonText(std::string_view text, std::string* error) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    if (error) *error = "malformed JSON";
    return std::nullopt;
  }
  return doc;
}

std::string DumpJson(const Json& j, int indent) {
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string FormatNumber(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

}  // namespace platform
