// The layout shared by the text reports: value texts, titles, the label
// column and the wrapping of long values.

#include <gtest/gtest.h>

#include <string>

#include "report/tests/sample/sample_report_tree.h"
#include "report/writers/text_layout.h"

namespace {

using qmvlk_report_test::Add;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Checks the text layout helpers on their own, apart from any writer: the text shown for a value,
// the title gathered from a property's ancestors, the blanks after a label and the breaking of
// long text. Each test runs a table of cases and compares exact strings or counts, so one blank
// too many fails. The helpers meet at byte column 40, which labels are padded to and continuation
// lines start from.
TEST(TextLayoutTest, ValueTextShowsTheMeaningFirstAndEmptyWithoutAValue) {
  struct Case {
    const char* value;
    const char* metaValue;
    const char* text;
  };
  const Case cases[] = {
      {"", "", "empty"}, {"", "Enabled", "empty"}, {"5", "", "5"}, {"5", "Enabled", "Enabled (5)"}};
  for (const Case& c : cases) {
    PropertyPtr property = PropertyFactory::Create("MetaProperty");
    // An empty string in the table means the attribute is not set at all, so the second case has a
    // metaValue but no value and still reads "empty".
    if (*c.value) property->SetAttribute("value", c.value);
    if (*c.metaValue) property->SetAttribute("metaValue", c.metaValue);
    EXPECT_EQ(VLKSDL_PRIVATE::GetPropertyValueText(property), c.text);
  }
}

TEST(TextLayoutTest, TitlesPutTheNamedAncestorsInFront) {
  struct Case {
    const char* variation;
    const char* start;
    const char* title;
  };
  // A non-empty start stands in for the section's own id and variation: with variation 2 and start
  // "Device Error Report", neither "Cache" nor "(2)" appears.
  const Case cases[] = {
      {"", "", "Controller X : Cache"},
      {"2", "", "Controller X : Cache (2)"},
      {"", "Device Error Report", "Controller X : Device Error Report"},
      {"2", "Device Error Report", "Controller X : Device Error Report"},
  };
  for (const Case& c : cases) {
    const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
    const PropertyPtr device = Add(root, "Device", {{"marketingName", "Controller X"}});
    // The group has an id but no marketingName, so it must add nothing to the title of the section
    // below it.
    const PropertyPtr unnamed = Add(device, "Group", {{"id", "ignored"}});
    const PropertyPtr section = Add(unnamed, "MetaStructure", {{"id", "Cache"}, {"variation", c.variation}});
    std::string path = c.start;
    VLKSDL_PRIVATE::BuildPropertyTitle(section, path, " : ");
    EXPECT_EQ(path, c.title);
  }
  // A named property that starts the path names itself by its id.
  const PropertyPtr root = PropertyFactory::GetRoot("YRNReport");
  const PropertyPtr outer = Add(root, "Device", {{"marketingName", "Outer"}});
  const PropertyPtr inner = Add(outer, "Device", {{"id", "I"}, {"marketingName", "Inner"}});
  std::string path;
  VLKSDL_PRIVATE::BuildPropertyTitle(inner, path, " : ");
  EXPECT_EQ(path, "Outer : I");
}

TEST(TextLayoutTest, LabelsReachTheValueColumnOrKeepOneBlank) {
  struct Case {
    uint32_t indent;
    uint32_t label;
    uint32_t blanks;
  };
  // The count is 40 - indent - label, but at least 1: 3 + 10 leaves 27, 3 + 36 leaves exactly 1,
  // and 6 + 100 lies past the column and still gets 1. The arguments are unsigned, so a bare
  // subtraction would wrap there.
  const Case cases[] = {{0, 14, 26}, {3, 10, 27}, {3, 36, 1}, {3, 37, 1}, {0, 39, 1}, {0, 38, 2}, {6, 100, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(VLKSDL_PRIVATE::LabelBlankCount(c.indent, c.label), c.blanks) << c.indent << "+" << c.label;
  }
}

// The first line comes out without blanks, as if a label already filled the space up to column;
// only continuation lines are indented.
std::string Wrapped(const std::string& text, uint32_t column, uint32_t width = 160) {
  Common::OutputStreamToBuffer out;
  VLKSDL_PRIVATE::WriteWrappedText(out, text, "\r\n", column, width);
  return out.getBuffer();
}

TEST(TextLayoutTest, LongValuesWrapUnderTheValueColumnAndLoseNothing) {
  const std::string blanks(40, ' ');
  const std::string x118(118, 'x');
  const std::string x119(119, 'x');
  const std::string run200 = qmvlk_report_test::LongSerialNumber();
  struct Case {
    const char* what;
    std::string text;
    uint32_t column;
    uint32_t width;
    std::string written;
  };
  // The window is width - column, here mostly 160 - 40 = 120 bytes. Longer text breaks at the last
  // blank inside the window if its index is 2 or more, and that one blank is dropped; otherwise it
  // is cut at the window's end and nothing is dropped. So 200 bytes without a blank give 120 and
  // 80.
  const Case cases[] = {
      {"fits", std::string(120, 'a'), 40, 160, std::string(120, 'a')},
      {"121 bytes break at the last blank of the first 120",
       "aaa " + std::string(110, 'b') + " ccc dd", 40, 160,
       "aaa " + std::string(110, 'b') + " ccc\r\n" + blanks + "dd"},
      {"no blank: broken at the window width", run200, 40, 160,
       run200.substr(0, 120) + "\r\n" + blanks + run200.substr(120)},
      {"a blank only at index 1: broken at the window width", "a " + std::string(198, 'z'), 40, 160,
       "a " + std::string(118, 'z') + "\r\n" + blanks + std::string(80, 'z')},
      {"a blank at index 2 is a break", "ab " + std::string(197, 'z'), 40, 160,
       "ab\r\n" + blanks + std::string(120, 'z') + "\r\n" + blanks + std::string(77, 'z')},
      {"two blanks before the break: the first stays at the line end", x118 + "  tail", 40, 160,
       x118 + " \r\n" + blanks + "tail"},
      {"the window ends between two blanks: the second starts the next line", x119 + "  tail", 40, 160,
       x119 + "\r\n" + blanks + " tail"},
      {"a column beyond the width writes it whole", run200, 170, 160, run200},
      {"a column at the width writes it whole", run200, 160, 160, run200},
      {"a window of one byte", "abc", 9, 10, "a\r\n" + std::string(9, ' ') + "b\r\n" + std::string(9, ' ') + "c"},
      {"empty", "", 40, 160, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.column, c.width), c.written) << c.what;
}

}  // namespace
