// The text form of report elements: label and value lines, structure
// titles, member tables and device error tables, as the reader and the
// report scanner meet them.

#include <gtest/gtest.h>

#include <string>

#include "common/debug_log.h"
#include "report/tests/sample/sample_report_tree.h"
#include "report/writers/text_report_writer.h"

namespace {

using qmvlk_report_test::Add;
using qmvlk_report_test::AddRow;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Builds small property trees, renders them into a memory buffer with the full writer or the
// wear-gauge writer, and compares the text down to blanks and line ends. The full writer goes from
// a device into its sections, member tables, error lists and nested devices; the wear-gauge writer
// keeps certain structures and leaves error lists out. The trees hang below a report root because
// titles are gathered from the ancestors. Tests of skipped elements also attach a buffer to the
// shared debug log and detach it before reading it.
std::string Text(const PropertyPtr& property, uint32_t depth) {
  Common::OutputStreamToBuffer out;
  VLKSDL_PRIVATE::WriteYRNTextProperty(out, property, depth);
  return out.getBuffer();
}

std::string WearGaugeText(const PropertyPtr& property, uint32_t depth) {
  Common::OutputStreamToBuffer out;
  VLKSDL_PRIVATE::WriteWearGaugeTextProperty(out, property, depth);
  return out.getBuffer();
}

// Expected lines spell their padding as B(40 - indent - label length), with an indent of 3 blanks
// per depth: "Mode" at depth 2 takes B(30).
std::string B(size_t n) { return std::string(n, ' '); }

TEST(TextReportWriterTest, MembersStartTheirValueAtColumn40OrOneBlankAfterALongLabel) {
  struct Case {
    uint32_t depth;
    std::string id;
    const char* value;
    const char* metaValue;
    std::string line;
  };
  // Lengths 36 and 37 sit on either side of the limit at depth 1: 3 + 36 + 1 blank puts the value
  // at column 40, while 3 + 37 already fills the column and the value moves to 41. Add sets value
  // and metaValue even when they are empty, so these cases also show that an empty attribute reads
  // like an absent one.
  const Case cases[] = {
      {0, "Time Generated", "10:42", "", "Time Generated" + B(26) + "10:42\r\n"},
      {1, std::string(36, 'i'), "1", "", B(3) + std::string(36, 'i') + " 1\r\n"},
      {1, std::string(37, 'i'), "1", "", B(3) + std::string(37, 'i') + " 1\r\n"},
      {2, "Mode", "5", "Enabled", B(6) + "Mode" + B(30) + "Enabled (5)\r\n"},
      {1, "Missing", "", "Enabled", B(3) + "Missing" + B(30) + "empty\r\n"},
  };
  for (const Case& c : cases) {
    const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
    const PropertyPtr member = Add(root, "MetaProperty", {{"id", c.id}, {"value", c.value}, {"metaValue", c.metaValue}});
    EXPECT_EQ(Text(member, c.depth), c.line) << c.id;
  }
}

TEST(TextReportWriterTest, ADeviceWritesItsSectionsTitledWithItsName) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"marketingName", "Corvex RX-1"}});
  const PropertyPtr section = Add(device, "MetaStructure", {{"id", "Cache"}});
  Add(section, "MetaProperty", {{"id", "Cache Size"}, {"value", "512"}});
  // A nested device lengthens the title but not the indent: its members still start after 3
  // blanks, like those of the outer device.
  const PropertyPtr nested = Add(device, "Device", {{"marketingName", "Drive 2"}});
  const PropertyPtr info = Add(nested, "MetaStructure", {{"id", "Info"}, {"variation", "B"}});
  Add(info, "MetaProperty", {{"id", "Model"}, {"value", "DX"}});
  EXPECT_EQ(Text(device, 0),
            "\r\nCorvex RX-1 : Cache\r\n\r\n" + B(3) + "Cache Size" + B(27) + "512\r\n"
            "\r\nCorvex RX-1 : Drive 2 : Info (B)\r\n\r\n" + B(3) + "Model" + B(32) + "DX\r\n");
}

