// The display values and the size text as tables of inputs and the texts
// the client receives; the label switch on the root device of a started
// application layer.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/display_format.h"
#include "sal/views/size_text.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

using namespace VLKSAL_PRIVATE;

TEST(DisplayFormat, SizesInAUnitAreTruncatedNeverRoundedUp) {
  struct Case {
    long double blocks;
    const char* unit;
    const char* expected;
  };
  const Case cases[] = {
      {3145728, "STR_GIB", "1.5"},          {3145727, "STR_GIB", "1.4"},
      {2097152, "STR_GB", "1.0"},           {3000, "STR_MIB", "1"},
      {4096, "STR_KIB", ""},                {2097151, "STR_MIB_PERCENT", "1023"},
      {2147483648.0L * 3, "STR_TIB", "3.0"}, {2147483647, "STR_TB", "0.9"},
      {0, "STR_GIB_PERCENT", "0.0"},        {5, "STR_UNKNOWN", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FormatSizeWithUnit(c.blocks, c.unit)) << c.unit << " " << static_cast<double>(c.blocks);
  }
}

TEST(DisplayFormat, UnitIsChosenAboveEachPowerOfTwo) {
  struct Case {
    long double blocks;
    bool percent;
    const char* expected;
  };
  const Case cases[] = {
      {2097152, false, "STR_MIB"},         {2097153, true, "STR_GIB_PERCENT"}, {2147483648.0L, false, "STR_GIB"},
      {2147483649.0L, false, "STR_TIB"},   {0, true, "STR_MIB_PERCENT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, SelectBinarySizeUnit(c.blocks, c.percent)) << static_cast<double>(c.blocks);
  }
  // A size with its chosen unit: exactly one GiB is shown in MiB.
  EXPECT_EQ("1024", FormatSizeWithUnit(2097152, SelectBinarySizeUnit(2097152, false)));
}

TEST(DisplayFormat, PercentagesAreTruncatedToTheirDecimals) {
  struct Case {
    const char* text;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {"99.999", 2, "99.99%"}, {"12.5", 0, "12%"}, {"", 0, "0%"},       {"abc", 2, "0.00%"},
      {"40", 2, "40.00%"},     {"7.25x", 1, "7.2%"}, {"3.5", -2, "3%"}, {"1.25", 9, "1.250000%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatPercent(c.text, c.decimals)) << c.text << " " << c.decimals;
}

TEST(DisplayFormat, NominalCapacityKnownDrivesAndDecimalGigabytes) {
  struct Case {
    const char* blocks;
    const char* expected;
  };
  const Case cases[] = {
      {"8386000", "STR_GB|4.3"},    {"644700", "STR_MB|330"},     {"636508", "STR_MB|330"},
      {"1091000", "STR_MB|550"},    {"2042808", "STR_GB|1.05"},   {"4110000", "STR_GB|2.1"},
      {"17765332", "STR_GB|9.1"},   {"143374000", "STR_GB|73.4"}, {"0", "STR_GB|0.0"},
      {"70312500", "STR_GB|36.0"},  {"junk", "STR_GB|0.0"},       {"8386001", "STR_GB|4.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatNominalCapacity(c.blocks)) << c.blocks;
}

TEST(DisplayFormat, AttributeValuesByName) {
  struct Case {
    const char* name;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"ATTR_NAME_ARRAY_NUMBER", "0", "A"},
      {"ATTR_NAME_ARRAY_NUMBER", "25", "Z"},
      {"ATTR_NAME_ARRAY_NUMBER", "26", "a"},
      {"ATTR_NAME_ARRAY_NUMBER", "51", "z"},
      {"ATTR_NAME_ARRAY_NUMBER", "x", "A"},
      {"ATTR_NAME_DRIVE_NUMBER", "0", "1"},
      {"ATTR_NAME_DRIVE_NUMBER", "2147483647", "-2147483648"},  // 32-bit "%d" wraps
      {"ATTR_NAME_SCSI_BUS", "3", "4"},
      {"ATTR_NAME_BUS", "", "1"},
      {"ATTR_NAME_TOTAL_BLOCKS", "143374000", "STR_GB|73.4"},
      {"ATTR_NAME_STRIPE_SIZE", "512", "STR_KIB|256"},
      {"ATTR_NAME_CACHE_SIZE_READ", "1048576", "STR_MIB|512"},
      {"ATTR_NAME_USEABLE_BLOCKS", "4095", "STR_MIB|1"},
      {"ATTR_NAME_FREE_BLOCKS", "-1", "STR_MIB|9007199254740991"},
      {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "55.9", "55%"},
      {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "12.345", "12.34%"},
      {"ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE", "", "0.00%"},
      {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "undefined)", ""},
      {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "40", "40.00%"},
      {"ATTR_NAME_BOX_NAME", "0012", "0012"},
      {"ATTR_NAME_SECTORS", "32", "32"},
      {"ATTR_NAME_SERIAL_NUMBER", "X1", "X1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, FormatAttributeValue(c.name, c.value)) << c.name << " " << c.value;
  }
}

TEST(SizeText, BandsAndTheirEdges) {
  struct Case {
    std::uint64_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0 MiB (0 MB)"},
      {1073741823ULL, "1023 MiB (1073 MB)"},
      {1073741824ULL, "1.00 GiB (1.07 GB)"},
      {1207959552ULL, "1.13 GiB (1.21 GB)"},
      {1000000000000ULL, "931.32 GiB (1000.00 GB)"},
      {1099511627775ULL, "1024.00 GiB (1099.51 GB)"},
      {1099511627776ULL, "1.00 TiB (1.10 TB)"},
      {1649267441664ULL, "1.50 TiB (1.65 TB)"},
      {18446744073709551615ULL, "16777216.00 TiB (18446744.07 TB)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FormatSizeMiBAndMB(c.bytes, true)) << c.bytes;
  EXPECT_EQ("0 MiB", FormatSizeMiBAndMB(0, false));
  EXPECT_EQ("1.50 TiB", FormatSizeMiBAndMB(1649267441664ULL, false));
}

// The label switch and the usable size read from devices of a started
// application layer.
class DisplayFormatOnTreeTest : public ViewsTopologyTest {
 protected:
  DisplayFormatOnTreeTest() : ViewsTopologyTest("views-lab.json") {}
};

TEST_F(DisplayFormatOnTreeTest, LabelsTurnReadableOnlyWithTheMockUpSwitch) {
  const Handle root = Manager().GetRootDevice();
  ASSERT_TRUE(root);
  EXPECT_EQ("ATTR_NAME_BUS", GetDisplayLabel("ATTR_NAME_BUS"));
  root->SetAttribute(Core::Attribute("GUI_NAME_MOCKUP_DATA", "GUI_VALUE_FALSE"));
  EXPECT_EQ("ATTR_NAME_BUS", GetDisplayLabel("ATTR_NAME_BUS"));
  root->SetAttribute(Core::Attribute("GUI_NAME_MOCKUP_DATA", "GUI_VALUE_TRUE"));
  EXPECT_EQ("ATTR NAME BUS", GetDisplayLabel("ATTR_NAME_BUS"));
}

TEST_F(DisplayFormatOnTreeTest, UsableSizeIsBlocksTimesBlockSize) {
  Common::shared_ptr<Core::Device> device(new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ld"));
  EXPECT_EQ("0 MiB (0 MB)", GetUsableSizeText(device, true));
  device->SetAttribute(Core::Attribute("ATTR_NAME_USEABLE_BLOCKS", "2097152"));
  EXPECT_EQ("0 MiB (0 MB)", GetUsableSizeText(device, true));  // no block size: no default
  device->SetAttribute(Core::Attribute("ATTR_NAME_BLOCK_SIZE", "512"));
  EXPECT_EQ("1.00 GiB (1.07 GB)", GetUsableSizeText(device, true));
  EXPECT_EQ("1.00 GiB", GetUsableSizeText(device, false));
}

}  // namespace
