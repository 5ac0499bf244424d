// The presenter's display tables and the value and name texts of the
// report: table texts first, structure and member titles, hexadecimal
// values and their compact zero form, texts cut at a control byte, and the
// word builders.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/tests/fresh_process.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/display_table_rows.h"
#include "report/presenter/value_words.h"

namespace {

using VLKSDL_PRIVATE::CYRNPresenter;

std::string Zeros(int count, const std::string& element) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + element;
  return text;
}

// The sizes the tables have once filled: one entry per row.
std::size_t NameRows() { return VLKSDL_PRIVATE::DisplayNameRows().size(); }
std::size_t ValueRows() { return VLKSDL_PRIVATE::DisplayValueRows().size(); }

// A value is looked up by its attribute name and the value together: the
// same value reads otherwise under another name, a value or name the rows
// do not hold is shown as it is, and an empty value stays empty.
TEST(PresenterTablesTest, AValueIsReadByItsNameAndValue) {
  struct Case {
    const char* name;
    const char* value;
    const char* shown;
  };
  const Case cases[] = {
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "Critical"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS Solid State"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "SAS SSD"},
      {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "Min Power"},
      // A value the rows do not hold, under a name they do.
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_UNHEARD_OF", "ATTR_VALUE_STATUS_UNHEARD_OF"},
      {"ATTR_NAME_STATUS", "attr_value_status_critical", "attr_value_status_critical"},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL ", "ATTR_VALUE_STATUS_CRITICAL "},
      // A value of the rows under a name they do not give it.
      {"ATTR_NAME_SERIAL", "ATTR_VALUE_STATUS_CRITICAL", "ATTR_VALUE_STATUS_CRITICAL"},
      {"Future Power Mode", "ATTR_VALUE_POWER_MODE_LOW", "ATTR_VALUE_POWER_MODE_LOW"},
      {"", "ATTR_VALUE_STATUS_CRITICAL", "ATTR_VALUE_STATUS_CRITICAL"},
      // The empty value.
      {"ATTR_NAME_STATUS", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shown, CYRNPresenter::FormatValue(c.name, c.value, "")) << "\"" << c.name << "\" \"" << c.value << "\"";
  }
}

// In a fresh process: any other test that shows a value fills the tables.
TEST(PresenterTablesTest, FilledOnFirstUseWithEveryRow) {
  qmvlk_test::InFreshProcess([] {
    ASSERT_TRUE(CYRNPresenter::sm_displayValues.empty());
    ASSERT_TRUE(CYRNPresenter::sm_displayNames.empty());
    EXPECT_EQ("accessID", CYRNPresenter::GetDisplayName("ATTR_NAME_ACCESS_ID"));
    // One entry per row: no two rows share a key, and a second fill changes
    // nothing.
    EXPECT_EQ(NameRows(), CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(ValueRows(), CYRNPresenter::sm_displayValues.size());
    CYRNPresenter::InitDisplayTables();
    EXPECT_EQ(NameRows(), CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(ValueRows(), CYRNPresenter::sm_displayValues.size());
  });
}

// Every row's value is shown as the row's text, the row of the longest key
// too: long values are not looked up at all, so a bound one short would
// lose that row.
TEST(PresenterTablesTest, EveryValueRowIsShownAsItsText) {
  for (const auto& row : VLKSDL_PRIVATE::DisplayValueRows())
    EXPECT_EQ(row.text, CYRNPresenter::FormatValue(row.first, row.value, "")) << row.first << row.value;
}

TEST(PresenterTablesTest, EveryNameRowIsShownAsItsReportName) {
  for (const auto& row : VLKSDL_PRIVATE::DisplayNameRows())
    EXPECT_EQ(row.reportName, CYRNPresenter::GetDisplayName(row.attribute)) << row.attribute;
}

TEST(PresenterTablesTest, DisplayNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"ATTR_NAME_OFFSET", "ATTR_NAME_OFFSET"},  // no row: unchanged
      {"ATTR_NAME_ERROR", "MetaProperty"},
      {"ATTR_NAME_MEMBER", "MetaProperty"},
      {"ATTR_NAME_STRUCTURE", "MetaStructure"},
      {"ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", "MetaStructure"},
      {"ATTR_NAME_MEMBER_STRUCTURE", "MetaPropertyStructure"},
      {"ATTR_NAME_NAME", "id"},
      {"attr_name_name", "attr_name_name"},  // case-sensitive
      {"ATTR_NAME_WWN_PORT", "wwnPort"},
      {"ATTR_NAME_DIAGNOSTIC_DATA", "Device"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, CYRNPresenter::GetDisplayName(c.first)) << c.first;
  // A miss inserts nothing.
  EXPECT_EQ(NameRows(), CYRNPresenter::sm_displayNames.size());
}

// In a fresh process: the walk and the record worker may look up first at
// the same time; each waits for the one fill and sees every row.
TEST(PresenterTablesTest, ThreadsLookingUpFirstAllSeeTheWholeTables) {
  qmvlk_test::InFreshProcess([] {
    constexpr int kThreads = 8;
    std::vector<std::string> names(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&names, i] { names[i] = CYRNPresenter::GetDisplayName("ATTR_NAME_ACCESS_ID"); });
    for (std::thread& thread : threads) thread.join();
    for (const std::string& name : names) EXPECT_EQ("accessID", name);
    EXPECT_EQ(NameRows(), CYRNPresenter::sm_displayNames.size());
    EXPECT_EQ(ValueRows(), CYRNPresenter::sm_displayValues.size());
  });
}

