// The digest of a report's RIS sections: after a report run of diag-lab's
// slot 0 in this process, the text form (twelve-line layout per area) and
// the JSON form (parsed by python3's json, the controller's five logged
// events oldest first); and a digest read from a hand-made report text
// whose names hold a quote and a backslash, which must stay valid JSON.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/output_stream.h"
#include "report/console/event_log.h"
#include "report/library/ris_data_report.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/library/tests/diag_lab_fixture.h"

// POSIX has a program declare this variable itself. It is handed to posix_spawnp so that python3
// starts with the environment of the test process.
extern char** environ;

namespace {

// Parses the file with python3's json and writes, one per line: every
// controller's name, then per area its NumEvents, Devices and each
// event's Class, Subclass, Summary and Detail joined by "|".
constexpr char kSummarise[] =
    "import json, sys\n"
    "d = json.load(open(sys.argv[1]))['RISData']\n"
    "out = [m['ID'] + '=' + m['Value'] for m in d['MetaPropertyList']]\n"
    "for c in d['ControllerList']:\n"
    "    out.append('controller ' + c['Name'])\n"
    "    for a in c.get('EventLogs', []):\n"
    "        out.append('area ' + a['NumEvents'] + ' ' + a['Devices'])\n"
    "        out += ['|'.join([e['ID'], e['Timestamp'], e['Class'], e['Subclass'], e['Summary'], e['Detail']])\n"
    "                for e in a['Events']]\n"
    "open(sys.argv[2], 'w').write('\\n'.join(out) + '\\n')\n";

// Splits at "\n" and drops it, so a final newline adds no extra element: "a\n\n" gives "a" and "".
// A "\r" would stay at the end of its line, and an empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// python3's reading of the JSON text; empty when it does not parse.
std::vector<std::string> ParsedJson(const std::string& json, const std::string& directory) {
  const std::string input = directory + "/ris.json", output = directory + "/ris.txt";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before python3 opens it.
  std::ofstream(input, std::ios::binary) << json;
  // The file names are fixed, so a result left by an earlier call in the same directory could
  // otherwise be read as this one's.
  std::filesystem::remove(output);
  std::vector<std::string> words = {"python3", "-c", kSummarise, input, output};
  std::vector<char*> argv;
  // The argument pointers point into the strings of words, which must neither change nor go away
  // before the spawn. With "-c" the script sees input as sys.argv[1] and output as sys.argv[2].
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number rather than setting errno, so any nonzero value means
  // that no child was started.
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return {};
  int status = 0;
  // Waiting reaps the child and also makes sure that the output is complete before it is read.
  waitpid(pid, &status, 0);
  // An exception in the script, such as json.load refusing the text, makes python3 exit with a
  // nonzero status and so gives the empty result.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  std::ifstream in(output);
  std::stringstream text;
  text << in.rdbuf();
  return Lines(text.str());
}

class RISDataReportTest : public DiagLabTest {};

// The order of the calls matters: the device is picked from the list after GetReportDevices has
// succeeded, and the report is generated for the device set. The two digest writers take no report
// as an argument; they work from what that run left behind in the process.
TEST_F(RISDataReportTest, DigestOfTheLastReport) {
  VLKSDL::Initialize(false, false, false, nullptr);
  ASSERT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassYRNReport));
  const std::string slot0 = SlotZero(VLKSDL::ReportDevices());
  ASSERT_FALSE(slot0.empty());
  ASSERT_TRUE(VLKSDL::SetReportDevice(slot0));
  VLKSDL::GenerateYRNReport(false, nullptr, nullptr);
  const std::string report = VLKSDL::GetReportText(3);
  std::ofstream(m_directory + "/report.txt") << report;

  Common::OutputStreamToBuffer text;
  VLKSDL::WriteRISDataText(text);
  const std::vector<std::string> lines = Lines(text.getBuffer());
  // The smallest digest that passes has eight heading lines, one area of two lines and two blank
  // lines, twelve in all. The check also keeps the fixed indexes below within range.
  ASSERT_GE(lines.size(), 12u) << text.getBuffer();
  EXPECT_EQ("Application Name : YRN", lines[0]);
  EXPECT_EQ("Version : 2.40.13.0", lines[1]);
  EXPECT_EQ("Diagnostic Module Version : 8.4.13.0", lines[2]);
  EXPECT_EQ(0u, lines[3].find("Time Generated : "));
  EXPECT_EQ("", lines[4]);
  EXPECT_EQ("Controller List:", lines[5]);
  EXPECT_EQ("", lines[6]);
  EXPECT_NE(std::string::npos, lines[7].find("C400i")) << lines[7];
  // Every area: its devices and the serial number recorded in it.
  std::size_t at = 8, areas = 0;
  // The label with its padding is 26 characters long, so this is a prefix test; a blank line fails
  // it and ends the loop. With one area, at goes from 8 to 10 and areas becomes 1.
  for (; at + 1 < lines.size() && lines[at].compare(0, 26, "Device(s)               : ") == 0; at += 2, ++areas)
    EXPECT_EQ("Controller Serial Number: CVX4IDGL0001", lines[at + 1]);
  // Without this check a digest with no area would pass the loop with nothing compared.
  EXPECT_GT(areas, 0u) << text.getBuffer();
  // Exactly two lines must follow the last area. This has to be fatal, because both are indexed
  // next.
  ASSERT_EQ(at + 2, lines.size());
  EXPECT_EQ("", lines[at]);
  EXPECT_EQ("", lines[at + 1]);

  Common::OutputStreamToBuffer json;
  VLKSDL::WriteRISDataJSON(json);
  const std::vector<std::string> parsed = ParsedJson(json.getBuffer(), m_directory);
  // Five header values, a controller, an area and five events make twelve lines, so the events
  // start at index 7. JSON that does not parse gives no lines and stops here too.
  ASSERT_GE(parsed.size(), 12u) << json.getBuffer();
  EXPECT_EQ("Application Name=YRN", parsed[0]);
  EXPECT_EQ(0u, parsed[5].find("controller ")) << parsed[5];
  EXPECT_EQ("area 5 ", parsed[6].substr(0, 7)) << parsed[6];
  const std::vector<std::string> events(parsed.begin() + 7, parsed.begin() + 12);
  EXPECT_EQ("Event 1|2014-01-05 01:02:03|Hot Plug|Physical Drive Change|Inserted.|Physical drive number: 0x00. "
            "Configured drive flag: 1. Spare drive flag: 0. Big drive: 0x00000000. Enclosure Box: 01. Bay: 01",
            events[0]);
  EXPECT_EQ(0u, events[1].find("Event 2|2014-01-05 01:03:20|Logical Drive|Status|State change.|"));
  EXPECT_EQ(0u, events[2].find("Event 3|2014-02-11 12:00:00|Physical Drive|Drive State|Predictive failure.|"));
  // The empty field between the two bars is the Summary; in the next event it is the Detail that
  // is empty, hence the bar at its end.
  EXPECT_EQ("Event 4|2014-02-11 12:00:01|Serial Output|Data Available||Data 1: 000012AB.", events[3]);
  EXPECT_EQ("Event 5|2015-12-31 23:59:59|Controller Firmware|Firmware|Firmware Flashed|", events[4]);
}

