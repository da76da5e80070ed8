/*
 * One state object behind static methods holds the package settings, the records of a run and the
 * host's handlers. OpenURL and Quit write their record first and then call the handler, if one is
 * installed, so a handler already finds its own request recorded. The reset hook clears just the
 * records.
 */
#include "platform/core/Application.h"

#include <utility>

#include "platform/core/Statics.h"

namespace platform {
namespace {
struct AppState {
  std::string version = "1.0";
  std::string streamingAssets;
  std::vector<std::string> openedURLs;
  bool quitRequested = false;
  std::function<void(const std::string&)> urlHandler;
  std::function<void()> quitHandler;
};
// Built on first use, so it is ready even for calls made while other statics are being
// initialised.
AppState& State() {
  static AppState s;
  return s;
}
// The records belong to a run; the package settings and the handlers are the host's.
void ResetRecords() {
  State().openedURLs.clear();
  State().quitRequested = false;
}
// Registered while the program starts; Engine::Reset runs it after the scene objects are
// destroyed.
const StaticsReset kReset{&ResetRecords};
}  // namespace

const std::string& Application::Version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::StreamingAssetsPath() { return State().streamingAssets; }
void Application::SetStreamingAssetsPath(std::string folder) { State().streamingAssets = std::move(folder); }

void Application::OpenURL(const std::string& url) {
  State().openedURLs.push_back(url);
  // A copy: the handler may install another.
  if (const auto handler = State().urlHandler) handler(url);
}

const std::vector<std::string>& Application::OpenedURLs() { return State().openedURLs; }

void Application::Quit() {
  State().quitRequested = true;
  if (const auto handler = State().quitHandler) handler();
}

bool Application::QuitRequested() { return State().quitRequested; }
void Application::SetURLHandler(std::function<void(const std::string&)> handler) {
  State().urlHandler = std::move(handler);
}
void Application::SetQuitHandler(std::function<void()> handler) { State().quitHandler = std::move(handler); }

}  // namespace platform
