// The HTML tables of report devices: caption paths, section links,
// attached devices, error reports, member rows and nested member tables,
// and the escaping of every text taken from the tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "report/tests/sample/sample_report_tree.h"
#include "report/writers/html_report_writer.h"
#include "report/writers/markup_escape.h"

namespace {

using qmvlk_report_test::Add;
using qmvlk_report_test::AddRow;
using qmvlk_report_test::BuildSampleReport;
using qmvlk_report_test::Render;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Writes one property and what lies below it, so a test can compare a device, section or member by
// itself. Tests of the whole report use Render instead.
std::string Html(const PropertyPtr& property) {
  Common::OutputStreamToBuffer out;
  VLKSDL_PRIVATE::WriteHtmlProperty(out, property);
  return out.getBuffer();
}

bool Holds(const std::string& html, const std::string& piece) { return html.find(piece) != std::string::npos; }

// The search resumes one character after each hit, so overlapping hits would count separately. The
// pieces counted in these tests cannot overlap themselves.
size_t Count(const std::string& html, const std::string& piece) {
  size_t count = 0;
  for (size_t at = html.find(piece); at != std::string::npos; at = html.find(piece, at + 1)) ++count;
  return count;
}

// Expected texts wrap this array in std::string before joining it, since two character arrays
// cannot be added with +.
const char kTop[] =
    "<a style=\"cursor:hand;cursor:pointer;\" title=\"Scroll to the top of the report\" "
    "onclick=\"ScrollToYRNReportTop();\">[ Top ]</a>";
// A right arrow between two no-break spaces, the divider of the steps in a caption path.
const char kSep[] = "&#160;&#8594;&#160;";

TEST(HtmlReportWriterTest, TextsAreEscapedSoThatTheyCannotEndAnAttributeOrAScriptString) {
  // One raw text with its two escaped forms: for HTML content or a plain attribute, and for a
  // single-quoted script string inside an onclick attribute.
  struct Case {
    std::string text;
    std::string html;
    std::string scriptArgument;
  };
  // A browser decodes entities before it runs the script, so an apostrophe as &#39; alone would
  // still end the string. The backslash before it survives decoding and leaves an escaped quote.
  // For the same reason backslashes are doubled, and line ends become \x0A and \x0D, as a raw one
  // would break the string.
  const Case cases[] = {
      {"plain 1I:1:1", "plain 1I:1:1", "plain 1I:1:1"},
      {"a&b<c>d\"e'f", "a&#38;b&#60;c&#62;d&#34;e&#39;f", "a&#38;b&#60;c&#62;d&#34;e\\&#39;f"},
      {"back\\slash", "back\\slash", "back\\\\slash"},
      {"line\nbreak\r", "line\nbreak\r", "line\\x0Abreak\\x0D"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLKSDL_PRIVATE::EscapeHtml(c.text), c.html);
    EXPECT_EQ(VLKSDL_PRIVATE::EscapeHtmlScriptArgument(c.text), c.scriptArgument);
  }
}

TEST(HtmlReportWriterTest, ADeviceTableCarriesItsPathSectionLinksAndAttachedDevices) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  // The apostrophe in the id and the angle brackets in the name make the expected text show which
  // escaping each place uses: the table id gets the HTML form, the link arguments the script form.
  const PropertyPtr device = Add(root, "Device", {{"id", "C'1"}, {"marketingName", "Corvex <A>"}});
  Add(device, "MetaStructure", {{"id", "One"}});
  // A variation is shown in parentheses after the section's link text, but the link still passes
  // the bare id. The empty variation of the next section adds no parentheses.
  Add(device, "MetaStructure", {{"id", "Two"}, {"variation", "x&y"}});
  Add(device, "MetaStructure", {{"id", "Three"}, {"variation", ""}});
  const PropertyPtr first = Add(device, "Device", {{"id", "D1"}, {"marketingName", "Drive 1"}});
  // Drives 1a and 1b hang one below the other, so the link list has to nest twice. Drive 2 is a
  // second direct child and gets a row of its own.
  const PropertyPtr deeper = Add(first, "Device", {{"id", "D1a"}, {"marketingName", "Drive 1a"}});
  Add(deeper, "Device", {{"id", "D1b"}, {"marketingName", "Drive 1b"}});
  Add(device, "Device", {{"id", "D2"}, {"marketingName", "Drive 2"}});
  const std::string html = Html(device);