TEST(TextReportWriterTest, MemberTablesLineUpTheirColumnsAtTheValueColumn) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr map = Add(root, "MetaPropertyStructure", {{"id", "Drive Map"}});
  AddRow(map, {{"Bay", "1"}, {"Port", "1I"}});
  // Box first appears in the second row. Columns keep the order in which their ids are first met,
  // so it comes after Port, and the first row gets 4 blanks in its place: 3 for the width and 1
  // for the separator.
  AddRow(map, {{"Bay", "2"}, {"Port", "1I"}, {"Box", "3"}});
  // Without a value the column headings share the label's line. Each column is as wide as its
  // heading or longest cell, whichever is longer, plus one blank, also after the last column; an
  // empty line closes the table.
  EXPECT_EQ(Text(map, 1), B(3) + "Drive Map" + B(28) + "Bay Port Box \r\n" +
                              B(40) + "--- ---- --- \r\n" +
                              B(40) + "1   1I   " + B(4) + "\r\n" +
                              B(40) + "2   1I   3   \r\n" +
                              "\r\n");

  // With a value the label's line holds the value text, and the headings move to a line of their
  // own at column 40.
  const PropertyPtr valued = Add(root, "MetaPropertyStructure", {{"id", "Ports"}, {"value", "2"}, {"metaValue", "Two"}});
  AddRow(valued, {{"P", "1E"}, {"Mode", "a long mode"}});
  AddRow(valued, {{"P", "2I"}, {"P", "3I"}});  // the later cell of an id replaces the earlier one
  EXPECT_EQ(Text(valued, 0), "Ports" + B(35) + "Two (2)\r\n" + B(40) + "P  Mode        \r\n" +
                                 B(40) + "-- ----------- \r\n" +
                                 B(40) + "1E a long mode \r\n" +
                                 B(40) + "3I " + B(12) + "\r\n" + "\r\n");
}

TEST(TextReportWriterTest, MemberTablesWithoutRowsWriteOnlyTheirLabel) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr bare = Add(root, "MetaPropertyStructure", {{"id", "Map"}});
  EXPECT_EQ(Text(bare, 1), B(3) + "Map" + B(34) + "\r\n");
  const PropertyPtr valued = Add(root, "MetaPropertyStructure", {{"id", "Map"}, {"value", "0"}});
  // The value pushes the headings to the next line, and with no columns only its 40 blanks remain.
  // Neither a rule nor a closing empty line follows.
  EXPECT_EQ(Text(valued, 1), B(3) + "Map" + B(34) + "0\r\n" + B(40) + "\r\n");
}

TEST(TextReportWriterTest, ErrorTablesSizeTheirColumnsToTheLongestTexts) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"marketingName", "Controller A"}});
  const PropertyPtr errors = Add(device, "Errors", {});
  Add(errors, "Message", {{"marketingName", "Controller A"}, {"severity", "Warning"}, {"message", "Cache disabled"}});
  // The depth of 3 has no effect: title and table start at column 0. The device column is 12 wide
  // for "Controller A", so its heading takes 7 blanks, 6 to fill and 1 to separate. The message
  // ends its row without padding.
  EXPECT_EQ(Text(errors, 3), "\r\nController A : Device Error Report\r\n\r\n"
                             "Device" + B(7) + "Severity" + B(1) + "Error" + B(10) + "\r\n" +
                             std::string(12, '-') + " " + std::string(8, '-') + " " + std::string(14, '-') + " \r\n" +
                             "Controller A Warning  Cache disabled\r\n\r\n");

  // Texts shorter than the headings leave the columns at the heading widths 6, 8 and 5.
  const PropertyPtr shortNames = Add(device, "Errors", {});
  Add(shortNames, "Message", {{"marketingName", "C"}, {"severity", "Info"}, {"message", "m"}});
  EXPECT_EQ(Text(shortNames, 0), "\r\nController A : Device Error Report\r\n\r\n"
                                 "Device Severity Error \r\n------ -------- ----- \r\nC      Info     m\r\n\r\n");

  // A list without messages writes nothing, not even its title.
  const PropertyPtr none = Add(device, "Errors", {});
  EXPECT_EQ(Text(none, 0), "");
}

TEST(TextReportWriterTest, AnUnknownElementWritesNothingAndIsLogged) {
  // The test shares ownership of the buffer, so the logged text can still be read after the log
  // has let go of its streams.
  const Common::shared_ptr<Common::OutputStreamToBuffer> log(new Common::OutputStreamToBuffer);
  Common::DebugLog::AddOutputStream(1, log);
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr message = Add(root, "Message", {{"message", "m"}});
  // This child would give a line if it were rendered by itself; the empty result shows that the
  // writer does not go below an element it does not know.
  Add(message, "MetaProperty", {{"id", "child"}, {"value", "skipped"}});
  EXPECT_EQ(Text(message, 0), "");
  // The log is shared by the whole process, so the stream is taken off again before later tests
  // run.
  Common::DebugLog::RemoveAllOutputStreams();
  EXPECT_NE(log->getBuffer().find("Plain text generator property name undefined: Message"), std::string::npos);
}

