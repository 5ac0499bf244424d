// The text report scanner on small texts laid out as the text report lays
// them out: line ends, controller and area headings, header pairs, hex
// dumps over continuation lines and device tables.
#include <gtest/gtest.h>

#include <string>

#include "report/writers/report_scanner.h"

namespace {

using VLKSDL_PRIVATE::TextReportScanner;

TextReportScanner Over(const std::string& text) {
  return TextReportScanner(Common::shared_ptr<std::string>(new std::string(text)),
                           static_cast<std::uint32_t>(text.size()));
}

// A name padded to the value column, then the value.
std::string Pair(const std::string& name, const std::string& value) {
  return name + std::string(40 - name.size(), ' ') + value + "\r\n";
}

std::string Blank40() { return std::string(40, ' '); }

TEST(TextReportScannerTest, LinesAndTheirEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\nxyz", {"a", "b", "xyz"}},  // three bytes after the last LF are a line
      {"a\nz", {"a"}},                     // one byte after it is not
      {"\r\n\n  \nq\n", {"  ", "q"}},      // empty lines and CR-only lines are skipped
  };
  for (const Case& c : cases) {
    TextReportScanner scanner = Over(c.text);
    std::vector<std::string> lines;
    for (std::string line; scanner.ReadNextLine(line);) lines.push_back(line);
    EXPECT_EQ(c.lines, lines) << c.text;
  }
}

TEST(TextReportScannerTest, ControllersAndTheirAreas) {
  const std::string text = "Ctrl A : Identify Controller\r\n"
                           "Ctrl A : P1 : RIS Data Area\r\n" +
                           Pair("Device Number", "1") +
                           "Ctrl A : Corvex Configuration Metadata\r\n"
                           "X : Y : Identify Controller (2)\r\n"
                           "X : Y : P : RIS Data Area\r\n";
  TextReportScanner scanner = Over(text);
  std::string name;
  ASSERT_TRUE(scanner.GetNextController(name));
  EXPECT_EQ("Ctrl A", name);
  EXPECT_TRUE(scanner.GetNextRISArea());
  EXPECT_TRUE(scanner.GetNextRISArea());
  // The next controller's heading ends the areas and is found again.
  EXPECT_FALSE(scanner.GetNextRISArea());
  ASSERT_TRUE(scanner.GetNextController(name));
  EXPECT_EQ("X : Y", name);
  EXPECT_TRUE(scanner.GetNextRISArea());
  EXPECT_FALSE(scanner.GetNextRISArea());
  EXPECT_FALSE(scanner.GetNextController(name));
  EXPECT_EQ("X : Y", name);
}

TEST(TextReportScannerTest, PairsEndAtAShortLine) {
  const std::string text = Pair("Time Generated", "Monday March 02, 2026 1:02:03 PM") + std::string(40, 'x') +
                           "\n" + std::string(40, 'y') + "z\n";
  TextReportScanner scanner = Over(text);
  std::string name = "-", value = "-";
  ASSERT_TRUE(scanner.GetNextPair(name, value));
  EXPECT_EQ("Time Generated", name);
  EXPECT_EQ("Monday March 02, 2026 1:02:03 PM", value);
  // 40 bytes: no pair, and the line is gone; 41 bytes: its last byte.
  EXPECT_FALSE(scanner.GetNextPair(name, value));
  ASSERT_TRUE(scanner.GetNextPair(name, value));
  EXPECT_EQ(std::string(40, 'y'), name);
  EXPECT_EQ("z", value);
  EXPECT_FALSE(scanner.GetNextPair(name, value));
}

TEST(TextReportScannerTest, HexDumpsDecodeOverContinuationLines) {
  const std::string text = Pair("RIS Hex Dump", "00 ff 10") + Blank40() + "0a 0b\r\n" + Blank40() + "AB\r\n" +
                           Pair("Next", "value");
  TextReportScanner scanner = Over(text);
  std::string name, value;
  ASSERT_TRUE(scanner.GetNextPair(name, value));
  EXPECT_EQ("RIS Hex Dump", name);
  ASSERT_EQ(TextReportScanner::kHexDumpSize, value.size());
  EXPECT_EQ(std::string("\x00\xff\x10\x0a\x0b", 5), value.substr(0, 5));
  // Upper-case digits are not hex digits to the scanner.
  EXPECT_NE('\xab', value[5]);
  EXPECT_EQ(std::string(TextReportScanner::kHexDumpSize - 6, '\0'), value.substr(6));
  ASSERT_TRUE(scanner.GetNextPair(name, value));
  EXPECT_EQ("Next", name);
  EXPECT_EQ("value", value);
}

TEST(TextReportScannerTest, DeviceNumberTakesItsTable) {
  const std::string heading = Blank40() + "Number   Device    Status\r\n";
  const std::string rule = Blank40() + "------   ------    ------\r\n";
  auto row = [](const std::string& number, const std::string& device) {
    std::string line = std::string(40, ' ') + number;
    line.resize(49, ' ');
    line += device;
    line.resize(59, ' ');
    return line + "OK\r\n";
  };
  {
    TextReportScanner scanner = Over(Pair("Device Number", "2") + heading + rule + row("1", "P1") + row("2", "P2") +
                                     Pair("Following", "pair"));
    std::string name, value;
    ASSERT_TRUE(scanner.GetNextPair(name, value));
    EXPECT_EQ("P1,P2", value);
    ASSERT_TRUE(scanner.GetNextPair(name, value));
    EXPECT_EQ("Following", name);
  }
  {
    // A table at the very end of the text gives what it named.
    TextReportScanner scanner = Over(Pair("Device Number", "2") + heading + rule + row("1", "P1"));
    std::string name, value;
    ASSERT_TRUE(scanner.GetNextPair(name, value));
    EXPECT_EQ("P1", value);
  }
  {
    // Without a table the value is its own, and the next pair follows.
    TextReportScanner scanner = Over(Pair("Device Number", "7") + Pair("Other", "x"));
    std::string name, value;
    ASSERT_TRUE(scanner.GetNextPair(name, value));
    EXPECT_EQ("7", value);
    ASSERT_TRUE(scanner.GetNextPair(name, value));
    EXPECT_EQ("Other", name);
  }
}

}  // namespace