  // The rowspan is 2 because it counts direct children, Drive 1 and Drive 2; the deeper drives sit
  // in tables nested in Drive 1's cell. Only the first of the two rows carries the label cell.
  const std::string start =
      "<table id=\"C&#39;1\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\" class=\"dataTable\">\n"
      "<caption>" + std::string(kTop) + kSep + "Corvex &#60;A&#62;</caption>"
      "<tr><td nowrap=\"1\" width=\"20%\" align=\"right\">Report Section(s):</td><td colspan=\"2\">"
      "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDeviceSection('C\\&#39;1','One');\">One</a>"
      "<br/><a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDeviceSection('C\\&#39;1','Two');\">"
      "Two (x&#38;y)</a>"
      "<br/><a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDeviceSection('C\\&#39;1','Three');\">"
      "Three</a></td></tr>"
      "<tr><td nowrap=\"1\" align=\"right\" valign=\"top\" rowspan=\"2\">Attached Device(s):</td><td colspan=\"2\">"
      "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('D1');\">Drive 1</a>"
      "<table style=\"margin-left:60px;border-collapse:collapse;\"><tr><td style=\"border:none;padding:0px;\">"
      "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('D1a');\">Drive 1a</a>"
      "<table style=\"margin-left:60px;border-collapse:collapse;\"><tr><td style=\"border:none;padding:0px;\">"
      "<a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('D1b');\">Drive 1b</a>"
      "</td></tr></table></td></tr></table></td></tr>"
      "<tr><td colspan=\"2\"><a style=\"cursor:hand;cursor:pointer;\" onclick=\"ScrollToYRNReportDevice('D2');\">"
      "Drive 2</a></td></tr>";
  EXPECT_EQ(html.substr(0, start.size()), start);
  // The tables of attached devices follow inside this one and have such rows of their own, so the
  // counts below stop where the table of D1 starts. Three sections need two line breaks between
  // them.
  const std::string own = html.substr(0, html.find("<table id=\"D1\""));
  EXPECT_EQ(Count(own, "rowspan="), 1u);
  EXPECT_EQ(Count(own, "<br/>"), 2u);
  // The attached devices' tables stand inside this one, at its end.
  EXPECT_TRUE(Holds(html, "<table id=\"D2\""));
  // Sixteen characters are two closing tags of eight: the table of D2 ends, then the outer one.
  EXPECT_EQ(html.substr(html.size() - 16), "</table></table>");
  // Their captions lead through this device.
  EXPECT_TRUE(Holds(html, "<caption>" + std::string(kTop) + kSep + "<a style=\"cursor:hand;cursor:pointer;\" "
                          "title=\"Click to scroll to this device\" onclick=\"ScrollToYRNReportDevice('C\\&#39;1');\">"
                          "[ Corvex &#60;A&#62; ]</a>" + kSep + "<a style=\"cursor:hand;cursor:pointer;\" "
                          "title=\"Click to scroll to this device\" onclick=\"ScrollToYRNReportDevice('D1');\">"
                          "[ Drive 1 ]</a>" + kSep + "Drive 1a</caption>"));
}

TEST(HtmlReportWriterTest, ADeviceWithoutSectionsShowsTheNoneLink) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex"}});
  // The closing tag straight after the None row also shows that a device without children gets no
  // row for attached devices.
  EXPECT_TRUE(Holds(Html(device), "<td colspan=\"2\"><a style=\"cursor:hand;cursor:pointer;\">None<br/></a></td></tr>"
                                  "</table>"));
}

