#pragma once
// Digests and secure random bytes (OpenSSL).
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

/// Lower-case hexadecimal MD5 of the bytes of `data`.
std::string Md5Hex(std::string_view data);

/// Lower-case hexadecimal SHA-256 of the bytes of `data`.
std::string Sha256Hex(std::string_view data);

/// Fills `out` with `size` bytes from a cryptographically strong source; false
/// (logged) when the source fails, and then `out` must not be used.
bool SecureRandomBytes(void* out, std::size_t size);

}  // namespace platform
