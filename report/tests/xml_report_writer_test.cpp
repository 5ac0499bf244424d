// The XML form of the report: elements, attributes in name order, escaping
// of every value, the section id with its variation, indentation and line
// ends.

#include <gtest/gtest.h>

#include <string>

#include "report/tests/sample/sample_report_tree.h"
#include "report/tree/stream_text.h"
#include "report/writers/markup_escape.h"

namespace {

using qmvlk_report_test::Add;
using qmvlk_report_test::Render;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Attributes are handed over out of name order and expected sorted: value, id comes out as id,
// value, because PropertyAttributes::Set puts each name at its byte-order place. Render is given
// only the format, so GetRoot is what makes this tree the one written.
TEST(XmlReportWriterTest, ARootWithAnItemAndADeviceIsFiveLinesWithTheDeclaration) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  Add(root, "MetaProperty", {{"value", "10:42"}, {"id", "Time Generated"}});
  Add(root, "Device", {{"marketingName", "Corvex RX-840"}, {"id", "C1"}, {"deviceType", "ArrayController"}});
  EXPECT_EQ(Render(2),
            "<YRNReport>\r\n"
            "   <MetaProperty id=\"Time Generated\" value=\"10:42\"/>\r\n"
            "   <Device deviceType=\"ArrayController\" id=\"C1\" marketingName=\"Corvex RX-840\"/>\r\n"
            "</YRNReport>\r\n");
}

// The ids m0 to m399 differ, so a lost, doubled or swapped element changes the text. The five
// lengths add up to 36691 bytes and each is used 80 times, about 2.9 MB of values in one report.
TEST(XmlReportWriterTest, ALargeReportIsWrittenWholeAndInOrder) {
  // Values short and long, one longer than any piece the writer gathers.
  const std::string lengths[] = {std::string(1, 'a'), std::string(300, 'b'), std::string(20000, 'c'),
                                 std::string(16383, 'd'), std::string(7, 'e')};
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  std::string expected = "<YRNReport>\r\n";
  for (int i = 0; i < 400; ++i) {
    const std::string& value = lengths[i % 5];
    Add(root, "MetaProperty", {{"id", "m" + std::to_string(i)}, {"value", value}});
    expected += "   <MetaProperty id=\"m" + std::to_string(i) + "\" value=\"" + value + "\"/>\r\n";
  }
  expected += "</YRNReport>\r\n";
  EXPECT_EQ(Render(2), expected);
}

// A child of a kind of its own, written by its own Write.
class Marker : public VLKSDL_PRIVATE::Property {
 public:
  Marker() : Property("Marker") {}
  // Writes no indentation of its own, so spaces before the marker could only come from the caller.
  // The text shows which format and depth were passed down.
  void Write(Common::OutputStream& out, int32_t format, bool, uint32_t depth) override {
    // The operator is named in full because argument-dependent lookup on a Common stream and a
    // std::string does not search VLKSDL_PRIVATE.
    VLKSDL_PRIVATE::operator<<(out, "<!-- marker " + std::to_string(format) + " at " + std::to_string(depth) +
                                        " -->\r\n");
  }
};

TEST(XmlReportWriterTest, AChildOfAnotherKindWritesItselfInItsPlace) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"id", "D"}});
  Add(device, "A", {});
  device->AddChild(PropertyPtr(new Marker));
  Add(device, "B", {});
  // In "marker 2 at 2" the first number is the XML format and the second the depth: root 0, Device
  // 1, its children 2.
  EXPECT_EQ(Render(2),
            "<YRNReport>\r\n"
            "   <Device id=\"D\">\r\n"
            "      <A/>\r\n"
            "<!-- marker 2 at 2 -->\r\n"
            "      <B/>\r\n"
            "   </Device>\r\n"
            "</YRNReport>\r\n");
}

// Z stays ahead of A because children, unlike attributes, are not sorted. Each level indents by
// three spaces, so Z at depth 3 has nine, and an element without children closes itself.
TEST(XmlReportWriterTest, ChildrenFollowInOrderOneLevelDeeperEach) {
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr device = Add(root, "Device", {{"marketingName", "D"}});
  const PropertyPtr section = Add(device, "MetaStructure", {{"id", "S"}});
  Add(section, "Z", {});
  Add(section, "A", {{"id", "1"}});
  Add(root, "Empty", {});
  EXPECT_EQ(Render(2),
            "<YRNReport>\r\n"
            "   <Device marketingName=\"D\">\r\n"
            "      <MetaStructure id=\"S\">\r\n"
            "         <Z/>\r\n"
            "         <A id=\"1\"/>\r\n"
            "      </MetaStructure>\r\n"
            "   </Device>\r\n"
            "   <Empty/>\r\n"
            "</YRNReport>\r\n");
}

