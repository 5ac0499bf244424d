// Which devices the configuration listing ("show config") collects and
// under which heading it lists each, as a user meets it: the built qmvlkcli
// on a copy of a bundled topology. A drive in HBA mode is listed with the
// HBA drives, a spare under every array it serves and never again with the
// unassigned drives.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

// Each heading with the drives listed below it, in order.
using Listing = std::vector<std::pair<std::string, std::vector<std::string>>>;

class ShowConfigDevicesTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // The headings of the listing, each with the drives listed below it, in
  // order; the drives before any heading come under "".
  Listing Sections() const {
    Listing sections{{"", {}}};
    std::size_t start = 0;
    while (start < m_output.size()) {
      std::size_t end = m_output.find('\n', start);
      if (end == std::string::npos) end = m_output.size();
      const std::string line = m_output.substr(start, end - start);
      start = end + 1;
      const std::size_t text = line.find_first_not_of(' ');
      if (text == std::string::npos) continue;
      const std::string word = line.substr(text);
      if (word.rfind("physicaldrive ", 0) == 0) {
        const std::size_t space = word.find(' ', 14);
        sections.back().second.push_back(word.substr(14, space - 14));
      } else if (text == 3 && (word.rfind("array ", 0) == 0 || word == "unassigned" || word == "HBA Drives")) {
        sections.push_back({word.substr(0, word.find(" (")), {}});
      }
    }
    return sections;
  }
};

TEST_F(ShowConfigDevicesTest, EachDriveIsListedUnderTheHeadingsItBelongsTo) {
  const struct {
    const char* topology;
    const char* command;
    Listing sections;
  } cases[] = {
      // Port 2I runs in HBA mode: its drives are the HBA drives, listed once.
      {"led-lab.json",
       "ctrl slot=2 show config",
       {{"", {}}, {"array A", {"1I:1:1", "1I:1:2"}}, {"HBA Drives", {"2I:1:1", "2I:1:2"}}}},
      // 1I:1:7 serves arrays A and B, the failed spare 1I:1:8 only A;
      // neither is an unassigned drive.
      {"spares-lab.json",
       "ctrl slot=0 show config",
       {{"", {}},
        {"array A", {"1I:1:1", "1I:1:2", "1I:1:7", "1I:1:8"}},
        {"array B", {"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:7"}},
        {"unassigned", {"1I:1:6", "1I:1:9", "1I:1:10"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.topology);
    UseTopology(c.topology);
    ASSERT_EQ(0, Run(c.command)) << m_output;
    EXPECT_EQ(c.sections, Sections()) << m_output;
  }
}

}  // namespace
