#pragma once
// Test helpers for bundle downloads: bundle_server.py on a loopback port for
// the life of the object (serving a folder, logging every request path), a
// temporary folder, and a frame loop that waits for real transfers.
// Header-only so other test folders can use it too.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

extern char** environ;

namespace bundletest {

inline std::string SourceDir() {
  const char* dir = std::getenv("HV_SOURCE_DIR");
  return dir ? dir : ".";
}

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

/// Runs argv to its end with its output discarded; its exit code, or -1.
inline int RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// bundle_server.py serving `files` ("/files/<name>"), with an optional TLS certificate and key.
class BundleServer {
 public:
  explicit BundleServer(const std::string& files, const std::string& cert = {}, const std::string& key = {})
      : log_(files + "/requests.log"), tls_(!cert.empty()) {
    std::vector<std::string> args{"python3", SourceDir() + "/tests/platform/scene/bundle_server.py",
                                  "--files", files, "--log", log_};
    if (tls_) args.insert(args.end(), {"--tls", cert, key});
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      return;
    }
    port_ = std::atoi(ReadLine(out[0]).c_str());
    close(out[0]);
  }
  ~BundleServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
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
  static std::string ReadLine(int fd) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, 100);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) continue;
      char c = 0;
      if (read(fd, &c, 1) <= 0) break;
      if (c == '\n') return line;
      line += c;
    }
    return {};
  }

  std::string log_;
  bool tls_ = false;
  pid_t pid_ = -1;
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
