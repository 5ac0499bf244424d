// The facade's value helpers: number texts, character tests, RAID
// capacities (no division by zero, no drive count below zero) and the
// current cache-ratio mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/facade/value_helpers.h"
#include "core/capability.h"
#include "core/tests/test_schema.h"

namespace {

// Number texts are read by their leading number, and a text without one counts as zero. The
// character tests pin down what empty input and the near misses give.
TEST(ValueHelpersTest, NumberTextsAndCharacterTests) {
  // The increment comes before the cut to a whole number: "-0.5" becomes 0.5 and then "0", where
  // cutting first would give "1". "x" counts as 0, and "1e40" stops at the largest 32-bit signed
  // value instead of overflowing.
  const std::vector<std::pair<std::string, std::string>> increments = {
      {"0", "1"}, {"2.7", "3"}, {"x", "1"}, {"  41abc", "42"}, {"-0.5", "0"}, {"1e40", "2147483647"}};
  for (const auto& [text, result] : increments) EXPECT_EQ(IncrementNumberString(text), result) << text;
  EXPECT_EQ(DecrementNumberString("0"), "-1");
  EXPECT_EQ(DecrementNumberString("3"), "2");
  EXPECT_EQ(DoubleToString(42.9), "42.900000");
  // The asterisk goes too, so a lone "*" leaves an empty text.
  EXPECT_EQ(TruncateAtAsterisk("5*"), "5");
  EXPECT_EQ(TruncateAtAsterisk("*"), "");
  EXPECT_EQ(TruncateAtAsterisk("12"), "12");
  // An empty text has no blank in it and is not "all blanks"; a tab does not count as a blank
  // either.
  EXPECT_FALSE(IsAllBlanks(""));
  EXPECT_TRUE(IsAllBlanks("   "));
  EXPECT_FALSE(IsAllBlanks(" a"));
  EXPECT_FALSE(IsAllBlanks("\t"));
  // The byte 0xE9 lies above 0x7F, and is negative where char is signed. The escape stands last
  // because a hex escape swallows any hex digits after it.
  EXPECT_TRUE(ContainsNonAsciiChar("caf\xE9"));
  EXPECT_FALSE(ContainsNonAsciiChar("cafe"));
  EXPECT_FALSE(ContainsNonAsciiChar(""));
}

TEST(ValueHelpersTest, RaidCapacityByLevel) {
  struct Case {
    const char* level;
    std::uint32_t drives;
    std::uint32_t groups;
    std::uint64_t capacity;  // in blocks; the caller's 99 where unchanged
  };
  const std::uint64_t s = 1000;
  // RAID 50 with 8 drives in 2 groups gives 8 / 2 - 1 = 3 drives' worth, RAID 60 gives 8 / 2 - 2 =
  // 2. The VOZ levels divide by three and drop the rest: 7 / 3 = 2. RAID 60 with 3 drives in 2
  // groups has 1 drive per group, and taking 2 from it must end at 0. RAID 4 is not handled and
  // leaves the capacity alone.
  const std::vector<Case> cases = {
      {"ATTR_VALUE_RAID_1", 3, 0, s},         {"ATTR_VALUE_RAID_10", 4, 0, 2 * s},
      {"ATTR_VALUE_RAID_5", 4, 0, 3 * s},     {"ATTR_VALUE_RAID_6", 4, 0, 2 * s},
      {"ATTR_VALUE_RAID_50", 8, 2, 3 * s},    {"ATTR_VALUE_RAID_60", 8, 2, 2 * s},
      {"ATTR_VALUE_RAID_0", 3, 0, 3 * s},     {"ATTR_VALUE_RAID_1VOZ", 6, 0, 2 * s},
      {"ATTR_VALUE_RAID_10VOZ", 7, 0, 2 * s}, {"ATTR_VALUE_RAID_4", 4, 0, 99},
      // No parity group: the caller's capacity stays, nothing divides by 0.
      {"ATTR_VALUE_RAID_50", 8, 0, 99},       {"ATTR_VALUE_RAID_60", 8, 0, 99},
      // Fewer drives than the level needs: no data drive, not a wrapped count.
      {"ATTR_VALUE_RAID_5", 0, 0, 0},         {"ATTR_VALUE_RAID_6", 1, 0, 0},
      {"ATTR_VALUE_RAID_60", 3, 2, 0},
  };
  for (const Case& c : cases) {
    // Starting from 99 tells a capacity left alone from one set to 0.
    std::uint64_t capacity = 99;
    const std::string text = ComputeRaidCapacity(c.level, capacity, s, c.drives, c.groups);
    EXPECT_EQ(capacity, c.capacity) << c.level << " " << c.drives;
    // The text is half the capacity in whole numbers, even where the capacity was not changed: 99
    // gives "49".
    EXPECT_EQ(text, std::to_string(c.capacity / 2)) << c.level << " " << c.drives;
  }
  std::uint64_t capacity = 0;
  // Both sizes need 64-bit arithmetic throughout: 2^32 / 2 is 2147483648, and 3 * 2^40 / 2 is
  // 1649267441664.
  EXPECT_EQ(ComputeRaidCapacity("ATTR_VALUE_RAID_0", capacity, std::uint64_t(1) << 32, 1, 0), "2147483648");
  EXPECT_EQ(ComputeRaidCapacity("ATTR_VALUE_RAID_0", capacity, std::uint64_t(1) << 40, 3, 0), "1649267441664");
}

TEST(ValueHelpersTest, CurrentCacheRatioIsMarkedInTheListing) {
  const std::string listing =
      "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write\n";
  // Each call takes a fresh controller and a fresh copy of the listing, so no mark or ratio
  // carries over. An empty ratio leaves the attribute unset.
  const auto marked = [&](const std::string& ratio) {
    Common::shared_ptr<Core::Device> controller(new TestSchema::Controller("1"));
    if (!ratio.empty()) controller->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_RATIO", ratio));
    std::string text = listing;
    MarkCurrentCacheRatio(text, controller);
    return text;
  };
  EXPECT_EQ(marked(""), listing);
  EXPECT_EQ(marked("ATTR_VALUE_CACHE_RATIO_0_100"),
            "\nAvailable options are:\n   0% read / 100% write (current value)\n   .\n   .\n   100% read / 0% write\n");
  EXPECT_EQ(marked("ATTR_VALUE_CACHE_RATIO_100_0"),
            "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write (current value)\n");
  // A ratio the listing lacks gets a line of its own between the two ends, followed by a second
  // pair of dots.
  EXPECT_EQ(marked("ATTR_VALUE_CACHE_RATIO_25_75"),
            "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   25% read / 75% write (current value)\n"
            "   .\n   .\n   100% read / 0% write\n");
  // A listing without the text looked for is left as it is (no mark at a
  // wrapped place); a value shorter than its cut does not end the tool.
  const std::string none = "\n   There are no options currently available.\n";
  for (const char* ratio : {"ATTR_VALUE_CACHE_RATIO_0_100", "ATTR_VALUE_CACHE_RATIO_100_0"}) {
    Common::shared_ptr<Core::Device> controller(new TestSchema::Controller("1"));
    controller->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_RATIO", ratio));
    std::string text = none;
    MarkCurrentCacheRatio(text, controller);
    EXPECT_EQ(text, none) << ratio;
  }
  EXPECT_NO_THROW(marked("X"));
  // A ratio between the listing's steps is the controller's all the same.
  EXPECT_EQ(marked("ATTR_VALUE_CACHE_RATIO_33_67"),
            "\nAvailable options are:\n   0% read / 100% write\n   .\n   .\n   33% read / 67% write (current value)\n"
            "   .\n   .\n   100% read / 0% write\n");
}

TEST(ValueHelpersTest, DriveInterfacesAndCapabilityValues) {
  Common::shared_ptr<Core::Device> a(new TestSchema::Controller("1"));
  Common::shared_ptr<Core::Device> b(new TestSchema::Controller("2"));
  EXPECT_FALSE(CheckSameDriveInterface(a, b));  // neither has one
  a->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
  // The values are compared whole: SAS is only the beginning of SAS_SSD, so they differ.
  b->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD"));
  EXPECT_FALSE(CheckSameDriveInterface(a, b));
  b->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"));
  EXPECT_TRUE(CheckSameDriveInterface(a, b));

  Common::shared_ptr<Core::Capability> capability(new Core::Capability());
  // The label sits on the child instances, not on the parent capability that is passed in.
  for (const char* value : {"alpha", "beta"}) {
    Common::shared_ptr<Core::Capability> instance(new Core::CapabilityInstance(value, false, false));
    instance->SetAttribute(Core::Attribute("ATTR_NAME_LABEL", value));
    capability->AddChild(instance);
  }
  // "beta" is the second child, so the search must go past the first. "bet" shows that a partial
  // value does not match, and a null capability gives false.
  EXPECT_TRUE(AnyCapabilityInstanceHasAttribute(capability, "ATTR_NAME_LABEL", "beta"));
  EXPECT_FALSE(AnyCapabilityInstanceHasAttribute(capability, "ATTR_NAME_LABEL", "bet"));
  EXPECT_FALSE(AnyCapabilityInstanceHasAttribute(Common::shared_ptr<Core::Capability>(), "ATTR_NAME_LABEL", "beta"));
}

}  // namespace
