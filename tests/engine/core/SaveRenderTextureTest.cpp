/*
 * Checks a debug tool that renders a camera into its texture and saves the picture as a PNG in the
 * app's data folder. A listener on the camera stands in for real drawing by writing two known
 * pixels just before rendering. The saved file is then compared byte by byte with an expected
 * picture encoded the same way.
 */
#include "engine/core/SaveRenderTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "CoreTestFixture.h"
#include "platform/data/PrefsStore.h"
#include "platform/media/Camera.h"
#include "platform/media/RenderTexture.h"
#include "platform/ui/ImmediateGui.h"

namespace HVTools {
namespace {

using platform::Color32;
namespace fs = std::filesystem;

class SaveRenderTextureTest : public HVEngine::testing::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The process id keeps test runs that overlap in separate folders, since setup and teardown
    // delete the whole folder.
    folder = fs::temp_directory_path() / ("hv_capture_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    platform::SetAppDataFolder(folder);
    target = std::make_unique<platform::RenderTexture>("Capture", 2, 1);
    auto* object = platform::GameObject::Create("Debug");
    camera = object->AddComponent<platform::Camera>();
    camera->SetEnabled(false);  // rendered only by the tool
    camera->targetTexture = target.get();
    object->AddComponent<SaveRenderTexture>();
    // What "rendering" draws: premultiplied colours.
    listener = platform::Camera::AddPreRenderListener([this](platform::Camera& c) {
      // The listener is called for any camera, so others are ignored to keep the target's pixels
      // under this test's control.
      if (&c != camera) return;
      target->SetPixel(0, 0, {100, 50, 0, 128});
      target->SetPixel(1, 0, {9, 9, 9, 0});
    });
  }
  void TearDown() override {
    // The listener captures this fixture, so it has to be removed before the fixture goes away.
    platform::Camera::RemovePreRenderListener(listener);
    platform::SetAppDataFolder({});
    CoreTest::TearDown();
    fs::remove_all(folder);
  }
  // A file that cannot be opened yields an empty list, which then fails the comparison.
  static std::vector<std::uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path folder;
  std::unique_ptr<platform::RenderTexture> target;
  platform::Camera* camera = nullptr;
  std::uint64_t listener = 0;
};

TEST_F(SaveRenderTextureTest, TheSaveButtonWritesTheRenderedPictureWithStraightAlpha) {
  // The button list is filled while a frame is drawn, so one frame has to pass before the click
  // and another to act on it.
  Frame();
  EXPECT_EQ(platform::ImmediateGui::Buttons(), (std::vector<std::string>{"Save"}));
  platform::LogCapture log;
  platform::ImmediateGui::Click("Save");
  Frame();
  const fs::path file = folder / "capture.png";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_TRUE(log.Contains(file.string()));
  platform::Texture2D expected(2, 1);
  // Green works the same way: 50 / (128 / 255) is 99.6, which rounds to 100.
  expected.SetPixel(0, 0, {199, 100, 0, 128});  // 100 / (128 / 255), rounded
  expected.SetPixel(1, 0, {9, 9, 9, 0});        // no alpha: left as it is
  EXPECT_EQ(Read(file), expected.EncodeToPNG());
  // The tool must not leave the capture texture as the active render target.
  EXPECT_EQ(platform::RenderTexture::Active(), nullptr);
}

TEST_F(SaveRenderTextureTest, WritesNothingWithoutATargetOrAFolder) {
  struct Case {
    // One requirement is missing per row, so each is shown to stop the save by itself, with an
    // empty result and a log entry.
    const char* what;
    bool target, folder;
  } cases[] = {{"no render texture", false, true}, {"no data folder", true, false}};
  auto* tool = camera->GetGameObject().GetComponent<SaveRenderTexture>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    camera->targetTexture = c.target ? target.get() : nullptr;
    platform::SetAppDataFolder(c.folder ? folder : fs::path());
    platform::LogCapture log;
    EXPECT_FALSE(tool->Save().has_value());
    EXPECT_TRUE(log.Contains("SaveRenderTexture"));
    EXPECT_FALSE(fs::exists(folder / "capture.png"));
  }
}

}  // namespace
}  // namespace HVTools
