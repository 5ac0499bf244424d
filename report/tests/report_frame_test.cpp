// The writer dispatch by format code and the report frames around the
// devices: the text header with the device summary and the consolidated
// error report, and the HTML top table.

#include <gtest/gtest.h>

#include <string>

#include "report/tests/sample/sample_report_tree.h"

namespace {

using qmvlk_report_test::Add;
using qmvlk_report_test::BuildSampleReport;
using qmvlk_report_test::Render;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Pads a label so that its value starts after 40 characters: "YRN Version" has 11 and takes B(29),
// while an indented "Model" makes 3 + 5 + 32.
std::string B(size_t n) { return std::string(n, ' '); }

TEST(ReportFrameTest, FormatsOutsideTheDispatchTableWriteNothing) {
  // The tree is filled so that an empty result must come from the dispatch; an empty root writes
  // nothing as HTML or text anyway, as the next test shows.
  BuildSampleReport();
  struct Case {
    int format;
    bool wearGauge;
  };
  // Formats 1 and 3 of the wear-gauge report have writers of their own.
  const Case cases[] = {{1, false}, {0, true}, {2, true}, {4, false}, {4, true}, {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(Render(c.format, c.wearGauge), "") << c.format << " " << c.wearGauge;
  // rfind with start 0 can match at the very beginning or not at all, so this asks whether the
  // text starts with the variable.
  EXPECT_EQ(0u, Render(1, true).rfind("var TelvarSSDWearGaugeReportJSON = { \r\n", 0));
  EXPECT_NE(Render(0), "");
  EXPECT_NE(Render(2), "");
  EXPECT_NE(Render(3), "");
}

// Format 2 still names a root without children, whereas the other two do not even write a heading.
TEST(ReportFrameTest, AnEmptyRootWritesNothingAsHtmlOrText) {
  PropertyFactory::GetRoot("YRNReport");
  EXPECT_EQ(Render(0), "");
  EXPECT_EQ(Render(3), "");
  EXPECT_EQ(Render(2), "<YRNReport/>\r\n");
}

// A single item is enough to bring the whole frame, with a sentence in place of the device list.
// The value shows the difference in escaping: text keeps & and the angle brackets as they are,
// HTML writes them as numeric character references.
TEST(ReportFrameTest, ARootWithOnlyItemsSaysNoControllersWereDetected) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  Add(root, "MetaProperty", {{"id", "Time Generated"}, {"value", "10:42 & <later>"}});
  EXPECT_EQ(Render(3), "Time Generated" + B(26) + "10:42 & <later>\r\n"
                       "\r\nDevice Summary:\r\n\r\nNo supported controllers were detected.\r\n\r\n");
  EXPECT_EQ(Render(0),
            "<table id=\"YRNReportTop\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" class=\"dataTable\">"
            "<caption>Diagnostic Report Information</caption>"
            "<tr><td width=\"20%\">Time Generated</td><td width=\"80%\">10:42 &#38; &#60;later&#62;</td></tr>"
            "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>"
            "<tr class=\"captionRow\"><th colspan=\"2\">Top-Level Controller(s)</th></tr>"
            "<tr><td colspan=\"2\">No supported controllers were detected</td></tr></table>");
}

TEST(ReportFrameTest, TheTextReportSummarisesDevicesAndTheirErrorsBeforeTheirParts) {
  BuildSampleReport();
  const std::string text = Render(3);
  // Each message has an entry of its own that names the controller again, and a Device line joins
  // it when the message is about an attached part. The dashes are as long as the heading above
  // them: "Report for" and its blank are 11 characters, the controller's name 33, together 44.
  const std::string head =
      "YRN Version" + B(29) + "2.1.0 & later\r\n" +
      "Time Generated" + B(26) + "Tuesday May 14, 2024 at 10:42:07\r\n"
      "\r\n"
      "Device Summary:\r\n"
      "   Corvex RX-840 in Slot 1 \"Primary\"\r\n"
      "   Corvex HX-200 in Slot 2\r\n"
      "\r\n"
      "Consolidated Error Report:\r\n"
      "   Controller: Corvex RX-840 in Slot 1 \"Primary\"\r\n"
      "      Message: Cache disabled & battery <low>\r\n"
      "   Controller: Corvex RX-840 in Slot 1 \"Primary\"\r\n"
      "       Device: physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS HDD, 1.2 TB, Failed)\r\n"
      "      Message: Drive \"1I:1:1\" failed\r\n"
      "   Controller: Corvex HX-200 in Slot 2\r\n"
      "      Message: Adapter reset 'once'\r\n"
      "   Controller: Corvex HX-200 in Slot 2\r\n"
      "       Device: Storage Enclosure at Port 1E, Box 1 <Corvex E12>\r\n"
      "      Message: Fan <2> & fan 3 slow\r\n"
      "\r\n"
      "Report for Corvex RX-840 in Slot 1 \"Primary\"\r\n" +
      std::string(44, '-') + "\r\n"
      "\r\n"
      "Corvex RX-840 in Slot 1 \"Primary\" : Identify Controller\r\n"
      "\r\n";
  EXPECT_EQ(text.substr(0, head.size()), head);

  // The value is longer than 120 characters, so it is broken there and goes on in the next line
  // after 40 blanks, under its own beginning.
  const std::string serial = qmvlk_report_test::LongSerialNumber();
  // The columns of the drive map are as wide as their headings and one blank, 4, 5 and 4
  // characters; the first row has no Box and gets 4 blanks instead, which keeps the row full. In
  // the error report the enclosure's name is 48 characters long, so it runs past the 40 and is
  // followed by one blank instead of being cut.
  const std::string pieces[] = {
      B(3) + "Serial Number" + B(24) + serial.substr(0, 120) + "\r\n" + B(40) + serial.substr(120) + "\r\n",
      B(3) + "Cache Size" + B(27) + "512 MiB (512)\r\n",
      "\r\nCorvex RX-840 in Slot 1 \"Primary\" : Physical Drive Status (Port 1I and 2I)\r\n\r\n" + B(3) + "Drive Map" +
          B(28) + "Bay Port Box \r\n" + B(40) + "--- ---- --- \r\n" + B(40) + "1   1I   " + B(4) + "\r\n" + B(40) +
          "2   1I   3   \r\n\r\n",
      "\r\nCorvex RX-840 in Slot 1 \"Primary\" : physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS HDD, 1.2 TB, Failed)"
      " : Physical Drive Info\r\n\r\n",
      "\r\nCorvex RX-840 in Slot 1 \"Primary\" : Device Error Report\r\n\r\n",
      "Report for Corvex HX-200 in Slot 2\r\n" + std::string(34, '-') + "\r\n",
      "Storage Enclosure at Port 1E, Box 1 <Corvex E12> Warning  Fan <2> & fan 3 slow\r\n\r\n\r\n",
  };
  for (const std::string& piece : pieces) EXPECT_NE(text.find(piece), std::string::npos) << piece;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

// The text is compared as a whole, unlike the full report above, so a section or an error that
// slips in fails the test. The drive keeps its Physical Drive Info; the second controller has
// nothing to list and keeps its heading.
TEST(ReportFrameTest, TheWearGaugeTextListsTheDevicesWithoutTheirErrorsOrOtherSections) {
  BuildSampleReport();
  const std::string text = Render(3, true);
  const std::string expected =
      "YRN Version" + B(29) + "2.1.0 & later\r\n" +
      "Time Generated" + B(26) + "Tuesday May 14, 2024 at 10:42:07\r\n"
      "\r\n"
      "Device Summary:\r\n"
      "   Corvex RX-840 in Slot 1 \"Primary\"\r\n"
      "   Corvex HX-200 in Slot 2\r\n"
      "\r\n"
      "Report for Corvex RX-840 in Slot 1 \"Primary\"\r\n" +
      std::string(44, '-') + "\r\n"
      "\r\n"
      "Corvex RX-840 in Slot 1 \"Primary\" : physicaldrive 1I:1:1 (port 1I:box 1:bay 1, SAS HDD, 1.2 TB, Failed)"
      " : Physical Drive Info\r\n"
      "\r\n" +
      B(3) + "Model" + B(32) + "CORVEX DX1200 <SAS>\r\n"
      "\r\n"
      "Report for Corvex HX-200 in Slot 2\r\n" +
      std::string(34, '-') + "\r\n"
      "\r\n";
  EXPECT_EQ(text, expected);

  PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
  EXPECT_EQ(Render(3, true), "");
  // The empty name returns the root made just above, so the item goes into that tree; a name here
  // would start another one.
  Add(PropertyFactory::GetRoot(""), "MetaProperty", {{"id", "Time Generated"}, {"value", "now"}});
  EXPECT_EQ(Render(3, true),
            "Time Generated" + B(26) + "now\r\n\r\nDevice Summary:\r\n\r\nNo supported controllers were detected.\r\n\r\n");
}

// Both messages carry the id and the marketing name of the controller they stand under, so no
// Device line is written. They are not merged either: the controller is named once for each.
TEST(ReportFrameTest, AMessageAboutTheControllerItselfNamesOnlyTheController) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex A"}, {"deviceType", "ArrayController"}});
  const PropertyPtr errors = Add(device, "Errors", {});
  Add(errors, "Message", {{"id", "C"}, {"marketingName", "Corvex A"}, {"severity", "Critical"}, {"message", "one"}});
  Add(errors, "Message", {{"id", "C"}, {"marketingName", "Corvex A"}, {"severity", "Warning"}, {"message", "two"}});
  const std::string text = Render(3);
  EXPECT_NE(text.find("Consolidated Error Report:\r\n   Controller: Corvex A\r\n      Message: one\r\n"
                      "   Controller: Corvex A\r\n      Message: two\r\n\r\n"),
            std::string::npos);
  // The colon and the blank matter, since "Device Summary:" is in the text and must not match.
  EXPECT_EQ(text.find("Device: "), std::string::npos);
  const std::string html = Render(0);
  EXPECT_NE(html.find("<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>"
                      "<tr><td nowrap><a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
                      "onclick=\"ScrollToYRNReportDevice('C');\">Corvex A</a></td><td><span><img align=\"absmiddle\" "
                      "style=\"border:none;height:12px;width:12px;\" src=\"images/critical12.png\"/></span>&#160;one"
                      "</td></tr>"),
            std::string::npos);
}

// The icon number counts devices, not children: the item between the first two devices takes none,
// so the icons run 0, 1, 2. An ArrayController gets ctrl20.png; a HostBusAdapter and a device
// without a type both get zrmdevice20.png.
TEST(ReportFrameTest, TheHtmlControllerListCountsOnlyDevicesAndPicksTheirIcons) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  Add(root, "Device", {{"id", "A"}, {"marketingName", "Corvex A"}, {"deviceType", "ArrayController"}});
  Add(root, "MetaProperty", {{"id", "Between"}, {"value", "v"}});
  // The apostrophe in this id is escaped twice: a backslash keeps it inside the script's string,
  // and a character reference stands for it in the attribute. The browser resolves the reference
  // first, so the script reads B\'1.
  Add(root, "Device", {{"id", "B'1"}, {"marketingName", "Corvex <B>"}, {"deviceType", "HostBusAdapter"}});
  Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex C"}});
  const std::string html = Render(0);
  const char* rows[] = {
      "<tr><td colspan=\"2\">&#160;<script language=\"javascript\">AddFilterToIcon(\"controllerIcon0\", "
      "\"images/ctrl20.png\", 20, 20);</script><span id=\"controllerIcon0\"></span>&#160;&#160;<a style=\"cursor:hand;"
      "cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('A');\">Corvex A</a></td></tr>",
      "AddFilterToIcon(\"controllerIcon1\", \"images/zrmdevice20.png\", 20, 20);</script><span id=\"controllerIcon1\">"
      "</span>&#160;&#160;<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('B\\&#39;1');\">"
      "Corvex &#60;B&#62;</a>",
      "AddFilterToIcon(\"controllerIcon2\", \"images/zrmdevice20.png\", 20, 20);",
      "<tr><td width=\"20%\">Between</td><td width=\"80%\">v</td></tr>",
  };
  for (const char* row : rows) EXPECT_NE(html.find(row), std::string::npos) << row;
  // Without messages no consolidated report: one spacer row closes the list.
  EXPECT_EQ(html.find("Consolidated Error Report"), std::string::npos);
  EXPECT_NE(html.find("Corvex C</a></td></tr><tr><td colspan=\"2\" height=\"15px;\"></td></tr></table><table id=\"A\""),
            std::string::npos);
}

TEST(ReportFrameTest, TheHtmlConsolidatedReportStandsBetweenSpacerRowsAfterTheList) {
  BuildSampleReport();
  // Ids in the links are escaped for the script and then for HTML: the backslash of the second
  // controller's id comes out doubled, and the & in the enclosure's id becomes a character
  // reference.
  const std::string html = Render(0);
  const std::string spacer = "<tr><td colspan=\"2\" height=\"15px;\"></td></tr>";
  const size_t list = html.find("Top-Level Controller(s)");
  const size_t report = html.find(spacer + "<tr class=\"captionRow\"><th colspan=\"2\">Consolidated Error Report</th></tr>");
  ASSERT_NE(report, std::string::npos);
  // The assertion above covers report alone, but a missing list heading fails here too: find would
  // give npos, the largest size_t, which is not below any position.
  EXPECT_LT(list, report);
  EXPECT_NE(html.find("Fan &#60;2&#62; &#38; fan 3 slow</td></tr>" + spacer + "</table>"), std::string::npos);
  // The message about the attached device links its controller first.
  EXPECT_NE(html.find("onclick=\"ScrollToYRNReportDevice('HBA\\\\2');\">Corvex HX-200 in Slot 2</a> : "
                      "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
                      "onclick=\"ScrollToYRNReportDevice('ENC-2&#38;1');\">Storage Enclosure at Port 1E, Box 1 "
                      "&#60;Corvex E12&#62;</a></td>"),
            std::string::npos);
}

}  // namespace
