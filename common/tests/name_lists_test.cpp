// A name is one of a list only as a whole text, from a braced list or a
// table alike; a number only as the same value, the list's numbers taken
// as the number's own type.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "common/name_lists.h"

namespace {

const char* const kPriorities[] = {"ATTR_VALUE_LOW", "ATTR_VALUE_HIGH"};

TEST(NameListsTest, ANameIsOneOfTheListOnlyAsAWholeText) {
  struct Case {
    const char* name;
    bool listed;
  };
  const Case cases[] = {
      {"ATTR_VALUE_LOW", true},     {"ATTR_VALUE_HIGH", true}, {"ATTR_VALUE_LO", false},
      {"ATTR_VALUE_LOWER", false},  {"attr_value_low", false}, {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.listed, Common::IsOneOf(c.name, {"ATTR_VALUE_LOW", "ATTR_VALUE_HIGH"})) << c.name;
    EXPECT_EQ(c.listed, Common::IsOneOf(c.name, kPriorities)) << c.name;
  }
  EXPECT_FALSE(Common::IsOneOf(std::string("ATTR_VALUE_LOW"), {}));
}

TEST(NameListsTest, ANumberIsOneOfTheListAsItsOwnType) {
  // The queue depths a controller takes: 0xFFFF stands for automatic.
  const std::uint16_t depth = 0xFFFF;
  EXPECT_TRUE(Common::IsOneOf(depth, {2, 4, 8, 16, 32, 0xFFFF}));
  EXPECT_FALSE(Common::IsOneOf(std::uint16_t{64}, {2, 4, 8, 16, 32, 0xFFFF}));
  // A byte compares as a byte, not as the text of a name.
  const std::uint8_t priority = 0x48;
  EXPECT_TRUE(Common::IsOneOf(priority, {0x00, 0x40, 0x48, 0x4C, 0x76}));
  EXPECT_FALSE(Common::IsOneOf(std::uint8_t{0x41}, {0x00, 0x40, 0x48, 0x4C, 0x76}));
}

}  // namespace
