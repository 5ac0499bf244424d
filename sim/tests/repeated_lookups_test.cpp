// Lookups the simulator repeats on every request, answered from where the
// last one ended: a drive found by its location from a hint, and an open of
// the path opened last. Each must find what a fresh lookup finds.
#include <fcntl.h>

#include <cerrno>
#include <string>
#include <vector>

#include "sim/drive_maps.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::SimFixture;

Controller ControllerWithDrivesAt(const std::vector<std::string>& locations) {
  Controller controller;
  std::uint16_t number = 10;
  for (const std::string& text : locations) {
    PhysicalDrive drive;
    EXPECT_TRUE(DriveLocation::Parse(text, drive.location)) << text;
    drive.number = number++;
    controller.physicalDrives.push_back(drive);
  }
  return controller;
}

TEST(DriveLocationSearchTest, FindsTheDriveAtTheLocationFromAnyHint) {
  // Listed out of bay order, ports alike but for one.
  const Controller controller = ControllerWithDrivesAt({"1I:1:3", "1I:1:1", "2E:1:1", "1I:1:2"});
  const struct {
    const char* location;
    std::size_t hint;
    int number;  // -1: none there
    std::size_t hintAfter;
  } cases[] = {
      {"1I:1:3", 0, 10, 1},   // at the hint
      {"1I:1:2", 0, 13, 4},   // ahead of it
      {"1I:1:3", 2, 10, 1},   // behind it: the search goes round
      {"2E:1:1", 3, 12, 3},   // behind it, not the first one either
      {"1I:1:1", 4, 11, 2},   // a hint at the end starts from the first drive
      {"1I:1:1", 99, 11, 2},  // and one past it
      {"2E:1:2", 1, -1, 1},   // no drive there: the hint stays
      {"3I:1:1", 2, -1, 2},   // no such port
      {"1I:1", 2, -1, 2},     // not a location
      {"1I:01:3", 0, 10, 1},  // another form of the place at the hint
      {"1I:0x1:2", 0, 13, 4}, // and of one ahead of it
      {"1I:1:31", 0, -1, 0},  // the place at the hint is only its start
      {"1I:1:3:", 0, -1, 0},
      {"1I:1:", 0, -1, 0},
      {"1I:13", 0, -1, 0},
      {"1I1:3", 0, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.location) + " from " + std::to_string(c.hint));
    std::size_t hint = c.hint;
    const PhysicalDrive* found = DriveMaps::FindDriveAt(controller, c.location, hint);
    if (c.number < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->number, c.number);
    }
    EXPECT_EQ(hint, c.hintAfter);
    // The search without a hint finds the same.
    EXPECT_EQ(DriveMaps::FindDriveAt(controller, c.location), found);
  }
  std::size_t hint = 0;
  EXPECT_EQ(DriveMaps::FindDriveAt(Controller(), "1I:1:1", hint), nullptr);
  EXPECT_EQ(hint, 0u);
}

class RepeatedOpenTest : public SimFixture {};

TEST_F(RepeatedOpenTest, AnOpenAfterTheFileTreeChangedSeesTheChange) {
  SimulatedPort& port = Load(BaseTopology());
  int fd = OpenNode("/dev/qmra0");
  EXPECT_EQ(port.Close(fd), 0);
  std::string made;
  ASSERT_EQ(port.MakeTemporaryDirectory("/dev/qmvlkXXXXXX", made), 0);
  fd = port.Open(made, O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(port.Close(fd), 0);

  // The change builds the file tree again: the directory opened last goes,
  // and the controller's node goes with the controller.
  std::string error;
  ASSERT_TRUE(port.ChangeTopology([](Topology& topology) { topology.controllers.clear(); }, error)) << error;
  EXPECT_EQ(port.Open(made, O_RDONLY), -ENOENT);
  EXPECT_EQ(port.Open("/dev/qmra0", O_RDWR), -ENOENT);
  // What is made afterwards opens.
  std::string again;
  ASSERT_EQ(port.MakeTemporaryDirectory("/dev/qmvlkXXXXXX", again), 0);
  fd = port.Open(again, O_RDONLY);
  EXPECT_GE(fd, 0);
  port.Close(fd);
}

}  // namespace
}  // namespace Sim
