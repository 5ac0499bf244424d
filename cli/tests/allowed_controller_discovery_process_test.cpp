// Start-up allows the discovery of the controllers a command meets only to
// the models that a board id names: the built tool on a copy of a topology
// whose slot 3 board carries the PCI id of the given model, shown at once
// and after a "rescan" alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using qmvlk_test::ShowsUnwrapped;

class AllowedControllerDiscovery : public qmvlk_test::TopologyCopyTest {};

struct SlotThreeCase {
  const char* pciDevice;  // slot 3's PCI device id (its board stays 0x9001)
  const char* heading;    // how slot 3 is shown
  bool listed;
};

TEST_F(AllowedControllerDiscovery, OnlyModelsNamedByTheirBoardAreListed) {
  const std::vector<SlotThreeCase> cases = {
      // Named by its board alone.
      {"0x0900", "Corvex T900 in Slot 3", true},
      // Named by its PCI id: left out, from the first command on.
      {"0x0910", "Corvex T910 in Slot 3", false},
      {"0x0931", "Corvex T930 in Slot 3", false},
  };
  for (const SlotThreeCase& c : cases) {
    SCOPED_TRACE(c.pciDevice);
    UseTopology("flash-lab.json", [&](json& topology) {
      for (json& controller : topology["controllers"])
        if (controller["slot"] == 3) controller["pciIds"]["device"] = c.pciDevice;
    });
    const json before = Saved();

    for (const char* line : {"ctrl all show", "rescan ; ctrl all show"}) {
      SCOPED_TRACE(line);
      EXPECT_EQ(0, Run(line)) << m_output;
      EXPECT_EQ(c.listed, ShowsUnwrapped(m_output, c.heading)) << m_output;
      for (const char* other : {"Corvex C400i in Slot 0", "Corvex C460m in Slot 1", "Corvex C400i in Slot 2"})
        EXPECT_TRUE(ShowsUnwrapped(m_output, other)) << other << "\n" << m_output;
    }

    // Leaving a controller out of the tree changes nothing on it.
    EXPECT_EQ(before["controllers"], Saved()["controllers"]);
  }
}

}  // namespace
