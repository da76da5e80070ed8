#pragma once
// The versioned bundle cache: bundle files under one data folder, each version
// kept under its URL and a 128-bit hash. A cached file is written to a
// temporary name and renamed, so a crash never leaves half a file; a file that
// no longer matches its own length and CRC counts as absent. Folder and file
// names are derived from digests and a cleaned copy of the URL's file name, so
// no URL or server text can choose a path outside the cache folder.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A 128-bit value: a bundle version's hash.
struct Hash128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  /// MD5 of the text's bytes.
  static Hash128 Of(std::string_view text);
  /// From 32 hexadecimal digits; nullopt for anything else.
  static std::optional<Hash128> Parse(std::string_view hex);
  /// 32 lower-case hexadecimal digits.
  std::string ToString() const;
  bool IsZero() const { return high == 0 && low == 0; }
  auto operator<=>(const Hash128&) const = default;
};

/// CRC-32 (IEEE 802.3, as zip and PNG use) of the bytes.
std::uint32_t Crc32(std::string_view bytes);

class BundleCache {
 public:
  /// Keeps cached bundles in `folder` (created when missing) and removes what an
  /// interrupted write left there. False (logged) when the folder is unusable.
  static bool SetFolder(std::string folder);
  static const std::string& Folder();
  /// The cache has a usable folder.
  static bool Ready();

  /// A file for (url, hash) is present (its content is checked when read).
  static bool IsCached(std::string_view url, const Hash128& hash);
  /// The bundle's bytes; nullopt when absent or damaged (a damaged file is removed).
  [[nodiscard]] static std::optional<std::string> Read(std::string_view url, const Hash128& hash);
  /// Stores one version, replacing the same (url, hash); false (logged) on failure.
  static bool Store(std::string_view url, const Hash128& hash, std::string_view bytes);
  static bool Remove(std::string_view url, const Hash128& hash);
  /// Stamps the version as used now; false when it is not cached.
  static bool MarkAsUsed(std::string_view url, const Hash128& hash);

  /// Hashes of the cached versions of a bundle file name (whatever its URL),
  /// from the least to the most recently stored or used.
  static std::vector<Hash128> CachedVersions(std::string_view fileName);
  /// Removes every cached version of the file name; false when one could not be removed.
  static bool ClearCachedVersions(std::string_view fileName);

  /// The file name a URL or path names: its last path segment, without query or fragment.
  static std::string FileNameOf(std::string_view url);
  /// Forgets the folder (tests); the files stay.
  static void Reset();
};

}  // namespace platform
