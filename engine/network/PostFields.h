#pragma once
// The common fields of a signed post and its signature. The signature is
// SHA-256 of the device session salt followed by the form's canonical text:
// one "key=value\n" line per key, keys as encoded and sorted by byte, the last
// value of a repeated key, values as the caller set them, without "post_hash"
// and "post_text". Fields are appended, never replaced, so a retried post
// carries "timestamp", "attemptID" and "post_hash" once per attempt and its
// signature covers the latest of each.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/Form.h"

namespace HVEngine::Network {

enum class HashAlgorithm { SHA256, MD5 };

/// Lower-case hexadecimal digest of the bytes of input (UTF-8 as it stands).
std::string ComputeHash(std::string_view input, HashAlgorithm algorithm);

/// Canonical text of a URL-encoded body ("a=1&b=x%26y"); pieces without "="
/// are skipped and a value ends at a further "=".
std::string CanonicalPostText(std::string_view encodedBody);
/// Canonical text of the form as it will be sent.
std::string BuildPostString(const platform::Form& form);
/// SHA-256 of salt followed by canonical; the text alone when there is no salt.
std::string BuildPostHash(const std::optional<std::string>& salt, std::string_view canonical);

/// The form-rules decoding: "+" is a blank, "%XX" a byte; a "%" without two
/// hexadecimal digits stays as it is.
std::string FormUrlDecode(std::string_view text);

/// Appends "timestamp" (microseconds of server time, decimal) and "attemptID".
void AddAttemptFields(platform::Form& form, std::int64_t serverTimeUs, int attempt);
/// Appends "timestamp", "attemptID" and, last, "post_hash" signed with salt.
void AddSignedAttemptFields(platform::Form& form, std::int64_t serverTimeUs, int attempt,
                            const std::optional<std::string>& salt);

}  // namespace HVEngine::Network
