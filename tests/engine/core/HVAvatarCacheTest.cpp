/*
 * Runs a table of adds through the static avatar cache and then reads it back. A taken key keeps
 * its first texture, a missing key or null texture adds nothing, and an empty key is stored too.
 * The cache outlives a test, so it is cleared at both ends.
 */
#include "engine/core/HVAvatarCache.h"

#include <gtest/gtest.h>

#include <memory>

namespace HVEngine {
namespace {

TEST(AvatarCacheTest, TheFirstTextureOfAKeyStays) {
  HVAvatarCache::Cache().clear();
  platform::Texture first("a", 64, 64), second("b", 64, 64);
  struct Case {
    std::optional<std::string> key;
    platform::Texture* texture;
    std::size_t size;  // after the add
  } cases[] = {
      {"100", &first, 1}, {"100", &second, 1}, {std::nullopt, &first, 1}, {"200", nullptr, 1}, {"", &second, 2},
  };
  for (const auto& c : cases) HVAvatarCache::Add(c.key, c.texture);
  EXPECT_EQ(HVAvatarCache::Cache().size(), 2u);
  EXPECT_EQ(HVAvatarCache::GetAvatar("100"), &first);
  EXPECT_EQ(HVAvatarCache::GetAvatar(""), &second);
  EXPECT_FALSE(HVAvatarCache::Contains("200"));
  EXPECT_EQ(HVAvatarCache::GetAvatar("200"), nullptr);
  {
    // The owner dies at the end of this block, before the lookups.
    auto gone = std::make_unique<platform::Texture>("c", 8, 8);
    HVAvatarCache::Add("300", gone.get());
  }
  EXPECT_TRUE(HVAvatarCache::Contains("300"));
  EXPECT_EQ(HVAvatarCache::GetAvatar("300"), nullptr);  // destroyed: reads as none, never dangles
  HVAvatarCache::Cache().clear();
}

}  // namespace
}  // namespace HVEngine