TEST(WearGaugeTextWriterTest, ANestedDrivesWearStructureIsTitledWithBothNamesAndIndentedOnce) {
  const PropertyPtr root = PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
  const PropertyPtr controller = Add(root, "Device", {{"marketingName", "D1"}});
  const PropertyPtr drive = Add(controller, "Device", {{"marketingName", "D2"}});
  const PropertyPtr wear = Add(drive, "MetaStructure", {{"id", "TelvarSSD Wear Gauge"}});
  Add(wear, "MetaProperty", {{"id", "Utilization"}, {"value", "3"}});
  const PropertyPtr info = Add(drive, "MetaStructure", {{"id", "Physical Drive Info"}, {"variation", "2"}});
  // The value is empty, so the line reads "empty" although a metaValue is set, the same rule as in
  // the full report.
  Add(info, "MetaProperty", {{"id", "Status"}, {"value", ""}, {"metaValue", "OK"}});
  const PropertyPtr map = Add(info, "MetaPropertyStructure", {{"id", "Map"}});
  AddRow(map, {{"Bay", "6"}});
  EXPECT_EQ(WearGaugeText(controller, 0),
            "\r\nD1 : D2 : TelvarSSD Wear Gauge\r\n\r\n" + B(3) + "Utilization" + B(26) + "3\r\n" +
                "\r\nD1 : D2 : Physical Drive Info (2)\r\n\r\n" + B(3) + "Status" + B(31) + "empty\r\n" + B(3) +
                "Map" + B(34) + "Bay \r\n" + B(40) + "--- \r\n" + B(40) + "6   \r\n\r\n");
}

TEST(WearGaugeTextWriterTest, OtherStructuresAndErrorTablesAreLeftOutWithOneLogLineEach) {
  const Common::shared_ptr<Common::OutputStreamToBuffer> log(new Common::OutputStreamToBuffer);
  Common::DebugLog::AddOutputStream(1, log);
  const PropertyPtr root = PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
  const PropertyPtr controller = Add(root, "Device", {{"marketingName", "Controller X"}});
  const PropertyPtr identify = Add(controller, "MetaStructure", {{"id", "Identify Controller"}});
  Add(identify, "MetaProperty", {{"id", "Firmware Version"}, {"value", "1.02"}});
  // The inner structure has an id that is written when it stands directly below a drive. Here its
  // parent is skipped, and the whole subtree goes with it.
  Add(Add(identify, "MetaStructure", {{"id", "TelvarSSD Wear Gauge"}}), "MetaProperty", {{"id", "Hidden"}, {"value", "1"}});
  const PropertyPtr errors = Add(controller, "Errors", {});
  Add(errors, "Message", {{"marketingName", "Controller X"}, {"severity", "Warning"}, {"message", "Cache disabled"}});
  // A member directly below the device is still written, at the device's own depth and so without
  // an indent.
  Add(controller, "MetaProperty", {{"id", "Kept"}, {"value", "yes"}});
  const std::string text = WearGaugeText(controller, 0);
  Common::DebugLog::RemoveAllOutputStreams();
  EXPECT_EQ(text, "Kept" + B(36) + "yes\r\n");
  // The full report writes both, as before.
  EXPECT_NE(Text(controller, 0).find("Controller X : Identify Controller"), std::string::npos);
  EXPECT_NE(Text(controller, 0).find("Controller X : Device Error Report"), std::string::npos);
  const std::string lines = log->getBuffer();
  const std::string structure = "Plain text generator property name undefined: MetaStructure";
  const std::string table = "Plain text generator property name undefined: Errors";
  // This has to stop the test on failure: if the line were missing, find would give npos, npos + 1
  // would wrap to 0, and the check for a second occurrence below would pass without having tested
  // anything.
  ASSERT_NE(lines.find(structure), std::string::npos) << lines;
  EXPECT_EQ(lines.find(structure, lines.find(structure) + 1), std::string::npos) << lines;
  EXPECT_NE(lines.find(table), std::string::npos) << lines;
}

}  // namespace
