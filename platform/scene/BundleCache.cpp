/*
 * Maps a URL and a version hash to one file, two levels below the cache folder, and stores, reads,
 * lists and deletes such files. The folder level comes from the URL's file name, so the versions
 * of one bundle can be listed or deleted together; the file level comes from the hash and the
 * whole URL. Store puts a header with length and CRC before the bytes, and Read checks both before
 * it hands the content out. The file's modification time serves as its last use, which orders
 * CachedVersions. The folder is shared by the whole process, and SetFolder must succeed first,
 * since operations on cached files give up while Ready is false.
 */
#include "platform/scene/BundleCache.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "platform/core/Log.h"
#include "platform/data/Digest.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
// First word of the header line. ReadEntry refuses a file that starts with another word, so
// changing this makes existing entries count as damaged.
constexpr std::string_view kMagic = "HVBC1";
constexpr std::string_view kEntryExtension = ".bundle";
// Part of the name of a file still being written. RemoveLeftovers deletes by it and CachedVersions
// skips by it.
constexpr std::string_view kTempMark = ".tmp-";
// Bounds the readable part of a folder name: 48 characters, a dash and 16 digest digits make 65 at
// most.
constexpr std::size_t kMaxNamePart = 48;

struct CacheState {
  std::string folder;
  bool ready = false;
};
CacheState& State() {
  static CacheState s;
  return s;
}

// Fills from the last digit backwards and keeps leading zeros, so the width is fixed: 0x1A gives
// fourteen zeros and then "1a".
std::string Hex64(std::uint64_t v) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = kHex[v & 0xF];
  return out;
}

/// A cleaned, readable part of the file name, then a digest of the exact name:
/// never ".", "..", empty, hidden or holding a separator.
std::string DirectoryName(std::string_view fileName) {
  std::string clean;
  for (char c : fileName.substr(0, kMaxNamePart)) {
    const bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    clean += keep ? c : '_';
  }
  if (clean.empty()) clean = "bundle";
  // A leading dot is replaced after cleaning, so ".." becomes "_." and cannot name a parent
  // folder.
  if (clean.front() == '.') clean.front() = '_';
  // The digest covers the name before cleaning and cutting. "a b" and "a_b" both clean to "a_b",
  // and only the digest keeps their folders apart.
  return clean + "-" + Md5Hex(fileName).substr(0, 16);
}

// The hash comes first because CachedVersions reads it back from the first 32 characters. The URL
// digest separates two URLs that share a file name and a hash.
std::string EntryName(std::string_view url, const Hash128& hash) {
  return hash.ToString() + "-" + Md5Hex(url).substr(0, 16) + std::string(kEntryExtension);
}

fs::path DirectoryOf(std::string_view url) {
  return fs::path(State().folder) / DirectoryName(BundleCache::FileNameOf(url));
}

fs::path EntryPath(std::string_view url, const Hash128& hash) { return DirectoryOf(url) / EntryName(url, hash); }

// The CRC has 32 bits, so the upper eight of the sixteen digits are zeros and are cut off. Five
// bytes of content give "HVBC1 5 ", eight digits and a newline, 17 bytes in all.
std::string Header(std::size_t size, std::uint32_t crc) {
  std::ostringstream out;
  out << kMagic << ' ' << size << ' ' << Hex64(crc).substr(8) << '\n';
  return out.str();
}

/// Bytes a cache file's header line may take, its newline included.
constexpr std::size_t kMaxHeader = 64;