struct ValueCase {
  const char* name;
  std::string value;
  const char* context;
  std::string shown;
};

TEST(PresenterFormatValueTest, Table) {
  const ValueCase cases[] = {
      // One sample of every table group.
      {"ATTR_NAME_CACHE_DISABLE_CODE", "ATTR_VALUE_CACHE_DISABLE_CODE_TEMPORARY_DISABLE_LOW_RESOURCES", "",
       "Cache is temporarily disabled due to low resources"},
      {"ATTR_NAME_CONTROLLER_FLAG", "ATTR_VALUE_CONTROLLER_FLAG_MMR_CONTROLLER", "",
       "Controller is operating in minimum-memory mode"},
      {"ATTR_NAME_DEVICE_FLAG", "ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED", "", "QAS Is Enabled"},
      {"ATTR_NAME_EXPAND_DISABLE_CODE", "ATTR_VALUE_EXPAND_DISABLE_CODE_WCXC_FATAL_CACHE_BITS", "",
       "WCXC fatal cache bits"},
      {"ATTR_NAME_LAST_FAILURE_REASON", "ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS", "", "Error Saving RIS"},
      {"ATTR_NAME_META_VALUE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS Solid State"},
      {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "SAS SSD"},
      {"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_INTERFACE_SAS_SSD", "", "ATTR_VALUE_INTERFACE_SAS_SSD"},
      {"ATTR_NAME_NVRAM_LOAD_STATUS", "ATTR_VALUE_NVRAM_LOAD_STATUS_NVRAM_FAILURE", "", "NVRAM Failure"},
      {"ATTR_NAME_STAMPED", "ATTR_VALUE_STAMPED_NO", "", "Not Stamped For Monitoring"},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "", "Critical"},
      {"ATTR_NAME_SWAPPED_CABLE_FLAG", "ATTR_VALUE_SWAPPED_CABLE_FLAG_CABLES_INTERCHANGED", "",
       "Cables appear to be interchanged"},
      {"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "", "PhysicalDrive4Kn"},
      {"ATTR_NAME_VARIATION", "ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED", "", "Cached Values"},
      {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA", "", "Generic or chipset Host Bus Adapter"},
      {"Pending Power Mode", "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "", "Balanced"},
      {"Current Power Mode", "ATTR_VALUE_POWER_MODE_PERFORMANT", "", "Max Performance"},
      // Structure and member names.
      {"ATTR_NAME_NAME", "TESSIK_LOCAL_NVRAM", "ATTR_NAME_STRUCTURE", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "PELLOR_LOCAL_NVRAM", "ATTR_NAME_STRUCTURE", "Controller NVRAM"},
      {"ATTR_NAME_NAME", "bPPCtoPCI", "", "PPC to PCI"},
      {"ATTR_NAME_NAME", "internalPortInfo", "", "Internal Port Info"},
      {"ATTR_NAME_NAME", "IDENTIFY_LOGICAL_DRIVE", "ATTR_NAME_STRUCTURE", "Logical Drive Identification"},
      {"ATTR_NAME_NAME", "IDENTIFY_CONTROLLER", "ATTR_NAME_STRUCTURE", "Identify Controller"},
      {"ATTR_NAME_NAME", "dwTotalBlocks", "ATTR_NAME_MEMBER", "Total Blocks"},
      {"ATTR_NAME_NAME", "qwBIGTotalBlockCount", "", "Big Total Block Count"},
      {"ATTR_NAME_NAME", "X", "ATTR_NAME_STRUCTURE", "X"},
      {"ATTR_NAME_NAME", "lower_case_words", "", "Lower Case Words"},
      {"ATTR_NAME_NAME", "0x1F", "", "F"},
      // Hexadecimal values.
      {"ATTR_NAME_VALUE", "0xABCD", "", "0xabcd"},
      {"ATTR_NAME_VALUE", "0x", "", "0x"},
      {"ATTR_NAME_VALUE", Zeros(16, "0x00"), "", "All Zeroes (16 x [0x00])"},
      {"ATTR_NAME_VALUE", Zeros(8, "0x00"), "", Zeros(8, "0x00")},
      {"ATTR_NAME_VALUE", Zeros(10, "0x0000"), "", "All Zeroes (10 x [0x0000])"},
      {"ATTR_NAME_VALUE", Zeros(10, "0x0001"), "", Zeros(10, "0x0001")},
      {"ATTR_NAME_VALUE", Zeros(15, "0x00") + " 0x01", "", Zeros(15, "0x00") + " 0x01"},
      {"ATTR_NAME_VALUE", Zeros(16, "0xAB"), "", Zeros(16, "0xab")},
      // No list: an element without digits ("0x0x...") or a separator that
      // is not one blank is shown as the text, lower-cased.
      {"ATTR_NAME_VALUE", "0x" + Zeros(20, "0x00"), "", "0x" + Zeros(20, "0x00")},
      {"ATTR_NAME_VALUE", "0x0" + Zeros(20, "0x00"), "", "0x0" + Zeros(20, "0x00")},
      {"ATTR_NAME_VALUE", "0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x", "",
       "0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x0x"},
      {"ATTR_NAME_VALUE", "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00", "",
       "0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00"},
      {"ATTR_NAME_VALUE", "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00z", "",
       "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00z"},
      {"ATTR_NAME_VALUE", "0x00 0x00 0x00 0x00 1x00 0x00 0x00 0x00 0x00 0x00", "",
       "0x00 0x00 0x00 0x00 1x00 0x00 0x00 0x00 0x00 0x00"},
      {"ATTR_NAME_VALUE", "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x0", "",
       "0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x00 0x0"},
      // Texts cut at their first byte that is not printable.
      {"ATTR_NAME_SERIAL", std::string("AB\0CD", 5), "", "AB"},
      {"ATTR_NAME_SERIAL", "\tAB", "", ""},
      {"ATTR_NAME_SERIAL",
       "AB\x7F"
       "CD",
       "", "AB"},
      {"ATTR_NAME_SERIAL", "AB\xC3\xA9", "", "AB"},
      {"ATTR_NAME_SERIAL", "", "", ""},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(c.shown, CYRNPresenter::FormatValue(c.name, c.value, c.context)) << c.name << " " << c.value;
  }
  // Lookups insert nothing.
  EXPECT_EQ(ValueRows(), CYRNPresenter::sm_displayValues.size());
}

TEST(PresenterWordsTest, SplitCamelCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"TotalBlocks", "Total Blocks"},
      {"RISSize", "RIS Size"},
      {"DaughterboardSizeInMB", "Daughterboard Size In MB"},
      {"XBoardHostI2CAutorev", "X Board Host I2C Autorev"},
      {"Fw2Version", "Fw 2 Version"},
      {"A", "A"},
      {"", ""},
      {"ab", "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.second, VLKSDL_PRIVATE::SplitCamelCase(c.first)) << c.first;
}

TEST(PresenterWordsTest, IdentifiersAndPrefixes) {
  using VLKSDL_PRIVATE::IdentifierToWords;
  using VLKSDL_PRIVATE::StripValueNamePrefix;
  EXPECT_EQ("Temporarily Disabled", IdentifierToWords("TEMPORARILY__DISABLED", " "));
  EXPECT_EQ("Ok", IdentifierToWords("_OK", " "));
  EXPECT_EQ("", IdentifierToWords("", " "));
  EXPECT_EQ("", IdentifierToWords("___", " "));
  EXPECT_EQ("Cvx4i0showcs", IdentifierToWords("CVX4I0SHOWCS", " "));
  EXPECT_EQ("A-B", IdentifierToWords("a_b", "-"));
  EXPECT_EQ("_OK", StripValueNamePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"));
  EXPECT_EQ("ATTR_VALUE_STATUS", StripValueNamePrefix("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS"));
  EXPECT_EQ("12345678901234567890", StripValueNamePrefix("ATTR_NAME_SERIAL", "12345678901234567890"));
  EXPECT_EQ("SERIAL", VLKSDL_PRIVATE::StripAttributeNamePrefix("ATTR_NAME_SERIAL"));
  EXPECT_EQ("OTHER", VLKSDL_PRIVATE::StripAttributeNamePrefix("OTHER"));
}

TEST(PresenterWordsTest, AttributeDisplayName) {
  const Core::AttributeValue named = Core::AttributeValue::Of(
      Common::pair<std::string, Core::AttributeValue>("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "X"));
  EXPECT_EQ("Controller Serial Number", VLKSDL_PRIVATE::GetAttributeDisplayName(named));
  EXPECT_EQ("", VLKSDL_PRIVATE::GetAttributeDisplayName(Core::AttributeValue("ATTR_NAME_CONTROLLER_SERIAL_NUMBER")));
}

}  // namespace
