/*
 * Checks the MD5 and SHA-256 hex digests against fixed expected values, and the secure random
 * source by properties that hold for any good output.
 */
#include "platform/data/Digest.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Digest, KnownVectorsOfTheBytesGiven) {
  struct Case {
    std::string_view data;
    const char* md5;
    const char* sha256;
  };
  using namespace std::string_view_literals;
  // The "e" stands in a literal of its own because a hex escape would otherwise take it in as
  // another digit. The sv suffix keeps the length, so the zero byte inside the last text does not
  // cut it short.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e",
       "49c5f675b49037b6044b803ac9d1a6d7", "f83e039796c6453a10f5519e39fd113901572316a1a8ea07cb525d2801dfd074"},
      {"a\0b"sv, "70350f6027bce3713f6b76473084309b",
       "59b271ae1bbcb1d31d41929817f4b16fb439eb4f31520b5ad1d5ce98920a7138"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Md5Hex(c.data), c.md5);
    EXPECT_EQ(Sha256Hex(c.data), c.sha256);
  }
}

TEST(Digest, SecureRandomFillsEveryByte) {
  std::array<unsigned char, 4096> a{}, b{};
  ASSERT_TRUE(SecureRandomBytes(a.data(), a.size()));
  ASSERT_TRUE(SecureRandomBytes(b.data(), b.size()));
  // Two equal buffers of 4096 random bytes are practically impossible, so equality would mean a
  // repeated or missing fill.
  EXPECT_NE(a, b);
  // The last bytes are written too (a zero tail of 64 bytes has odds of 2^-512).
  EXPECT_FALSE(std::all_of(a.end() - 64, a.end(), [](unsigned char c) { return c == 0; }));
  // A null pointer is accepted when no bytes are asked for.
  EXPECT_TRUE(SecureRandomBytes(nullptr, 0));
}

}  // namespace
}  // namespace platform