// Pads the name to column 40, so "YRN Version" with its 11 characters gets 29 spaces. A name
// longer than 40 would wrap the unsigned subtraction and make the string constructor throw.
std::string Pair(const std::string& name, const std::string& value) {
  return name + std::string(40 - name.size(), ' ') + value + "\r\n";
}

TEST(RISDataCollectorTest, QuotesBackslashesAndControlBytesStayValidJson) {
  // One event whose class text is absent and whose detail is built; the
  // names carry the characters that JSON must escape.
  std::vector<std::uint8_t> area(VLKSDL_PRIVATE::kEventLogAreaEnd, 0);
  // The count is set in the second byte with the first left at zero, and is expected to read as 1:
  // the high byte comes first.
  area[VLKSDL_PRIVATE::kEventLogCount + 1] = 1;
  const std::size_t record = VLKSDL_PRIVATE::kEventLogRing;
  area[record + 1] = 11;     // class 11
  area[record + 11] = 0x2A;  // D1
  area[record + 35] = 5;     // 00:00:05
  std::string dump;
  for (std::uint8_t byte : area) {
    static const char kDigits[] = "0123456789abcdef";
    // High digit first: 0x2A becomes "2a ".
    dump += kDigits[byte >> 4];
    dump += kDigits[byte & 15];
    dump += ' ';
  }
  // The area's section is headed "Ctrl", not the full name of the controller, yet it is expected
  // under the controller that precedes it. The space after \x01 also ends the hex escape.
  std::string text = Pair("YRN Version", "2.40.13.0") + Pair("Diagnostic Module Version", "8.4.13.0") +
                     Pair("Time Generated", "now") + "Device Summary:\r\n" +
                     "Ctrl \"Q\" \\ lab\x01 : Identify Controller\r\n" + "Ctrl : RIS Data Area\r\n" +
                     Pair("Device Number", "P\"1\\") + Pair("RIS Hex Dump", dump);
  Common::shared_ptr<std::string> copy(new std::string(text));
  Common::shared_ptr<VLKSDL_PRIVATE::ReportScanner> scanner(
      new VLKSDL_PRIVATE::TextReportScanner(copy, static_cast<std::uint32_t>(copy->size())));
  VLKSDL_PRIVATE::RISDataCollector collector(scanner);
  ASSERT_TRUE(collector.Collect()) << collector.Error();
  Common::OutputStreamToBuffer json;
  collector.WriteJSON(json);
  // mkdtemp replaces the X characters in place, so this must be a writable array; afterwards it
  // holds the directory's name.
  char pattern[] = "/tmp/qmvlk_ris_XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::vector<std::string> parsed = ParsedJson(json.getBuffer(), pattern);
  // Removed before the assertions, so that a failing one does not leave the directory behind.
  std::filesystem::remove_all(pattern);
  // Five header values, one controller, one area and one event. The absent "RAVLIX Version" still
  // counts, with an empty value.
  ASSERT_EQ(8u, parsed.size()) << json.getBuffer();
  // python3's json refuses a raw control byte inside a string, so getting \x01 back shows that it
  // was written as an escape.
  EXPECT_EQ("controller Ctrl \"Q\" \\ lab\x01", parsed[5]);
  EXPECT_EQ("area 1 P\"1\\", parsed[6]);
  EXPECT_EQ("Event 1|0-00-00 00:00:05|Serial Output|Data Available||Data 1: 0000002A.", parsed[7]);
}


