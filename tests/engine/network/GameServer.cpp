/*
 * Runs the Python game server as a child process for a test and talks to its control API. The
 * constructor starts it, with a throwaway certificate if TLS is asked for, and learns the port
 * from its first output line; the destructor stops it and removes the certificate. Control
 * requests go through Call(), which blocks until the answer is in, while RunFramesUntil() drives
 * the engine's own side.
 */
#include "tests/engine/network/GameServer.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"

namespace gametest {
namespace {

// Drops trailing slashes, so "/tmp/x//" becomes "/tmp/x"; a lone "/" is kept.
std::string Trimmed(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}
}  // namespace

// A step that fails returns early and leaves the port unset. Port 0 lets the system pick a free
// one, so servers can run side by side; a line such as "listening host:4711" then gives 4711.
GameServer::GameServer(const Options& options) : tls_(options.tls) {
  const std::string server = HV_GAMESERVER;
  std::vector<std::string> args{HV_PYTHON, server, "--port", "0"};
  if (tls_) {
    // An array and not a pointer to a literal, as mkdtemp writes the final name over the X's.
    char pattern[] = "/tmp/hv-gameserver-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir_ = pattern;
    const std::string maker = std::filesystem::path(server).parent_path() / "make_test_cert.py";
    if (platform::RunQuietly({HV_PYTHON, maker, dir_}) != 0) return;
    cert_ = dir_ + "/cert.pem";
    args.insert(args.end(), {"--tls-cert", cert_, "--tls-key", dir_ + "/key.pem"});
  }
  args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
  if (!process_.Start(args)) return;
  const std::string line = process_.ReadLine(std::chrono::seconds(20));
  const std::size_t colon = line.rfind(':');
  if (line.starts_with("listening ") && colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
}

GameServer::~GameServer() {
  // Stopped before its certificate directory is removed. The error code keeps a failed removal
  // from throwing out of the destructor.
  process_.Stop();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(Trimmed(dir_), ec);
  }
}

std::string GameServer::BaseURL() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::optional<platform::Json> GameServer::Call(bool post, const std::string& name, const platform::Json* body) {
  if (!Running()) return std::nullopt;
  // A client of its own, pumped here, so control calls never mix with the engine's.
  platform::HttpClient client;
  if (tls_) client.SetCaFile(cert_);
  const std::string url = BaseURL() + "_control/" + name;
  std::shared_ptr<platform::HttpRequest> request;
  if (post) {
    // The control API reads a raw JSON body: one field whose encoded text is the body itself.
    platform::Form form;
    // Without a body an empty object is sent, so the server still gets valid JSON.
    form.Add("json", platform::DumpJson(body ? *body : platform::Json::object()));
    request = client.Post(url + "?form=1", form);
  } else {
    request = client.Get(url);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The request moves on only while this client is pumped. After 15 s, or on any status but 200,
  // the caller gets nullopt.
  while (!request->IsDone()) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (request->State() != platform::HttpState::Finished || request->Status() != 200) return std::nullopt;
  return platform::ParseJsonText(request->Body());
}

std::optional<platform::Json> GameServer::Control(const std::string& name, const platform::Json& body) {
  return Call(true, name, &body);
}

std::optional<platform::Json> GameServer::ControlGet(const std::string& name) { return Call(false, name, nullptr); }

std::vector<platform::Json> GameServer::Log() {
  std::vector<platform::Json> out;
  const auto answer = ControlGet("log");
  // A failed call gives the same empty list as a log without entries.
  if (!answer || !answer->contains("entries")) return out;
  for (const auto& e : (*answer)["entries"]) out.push_back(e);
  return out;
}

std::vector<platform::Json> GameServer::Log(const std::string& path) {
  std::vector<platform::Json> out;
  for (auto& e : Log())
    if (e.value("path", std::string()) == path) out.push_back(std::move(e));
  return out;
}

// The condition is tested before the first tick, so one that already holds costs no frame. The
// limit is in real time, while a pass advances the engine by 1/60 s and sleeps about half a
// millisecond, so engine time can run well ahead of the clock.
bool RunFramesUntil(const std::function<bool()>& pred, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    platform::Engine::Tick(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace gametest
