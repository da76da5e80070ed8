#pragma once
// Test helpers for bundle downloads: bundle_server.py on a loopback port for
// the life of the object (serving a folder, logging every request path), a
// temporary folder, and a frame loop that waits for real transfers.
// Header-only so other test folders can use it too.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/ChildProcess.h"
#include "platform/core/Engine.h"

namespace bundletest {

inline std::string SourceDir() { return HV_SOURCE_DIR; }

/// A fresh folder under the test temp dir, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = ::testing::TempDir() + "hvbundleXXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// bundle_server.py serving `files` ("/files/<name>"), with an optional TLS certificate and key.
class BundleServer {
 public:
  explicit BundleServer(const std::string& files, const std::string& cert = {}, const std::string& key = {})
      : log_(files + "/requests.log"), tls_(!cert.empty()) {
    std::vector<std::string> args{
        "python3", SourceDir() + "/tests/platform/scene/bundle_server.py", "--files", files, "--log", log_};
    if (tls_) args.insert(args.end(), {"--tls", cert, key});
    if (process_.Start(args)) port_ = std::atoi(process_.ReadLine(std::chrono::seconds(20)).c_str());
  }
  BundleServer(const BundleServer&) = delete;
  BundleServer& operator=(const BundleServer&) = delete;

  bool Running() const { return port_ > 0; }
  std::string Url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  /// Requests the server has answered (or is answering) for that path.
  int Requests(const std::string& path) const {
    std::istringstream lines(ReadFile(log_));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line == path;
    return n;
  }

 private:
  std::string log_;
  bool tls_ = false;
  platform::ChildProcess process_;
  int port_ = 0;
};

/// Ticks frames of virtual time (sleeping a little real time between them, for
/// transfers) until `done` holds; false after `limit` of real time.
inline bool TickUntil(const std::function<bool()>& done, double dt = 1.0 / 60.0,
                      std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::Engine::Tick(dt);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace bundletest