// The JSON document byte for byte: a controller with one area of no
// events, then one without areas; an absent header value is empty.
TEST(RISDataCollectorTest, TheJsonDocumentIsLaidOutLineByLine) {
  std::string spaced;
  // A dump of full length with every byte zero, so the event count reads as 0 and the list of
  // events is empty.
  for (std::size_t i = 0; i < VLKSDL_PRIVATE::kEventLogAreaEnd; ++i) spaced += "00 ";
  const std::string text = Pair("YRN Version", "2.40.13.0") + Pair("Diagnostic Module Version", "8.4.13.0") +
                           Pair("Time Generated", "now") + "Device Summary:\r\n" + "Ctrl A : Identify Controller\r\n" +
                           "Ctrl A : RIS Data Area\r\n" + Pair("Device Number", "P1") + Pair("RIS Hex Dump", spaced) +
                           "Ctrl B : Identify Controller\r\n";
  Common::shared_ptr<std::string> copy(new std::string(text));
  Common::shared_ptr<VLKSDL_PRIVATE::ReportScanner> scanner(
      new VLKSDL_PRIVATE::TextReportScanner(copy, static_cast<std::uint32_t>(copy->size())));
  VLKSDL_PRIVATE::RISDataCollector collector(scanner);
  ASSERT_TRUE(collector.Collect()) << collector.Error();
  Common::OutputStreamToBuffer json;
  collector.WriteJSON(json);
  // Parsing would not notice a change of spacing or line breaks, so the text itself is compared.
  // Commas stand between elements but not after the last, and "Ctrl B" has no "EventLogs" key at
  // all rather than an empty list.
  EXPECT_EQ("{\n"
            "  \"RISData\":\n"
            "  {\n"
            "    \"MetaPropertyList\":\n"
            "    [\n"
            "      { \"ID\" : \"Application Name\" , \"Value\" : \"YRN\" },\n"
            "      { \"ID\" : \"Version\" , \"Value\" : \"2.40.13.0\" },\n"
            "      { \"ID\" : \"Diagnostic Module Version\" , \"Value\" : \"8.4.13.0\" },\n"
            "      { \"ID\" : \"RAVLIX Version\" , \"Value\" : \"\" },\n"
            "      { \"ID\" : \"Time Generated\" , \"Value\" : \"now\" }\n"
            "    ],\n"
            "    \"ControllerList\":\n"
            "    [\n"
            "      {\n"
            "        \"Name\" : \"Ctrl A\",\n"
            "        \"EventLogs\" :\n"
            "           [\n"
            "             {\n"
            "               \"NumEvents\" : \"0\",\n"
            "               \"Devices\" : \"P1\",\n"
            "               \"Events\" : \n"
            "                 [\n"
            "                 ]\n"
            "             }\n"
            "           ]\n"
            "      },\n"
            "      {\n"
            "        \"Name\" : \"Ctrl B\"\n"
            "      }\n"
            "    ]\n"
            "  }\n"
            "}\n",
            json.getBuffer());
}

}  // namespace