TEST(HtmlReportWriterTest, SectionsAndMembersAreRowsOfTheDeviceTable) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex"}});
  const PropertyPtr section = Add(device, "MetaStructure", {{"id", "Cache \"A\""}, {"variation", "2"}});
  // The value of this member is replaced by a fixed note, so its bytes must not appear in the
  // page; the last check of this test looks for them.
  Add(section, "MetaProperty", {{"id", "RIS Hex Dump"}, {"value", "00 11 22"}});
  // A member without a value attribute shows the word empty, not a blank cell.
  Add(section, "MetaProperty", {{"id", "Unset"}});
  const std::string html = Html(section);
  // The member rows are matched from their first cell on, because the row tag before it varies
  // with the alternation that runs on between renderings. The caption row takes no part in that
  // and is matched whole, with the link to the device above the section.
  const std::string rows[] = {
      "<tr class=\"captionRow\" id=\"Cache &#34;A&#34;\"><th colspan=\"3\">" + std::string(kTop) + kSep +
          "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
          "onclick=\"ScrollToYRNReportDevice('C');\">[ Corvex ]</a>" + kSep + "Cache &#34;A&#34; (2)</th></tr>\r\n",
      "<td width=\"20%\">RIS Hex Dump</td><td width=\"80%\" colspan=\"2\">Not displayed.  Note: The configuration "
      "metadata has been captured but it is too large to display in this application. A complete report, including "
      "the metadata, is available by clicking on the \"Save Report\" button below.</td></tr>",
      "<td width=\"20%\">Unset</td><td width=\"80%\" colspan=\"2\">empty</td></tr>",
  };
  for (const std::string& row : rows) EXPECT_TRUE(Holds(html, row)) << row;
  EXPECT_FALSE(Holds(html, "00 11 22"));
}

TEST(HtmlReportWriterTest, MemberTablesNestATableWithTheFirstRowsTitles) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  // Without rows there are no titles to take, yet the nested table and its empty title row are
  // still written.
  const PropertyPtr bare = Add(root, "MetaPropertyStructure", {{"id", "Map"}});
  EXPECT_TRUE(Holds(Html(bare), "<td>Map</td><td colspan=\"2\"><table cellspacing=\"0\" cellpadding=\"3\" "
                                "class=\"nestedTable\"><tr class=\"captionRow\"></tr></table></td></tr>"));
  // With both texts present the metaValue comes first and the value follows in parentheses.
  const PropertyPtr map = Add(root, "MetaPropertyStructure", {{"id", "Map"}, {"value", "2"}, {"metaValue", "<two>"}});
  AddRow(map, {{"Bay", "1"}});
  // Titles come from the first row alone. This row has a Box the first one lacks, so its cell is
  // written with no title above it.
  AddRow(map, {{"Bay", "2"}, {"Box", "3&4"}});
  EXPECT_TRUE(Holds(Html(map), "<td>Map</td><td colspan=\"2\">&#60;two&#62; (2)<table cellspacing=\"0\" "
                               "cellpadding=\"3\" class=\"nestedTable\"><tr class=\"captionRow\"><th>Bay</th></tr>"
                               "<tr><td>1</td></tr><tr><td>2</td><td>3&#38;4</td></tr></table></td></tr>"));
}

TEST(HtmlReportWriterTest, ErrorReportsListTheirMessagesWithSeverityIcons) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex"}});
  // The reports hang below a drive that is itself below a device, so the caption has to link both
  // steps of the path.
  const PropertyPtr drive = Add(device, "Device", {{"id", "D"}, {"marketingName", "Drive"}});
  const PropertyPtr errors = Add(drive, "Errors", {});
  Add(errors, "Message", {{"id", "D"}, {"marketingName", "Drive"}, {"severity", "Critical"}, {"message", "a<b"}});
  Add(errors, "Message", {{"id", "D"}, {"marketingName", "Drive"}, {"severity", "Warning"}, {"message", "w"}});
  Add(errors, "Message", {{"id", "D"}, {"marketingName", "Drive"}, {"severity", "Info"}, {"message", "i"}});
  // A child of another type below Errors is skipped, even though it carries a message attribute.
  Add(errors, "Other", {{"message", "not a message"}});
  const std::string html = Html(errors);
  // Comparing the position with 0 requires the output to begin with this caption and its title
  // row; a match further on would fail.
  EXPECT_EQ(html.find("<tr class=\"captionRow\"><th colspan=\"3\">" + std::string(kTop) + kSep +
                      "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
                      "onclick=\"ScrollToYRNReportDevice('C');\">[ Corvex ]</a>" + kSep +
                      "<a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this device\" "
                      "onclick=\"ScrollToYRNReportDevice('D');\">[ Drive ]</a>" + kSep +
                      "Device Error Report</th></tr><tr><th>Device</th><th align=\"left\">Status</th></tr>"),
            0u);
  EXPECT_TRUE(Holds(html, "<tr><td nowrap><a style=\"cursor:hand;cursor:pointer;\" title=\"Click to scroll to this "
                          "device\" onclick=\"ScrollToYRNReportDevice('D');\">Drive</a></td><td><span><img "
                          "align=\"absmiddle\" style=\"border:none;height:12px;width:12px;\" "
                          "src=\"images/critical12.png\"/></span>&#160;a&#60;b</td></tr>"));
  // Severities choose the icon file: Critical gives critical12, Warning degraded12 and Info
  // infostat12.
  EXPECT_TRUE(Holds(html, "src=\"images/degraded12.png\"/></span>&#160;w</td>"));
  EXPECT_TRUE(Holds(html, "src=\"images/infostat12.png\"/></span>&#160;i</td>"));
  EXPECT_FALSE(Holds(html, "not a message"));

  const PropertyPtr noMessages = Add(drive, "Errors", {});
  // This child shows that the messages decide, not the number of children: with no Message below
  // it, even the caption is left out.
  Add(noMessages, "Other", {});
  EXPECT_EQ(Html(noMessages), "");
}

