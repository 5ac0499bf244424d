/*
 * Checks how a raw attribute value turns into the text shown to a user, with one table of inputs
 * and exact outputs run through FormatAttributeValue. The attribute name picks the rule, and for
 * block counts the device type can change the unit, rounding or spacing.
 */
#include "cli/strings/attribute_value_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AttributeValueFormatTest, RulesByAttributeName) {
  const std::string kArray = "ATTR_VALUE_TYPE_ARRAY";
  const std::string kDrive = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
  const std::string kLogicalDrive = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
  struct Case {
    const char* name;
    const char* value;
    // Empty in rows that pass no device type; the free, total and usable block rows set it, since
    // the same count reads differently per device.
    std::string type;
    // Compared exactly, spacing included: an array's free space has two spaces before MB, a
    // logical drive's has one.
    const char* expected;
  };
  // Block counts are in 512-byte units, so 2048 make one MB. 31744 blocks are 15.5 MB and print as
  // 16, yet 30719, just under 15 MB, prints as 0, so the minimum applies before rounding.
  // 286749488 blocks are 146.8 decimal GB, cut to 146 as nominal capacity, but 136.7 in binary GB
  // as usable space.
  const Case kCases[] = {
      {"ATTR_NAME_MNP_DELAY", "0", "", "Disabled"},
      {"ATTR_NAME_MNP_DELAY", "30", "", "30  min"},
      // An array's free space in whole MB, none below 15 MB.
      {"ATTR_NAME_FREE_BLOCKS", "30719", kArray, "0  MB"},
      {"ATTR_NAME_FREE_BLOCKS", "30720", kArray, "15  MB"},
      {"ATTR_NAME_FREE_BLOCKS", "31744", kArray, "16  MB"},
      {"ATTR_NAME_FREE_BLOCKS", "2097152", kArray, "1024  MB"},
      {"ATTR_NAME_FREE_BLOCKS", "junk", kArray, "0  MB"},
      // Free space past 2^31 MB keeps its digits.
      {"ATTR_NAME_FREE_BLOCKS", "18446744073709551615", kArray, "9007199254740992  MB"},
      {"ATTR_NAME_FREE_BLOCKS", "30719", kLogicalDrive, "0 MB"},
      {"ATTR_NAME_FREE_BLOCKS", "2097152", kLogicalDrive, "1024 MB"},
      // A drive's total size is its nominal capacity; other devices print it as it is.
      {"ATTR_NAME_TOTAL_BLOCKS", "286749488", kDrive, "146 GB"},
      {"ATTR_NAME_TOTAL_BLOCKS", "286749488", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "146 GB"},
      {"ATTR_NAME_TOTAL_BLOCKS", "286749488", "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", "146 GB"},
      {"ATTR_NAME_TOTAL_BLOCKS", "286749488", kLogicalDrive, "286749488"},
      {"ATTR_NAME_USEABLE_BLOCKS", "286749488", kLogicalDrive, "136.7 GB"},
      {"ATTR_NAME_STRIPE_SIZE", "512", kLogicalDrive, "256 KB"},
      {"ATTR_NAME_CACHE_SIZE_TOTAL", "2097152", "", "1024 MB"},
      {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "4194305", "", "2.0 GB"},
      // One-based numbers, 32-bit and unsigned.
      {"ATTR_NAME_DRIVE_NUMBER", "0", "", "1"},
      {"ATTR_NAME_BUS", "7", "", "8"},
      {"ATTR_NAME_HBA_PORT", "-1", "", "0"},
      {"ATTR_NAME_PARITY_GROUP_NUMBER", "4294967295", "", "0"},
      {"ATTR_NAME_PARITY_GROUP_NUMBER", "4294967296", "", "1"},
      {"ATTR_NAME_DRIVE_NUMBER", " +41x", "", "42"},
      {"ATTR_NAME_MIRROR_GROUP_NUMBER", "x", "", "1"},
      {"ATTR_NAME_SECTORS", "32", "", "32"},
      // Percentages.
      {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "99.6", "", "100%"},
      {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "45", "", "45%"},
      {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.3", "", "12.30%"},
      {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "0.045", "", "0.05%"},
      {"ATTR_NAME_READ_CACHE_HIT_RATE", "37.5", "", "38%"},
      // Every other value reads as its display text, or as itself.
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA", "", ""},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK", kArray, "OK"},
      {"ATTR_NAME_SERIAL_NUMBER", "PDNLH0BRH9Z1", kDrive, "PDNLH0BRH9Z1"},
  };
  for (const Case& c : kCases) {
    // A mismatch doesn't stop the loop, so one run reports each failing row. The message omits the
    // type; tell rows with equal name and value apart by the expected text.
    EXPECT_EQ(FormatAttributeValue(c.name, c.value, c.type), c.expected) << c.name << " = " << c.value;
  }
}

}  // namespace