// For a MetaStructure the variation moves into the id in parentheses and is not written as an
// attribute; an empty one adds no parentheses. For a MetaProperty it stays an ordinary attribute,
// sorted between id and x.
TEST(XmlReportWriterTest, SectionsCarryTheirVariationInTheIdAndOthersDoNot) {
  struct Case {
    const char* element;
    const char* variation;
    const char* line;
  };
  // A section's values are written as they stand, ampersands too.
  const Case cases[] = {
      {"MetaStructure", "Since Reset & Factory", "   <MetaStructure id=\"A&B (Since Reset & Factory)\" x=\"&\"/>\r\n"},
      {"MetaStructure", "", "   <MetaStructure id=\"A&B\" x=\"&\"/>\r\n"},
      {"MetaProperty", "2", "   <MetaProperty id=\"A&amp;B\" variation=\"2\" x=\"&amp;\"/>\r\n"},
  };
  for (const Case& c : cases) {
    // A new root per case replaces the last tree, so no element carries over into the next
    // expected text.
    const PropertyPtr root = PropertyFactory::GetRoot("R");
    Add(root, c.element, {{"x", "&"}, {"id", "A&B"}, {"variation", c.variation}});
    EXPECT_EQ(Render(2), std::string("<R>\r\n") + c.line + "</R>\r\n") << c.element << " " << c.variation;
  }
}

// Ampersands become "&amp;" and the rest stays as it is, but for what no
// XML reader would take: "<", a double quote inside the quoted value, and
// bytes XML cannot carry. A section's values stay as they are.
TEST(XmlReportWriterTest, AttributeValuesAreEscapedAndUnreadableBytesBecomeQuestionMarks) {
  // Both members are std::string, not char pointers, so that a value can hold a NUL byte; that
  // case passes its length, 18, explicitly.
  struct Case {
    std::string value;
    std::string escaped;
  };
  // Each rejected byte gives one question mark: a sequence cut after two bytes gives two, an
  // encoded surrogate three. Text that already looks escaped is escaped again. Literals are split
  // before A and C because a hex escape would take those letters as further digits.
  const Case cases[] = {
      {"plain text 1.0", "plain text 1.0"},
      {"a&&b", "a&amp;&amp;b"},
      {"&amp;", "&amp;amp;"},
      {"<tag attr=\"x\" other='y'>", "&lt;tag attr=&quot;x&quot; other='y'>"},
      {"couldn't be added) > 2", "couldn't be added) > 2"},
      {std::string("nul\0tab\tlf\ncr\rdel\x7f", 18), std::string("nul?tab\tlf\ncr\rdel\x7f")},
      {"soh\x01 vt\x0b ff\x0c us\x1f", "soh? vt? ff? us?"},
      {"41 \xc2\xb0" "C \xe2\x86\x92 \xf0\x9f\x94\x92", "41 \xc2\xb0" "C \xe2\x86\x92 \xf0\x9f\x94\x92"},
      {"bad \xff\xfe end", "bad ?? end"},
      {"cut \xe2\x86", "cut ??"},
      {"cut \xe2\x86" "A", "cut ??A"},
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong ?? ???"},
      {"surrogate \xed\xa0\x80", "surrogate ???"},
      {"beyond \xf4\x90\x80\x80", "beyond ????"},
      {"nonchar \xef\xbf\xbe", "nonchar ???"},
      {"lone \x80 continuation", "lone ? continuation"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLKSDL_PRIVATE::EscapeXmlAttribute(c.value), c.escaped) << c.value;
    const PropertyPtr root = PropertyFactory::GetRoot("R");
    Add(root, "MetaProperty", {{"value", c.value}});
    // The same value goes in as a section's variation, where it is expected back unchanged inside
    // the id, next to the escaped form in the MetaProperty.
    Add(root, "MetaStructure", {{"id", "S"}, {"variation", c.value}});
    EXPECT_EQ(Render(2), "<R>\r\n   <MetaProperty value=\"" + c.escaped + "\"/>\r\n   <MetaStructure id=\"S (" +
                             c.value + ")\"/>\r\n</R>\r\n");
  }
}

}  // namespace