TEST(HtmlReportWriterTest, OnlyTheDeviceStartTagAndSectionCaptionsEndLines) {
  // Render is handed no tree, so the sample has to be built before the call.
  BuildSampleReport();
  const std::string html = Render(0);
  // A "\r\n" is counted here too, so the 9 is 4 device start tags and 5 section captions. The
  // three counts below account for all of them, which leaves no line end elsewhere.
  EXPECT_EQ(Count(html, "\n"), 4u + 5u);  // four device tables, five sections
  EXPECT_EQ(Count(html, "\r\n"), 5u);
  EXPECT_EQ(Count(html, "class=\"dataTable\">\n"), 4u);
  EXPECT_EQ(Count(html, "</th></tr>\r\n"), 5u);
}

// Member rows alternate across sections and devices, and the alternation
// runs on from one rendering to the next: a second rendering of a tree of
// three rows starts where the first stopped.
TEST(HtmlReportWriterTest, MemberRowsAlternateOnAcrossRenderings) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "C"}, {"marketingName", "Corvex"}});
  const PropertyPtr section = Add(device, "MetaStructure", {{"id", "S"}});
  Add(section, "MetaProperty", {{"id", "a"}, {"value", "1"}});
  Add(section, "MetaPropertyStructure", {{"id", "b"}});
  const PropertyPtr other = Add(root, "Device", {{"id", "D"}, {"marketingName", "Corvex 2"}});
  // The inner Add returns the new section, which becomes the parent of row c. It lies under
  // another device, so the pattern also covers the step from one table to the next.
  Add(Add(other, "MetaStructure", {{"id", "T"}}), "MetaProperty", {{"id", "c"}, {"value", "3"}});
  // Ends inside the cell tag, so that each search can add what follows there: a width for plain
  // members, the closing bracket at once for a member table.
  const std::string alt = "<tr class=\"altRowColor\"><td";
  // Whether each of the rows a, b and c starts as an alternate row.
  const auto Pattern = [&alt](const std::string& html) {
    // Builds one character per row, A for an alternate row: "A-A" means that a and c are alternate
    // and b is not.
    return std::string{html.find(alt + " width=\"20%\">a</td>") != std::string::npos ? 'A' : '-',
                       html.find(alt + ">b</td>") != std::string::npos ? 'A' : '-',
                       html.find(alt + " width=\"20%\">c</td>") != std::string::npos ? 'A' : '-'};
  };
  const std::string first = Pattern(Render(0));
  const std::string second = Pattern(Render(0));
  // Which row starts depends on the renderings that ran earlier in the same program, so both
  // phases are accepted. Three rows are an odd number, so the second rendering must show the
  // opposite phase; with an even number both would look alike and prove nothing.
  ASSERT_TRUE(first == "A-A" || first == "-A-") << first;
  EXPECT_EQ(second, first == "A-A" ? "-A-" : "A-A");
}

}  // namespace
