#include "platform/core/Application.h"

#include <utility>

namespace platform {
namespace {
struct AppState {
  std::string version = "1.0";
  std::string streamingAssets;
};
AppState& State() {
  static AppState s;
  return s;
}
}  // namespace

const std::string& Application::Version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::StreamingAssetsPath() { return State().streamingAssets; }
void Application::SetStreamingAssetsPath(std::string folder) { State().streamingAssets = std::move(folder); }

}  // namespace platform
