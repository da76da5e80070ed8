/*
 * Hashes bytes and draws random bytes through OpenSSL. Both digest functions hand their algorithm
 * to one helper, which hashes in a single call and spells the result in hex. Failures are logged
 * with the reason OpenSSL queued, and a failed digest comes back as an empty string.
 */
#include "platform/data/Digest.h"

#include <algorithm>
#include <climits>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/core/Log.h"

namespace platform {
namespace {
std::string OpenSslError() {
  char buf[256] = "unknown error";
  // Takes the oldest error off this thread's queue; with nothing queued the text stays "unknown
  // error".
  if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, buf, sizeof buf);
  return buf;
}

std::string DigestHex(const EVP_MD* md, std::string_view data, const char* name) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, md, nullptr) != 1) {
    LogError(std::string(name) + " failed: " + OpenSslError());
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(size * 2, '0');
  for (unsigned int i = 0; i < size; ++i) {
    // High nibble first, so byte 0x3A becomes "3a".
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}
}  // namespace

std::string Md5Hex(std::string_view data) { return DigestHex(EVP_md5(), data, "MD5"); }

std::string Sha256Hex(std::string_view data) { return DigestHex(EVP_sha256(), data, "SHA-256"); }

bool SecureRandomBytes(void* out, std::size_t size) {
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    // RAND_bytes takes an int count, so larger requests are filled in several rounds.
    const int chunk = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
    if (RAND_bytes(p, chunk) != 1) {
      LogError("secure random source failed: " + OpenSslError());
      return false;
    }
    p += chunk;
    size -= static_cast<std::size_t>(chunk);
  }
  return true;
}

}  // namespace platform
