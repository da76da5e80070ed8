/*
 * Signs a form by encoding it, reducing the encoded body to canonical text and hashing that text
 * behind an optional salt. Splitting and sorting work on views into the encoded body, and values
 * are decoded only as they are written out, so an encoded "&" or "=" inside a value cannot break a
 * pair. No state is kept between calls; the form itself carries the fields of earlier attempts.
 */
#include "engine/network/PostFields.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/data/Digest.h"

namespace HVEngine::Network {
namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string ComputeHash(std::string_view input, HashAlgorithm algorithm) {
  return algorithm == HashAlgorithm::MD5 ? platform::Md5Hex(input) : platform::Sha256Hex(input);
}

std::string FormUrlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, the byte "/"; the extra step of 2 passes both digits.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CanonicalPostText(std::string_view body) {
  // Pairs in body order; a stable sort keeps the later of two equal keys last.
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  std::size_t start = 0;
  // After a trailing "&", or for an empty body, start equals the size: that last piece is empty,
  // has no "=" and is skipped.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view piece = body.substr(start, end - start);
    const std::size_t eq = piece.find('=');
    if (eq != std::string_view::npos) {
      std::string_view value = piece.substr(eq + 1);
      // Without a further "=" find gives npos and the whole value stays; "a=b=c" yields "b".
      value = value.substr(0, value.find('='));
      pairs.emplace_back(piece.substr(0, eq), value);
    }
    start = end + 1;
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  out.reserve(body.size() + pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i + 1 < pairs.size() && pairs[i + 1].first == pairs[i].first) continue;  // a later value replaces it
    const std::string_view key = pairs[i].first;
    // A retried form already holds the previous attempt's hash, which must not feed into the new
    // one.
    if (key == "post_hash" || key == "post_text") continue;
    out.append(key).append("=").append(FormUrlDecode(pairs[i].second)).append("\n");
  }
  return out;
}

std::string BuildPostString(const platform::Form& form) { return CanonicalPostText(form.Encode()); }

std::string BuildPostHash(const std::optional<std::string>& salt, std::string_view canonical) {
  if (!salt || salt->empty()) return ComputeHash(canonical, HashAlgorithm::SHA256);
  std::string text;
  text.reserve(salt->size() + canonical.size());
  text.append(*salt).append(canonical);
  return ComputeHash(text, HashAlgorithm::SHA256);
}

void AddAttemptFields(platform::Form& form, std::int64_t serverTimeUs, int attempt) {
  form.Add("timestamp", std::to_string(serverTimeUs));
  form.Add("attemptID", std::to_string(attempt));
}

void AddSignedAttemptFields(platform::Form& form, std::int64_t serverTimeUs, int attempt,
                            const std::optional<std::string>& salt) {
  // Must come before the hash is built, which covers only fields already in the form.
  AddAttemptFields(form, serverTimeUs, attempt);
  form.Add("post_hash", BuildPostHash(salt, BuildPostString(form)));
}

}  // namespace HVEngine::Network
