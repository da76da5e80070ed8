/*
 * Feeds server replies as JSON text through ParseMeta and checks what collects in the static
 * jackpots map. Each Apply call is one reply, and later replies build on what earlier ones left.
 * The map outlives a test, so it is cleared before and after.
 */
#include "engine/ui/HVJackpotCredits.h"

#include <gtest/gtest.h>

#include "engine/network/HVMetaBlock.h"

namespace HVEngine::UI {
namespace {

void Apply(const char* meta) {
  Network::httpResponse<Network::httpGenericData> r;
  ASSERT_TRUE(platform::ParseJson(std::string(R"({"meta":)") + meta + "}", r));
  Network::HVMetaBlock::ParseMeta({}, "a/tick.php", r.meta, true, {});
}

TEST(HVJackpotCredits, MetaBlocksSetJackpotsByKeyAndNeverRemoveThem) {
  HVJackpotCredits::jackpots.clear();
  Apply(
      R"({"status":"ok","vip_jackpots":{"balance":"900"},"game_jackpots":{"a":{"balance":"1"},"b":{"balance":"2"}}})");
  // Sets b again with a new balance; a and vip_jackpots are absent here and must stay.
  Apply(R"({"status":"ok","game_jackpots":{"b":{"balance":"3","major":{"balance":"30"}}}})");
  Apply(R"({"status":"ok"})");
  // A reply whose status is error changes nothing, so a keeps 1.
  Apply(R"({"status":"error","game_jackpots":{"a":{"balance":"0"}}})");
  ASSERT_EQ(HVJackpotCredits::jackpots.size(), 3u);
  EXPECT_EQ(HVJackpotCredits::jackpots.get("vip_jackpots")->get("balance")->get<std::string>(), "900");
  EXPECT_EQ(HVJackpotCredits::jackpots.get("a")->get("balance")->get<std::string>(), "1");
  EXPECT_EQ(platform::DumpJson(platform::ToJson(*HVJackpotCredits::jackpots.get("b"))),
            R"({"balance":"3","major":{"balance":"30"}})");
  HVJackpotCredits::jackpots.clear();
}

}  // namespace
}  // namespace HVEngine::UI
