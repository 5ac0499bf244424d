// Status messages of whole bundled topologies against golden listings (one
// line a message: code, level, device id, text id, in filing order), the
// application layer started as the tool starts it. Each test stands on its
// own topology.

#include <gtest/gtest.h>

#include <string>

#include "sal/views/tests/views_topology_fixture.h"

namespace {

// Every line of listing that starts with code and a blank.
std::string LinesOf(const std::string& listing, const std::string& code) {
  std::string out;
  for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = listing.substr(start, end - start);
    if (line.rfind(code + " ", 0) == 0) out += line + "\n";
  }
  return out;
}

#define QMVLK_TOPOLOGY_TEST(Fixture, file)                  \
  class Fixture : public ViewsTopologyTest {                \
   protected:                                               \
    Fixture() : ViewsTopologyTest(file) {}                  \
    void SetUp() override {                                 \
      ViewsTopologyTest::SetUp();                           \
      SelectEveryController();                              \
    }                                                       \
  }

QMVLK_TOPOLOGY_TEST(EmptyControllerStatusTest, "empty-controller.json");
QMVLK_TOPOLOGY_TEST(PhysicalDriveStatesStatusTest, "physical-drive-states.json");
QMVLK_TOPOLOGY_TEST(LogicalDriveStatesStatusTest, "logical-drive-states.json");
QMVLK_TOPOLOGY_TEST(HbaModeStatusTest, "hba-mode.json");

TEST_F(EmptyControllerStatusTest, NoDrivesAndNoUnconfiguredCacheWarning) {
  const std::string listing = Listing("MR:0", Manager().GetRootDevice());
  CheckGolden("empty-controller.txt", listing);
  EXPECT_NE("", LinesOf(listing, "267"));
  EXPECT_EQ("", LinesOf(listing, "347"));
}

TEST_F(PhysicalDriveStatesStatusTest, EachDriveStateGivesItsMessage) {
  m_port->GetCounters().Reset();
  CheckGolden("physical-drive-states.txt", Listing("MR:0", Manager().GetRootDevice()));
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
}

TEST_F(LogicalDriveStatesStatusTest, EachLogicalDriveStateGivesItsMessage) {
  CheckGolden("logical-drive-states.txt", Listing("MR:0", Manager().GetRootDevice()));
}

TEST_F(HbaModeStatusTest, TheControllerTellsItsHbaMode) {
  CheckGolden("hba-mode.txt", Listing("MR:0", Manager().GetRootDevice()));
}

}  // namespace