/// The content of a cache file, read header first: only the bytes the header
/// names, and only when the file holds exactly those; nullopt when it is not whole.
std::optional<std::string> ReadEntry(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  char c = 0;
  while (line.size() < kMaxHeader && in.get(c) && c != '\n') line += c;
  // No newline within the limit, or the end of the file before one, means this is not a header.
  if (!in || c != '\n') return std::nullopt;
  std::istringstream header(line);
  std::string magic, sizeText, crcText;
  // At most 19 digits are allowed because a number that long still fits in 64 bits, so stoull
  // cannot throw for overflow; the digit check rules out signs and other text.
  if (!(header >> magic >> sizeText >> crcText) || magic != kMagic || crcText.size() != 8 || sizeText.size() > 19 ||
      sizeText.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::uint64_t size = std::stoull(sizeText);
  std::uint32_t crc = 0;
  for (char h : crcText) {
    int v = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : -1;
    if (v < 0) return std::nullopt;
    crc = (crc << 4) | static_cast<std::uint32_t>(v);
  }
  std::error_code ec;
  const std::uintmax_t fileSize = fs::file_size(path, ec);
  // Compared before the buffer is allocated, so a wrong length in the header cannot ask for a huge
  // one. A 16-character line with 5 bytes of content needs a file of 16 + 1 + 5 = 22 bytes.
  if (ec || fileSize != line.size() + 1 + size) return std::nullopt;
  std::string content(static_cast<std::size_t>(size), '\0');
  if (!in.read(content.data(), static_cast<std::streamsize>(size)) || Crc32(content) != crc) return std::nullopt;
  return content;
}

// One write may take only part of the bytes, so the loop drops what was taken and goes on. A call
// interrupted by a signal is repeated.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// Writes beside the target and renames over it: readers see the old file or the whole new one.
bool WriteReplacing(const fs::path& target, std::string_view header, std::string_view content) {
  // Together with the process id this gives each write its own temporary name, also when two
  // threads store the same version.
  static std::atomic<unsigned> counter{0};
  const fs::path temp =
      target.string() + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The content must be on disk before the rename; otherwise a crash could leave the final name on
  // a file with missing data.
  bool ok = WriteAll(fd, header) && WriteAll(fd, content) && ::fsync(fd) == 0;
  // close stands on the left so that it runs even when writing failed; its own error also counts
  // as a failed write.
  ok = ::close(fd) == 0 && ok;
  std::error_code ec;
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  // The rename itself reaches the disk with the folder's entry.
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is ignored, because the whole file already stands under its final name.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

// Looks at the cache folder and one level below it, where WriteReplacing puts its temporary files;
// deeper entries are passed over.
void RemoveLeftovers(const fs::path& folder) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it.depth() > 1) continue;
    const std::string name = it->path().filename().string();
    if (it->is_regular_file(ec) && name.find(kTempMark) != std::string::npos) {
      // A separate error code, because the loop ends when ec is set and one file that cannot be
      // removed must not stop the rest.
      std::error_code rm;
      fs::remove(it->path(), rm);
    }
  }
}
}  // namespace

// ---------------------------------------------------------------- Hash128

Hash128 Hash128::Of(std::string_view text) { return Parse(Md5Hex(text)).value_or(Hash128{}); }

std::optional<Hash128> Hash128::Parse(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  Hash128 h;
  for (std::size_t i = 0; i < 32; ++i) {
    const char c = hex[i];
    int v = (c >= '0' && c <= '9')   ? c - '0'
            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                     : -1;
    if (v < 0) return std::nullopt;
    // The first 16 digits fill high and the other 16 fill low, four bits each, which is exactly 64
    // bits a part.
    std::uint64_t& part = i < 16 ? h.high : h.low;
    part = (part << 4) | static_cast<std::uint64_t>(v);
  }
  return h;
}

std::string Hash128::ToString() const { return Hex64(high) + Hex64(low); }

std::uint32_t Crc32(std::string_view bytes) {
  // The first call, with a null buffer, yields the starting value. crc32_z takes a size_t length,
  // so sizes beyond 32 bits are not cut.
  uLong crc = crc32_z(0L, Z_NULL, 0);
  crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
  return static_cast<std::uint32_t>(crc);
}

// ------------------------------------------------------------ BundleCache

bool BundleCache::SetFolder(std::string folder) {
  auto& s = State();
  // Cleared first, so a failed call leaves the cache off and does not fall back to the former
  // folder.
  s.ready = false;
  s.folder.clear();
  std::error_code ec;
  // create_directories also returns false when the folder already exists, so only a set error code
  // counts as failure there.
  if (folder.empty() || (!fs::create_directories(folder, ec) && ec) || !fs::is_directory(folder, ec)) {
    LogError("Bundle cache: unusable folder " + folder);
    return false;
  }
  s.folder = std::move(folder);
  RemoveLeftovers(s.folder);
  s.ready = true;
  return true;
}

const std::string& BundleCache::Folder() { return State().folder; }

bool BundleCache::Ready() { return State().ready; }

