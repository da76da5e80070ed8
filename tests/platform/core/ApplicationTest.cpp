// The operating system's side of the app: URLs and quitting are recorded for
// the run, handed to the host's handlers, and forgotten at a reset.
#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/core/Core.h"

using namespace platform;

TEST(Application, OpenedURLsAndQuitAreRecordedHandedOnAndClearedByAReset) {
  Engine::Reset();
  std::vector<std::string> handled;
  int quits = 0;
  Application::SetURLHandler([&handled](const std::string& url) { handled.push_back(url); });
  Application::SetQuitHandler([&quits] { ++quits; });
  Application::OpenURL("https://example.invalid/a");
  Application::OpenURL("mailto:x@example.invalid");
  Application::Quit();
  EXPECT_EQ(Application::OpenedURLs(),
            (std::vector<std::string>{"https://example.invalid/a", "mailto:x@example.invalid"}));
  EXPECT_EQ(handled, Application::OpenedURLs());
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_EQ(quits, 1);

  Engine::Reset();
  EXPECT_TRUE(Application::OpenedURLs().empty());
  EXPECT_FALSE(Application::QuitRequested());
  Application::OpenURL("https://example.invalid/b");
  EXPECT_EQ(handled.size(), 3u) << "the handlers are the host's and stay";
  Application::SetURLHandler(nullptr);
  Application::SetQuitHandler(nullptr);
  Engine::Reset();
}