bool BundleCache::IsCached(std::string_view url, const Hash128& hash) {
  if (!Ready()) return false;
  std::error_code ec;
  return fs::is_regular_file(EntryPath(url, hash), ec);
}

std::optional<std::string> BundleCache::Read(std::string_view url, const Hash128& hash) {
  if (!Ready()) return std::nullopt;
  const fs::path path = EntryPath(url, hash);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::optional<std::string> content = ReadEntry(path);
  // Removing the damaged file makes IsCached false as well, until the version is stored again.
  if (!content) {
    LogWarning("Bundle cache: damaged copy of " + Quoted(FileNameOf(url)) + " removed");
    fs::remove(path, ec);
  }
  return content;
}

bool BundleCache::Store(std::string_view url, const Hash128& hash, std::string_view bytes) {
  if (!Ready()) {
    LogError("Bundle cache: not ready, " + Quoted(FileNameOf(url)) + " not stored");
    return false;
  }
  const fs::path dir = DirectoryOf(url);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !WriteReplacing(dir / EntryName(url, hash), Header(bytes.size(), Crc32(bytes)), bytes)) {
    LogError("Bundle cache: could not store " + Quoted(FileNameOf(url)));
    return false;
  }
  return true;
}

bool BundleCache::Remove(std::string_view url, const Hash128& hash) {
  if (!Ready()) return false;
  std::error_code ec;
  return fs::remove(EntryPath(url, hash), ec);
}

// Read does not touch the time, so a caller that wants use to count in CachedVersions has to call
// this.
bool BundleCache::MarkAsUsed(std::string_view url, const Hash128& hash) {
  if (!Ready()) return false;
  std::error_code ec;
  const fs::path path = EntryPath(url, hash);
  if (!fs::is_regular_file(path, ec)) return false;
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
  return !ec;
}

std::vector<Hash128> BundleCache::CachedVersions(std::string_view fileName) {
  std::vector<Hash128> out;
  if (!Ready()) return out;
  struct Version {
    fs::file_time_type time;
    Hash128 hash;
  };
  std::vector<Version> found;
  std::error_code ec;
  const fs::path dir = fs::path(State().folder) / DirectoryName(fileName);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(kEntryExtension) || name.find(kTempMark) != std::string::npos) continue;
    // A file whose name does not begin with 32 hexadecimal digits gives no hash and is left out
    // below.
    auto hash = Hash128::Parse(std::string_view(name).substr(0, 32));
    std::error_code timeError;
    const auto time = it->last_write_time(timeError);
    if (hash && !timeError) found.push_back({time, *hash});
  }
  // Oldest first; equal times fall back to the hash, so the order does not depend on how the
  // folder is listed.
  std::sort(found.begin(), found.end(),
            [](const Version& a, const Version& b) { return a.time != b.time ? a.time < b.time : a.hash < b.hash; });
  // One hash cached from two URLs is one version, placed by its latest use.
  for (std::size_t i = 0; i < found.size(); ++i) {
    // From the sorted hashes A, B, A the first A is dropped because another follows, which leaves
    // B, A.
    const bool later = std::any_of(found.begin() + static_cast<std::ptrdiff_t>(i) + 1, found.end(),
                                   [&](const Version& v) { return v.hash == found[i].hash; });
    if (!later) out.push_back(found[i].hash);
  }
  return out;
}

bool BundleCache::ClearCachedVersions(std::string_view fileName) {
  if (!Ready()) return false;
  std::error_code ec;
  const fs::path dir = fs::path(State().folder) / DirectoryName(fileName);
  // Nothing cached under this name counts as success.
  if (!fs::exists(dir, ec)) return true;
  fs::remove_all(dir, ec);
  if (ec) LogError("Bundle cache: could not remove the versions of " + Quoted(fileName));
  return !ec;
}

// The query and fragment go first, since they may hold slashes themselves: "/a/b.bundle?v=2" gives
// "b.bundle". A URL with only a host, or one ending in a slash, gives an empty name, which
// DirectoryName replaces with "bundle".
std::string BundleCache::FileNameOf(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  if (const auto scheme = url.find("://"); scheme != std::string_view::npos) {
    const auto path = url.find('/', scheme + 3);
    url = path == std::string_view::npos ? std::string_view() : url.substr(path);
  }
  const auto slash = url.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

void BundleCache::Reset() { State() = CacheState{}; }

}  // namespace platform
