// LABEL LOGICAL DRIVE (0x57): the label is saved as the drive's name only
// under the identifier IDENTIFY LOGICAL DRIVE reports for that drive.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sim/le_bytes.h"
#include "sim/logical_drive_details.h"
#include "sim/logical_drive_label.h"
#include "sim/topology.h"

namespace {

using namespace Sim;

// Builds 512-byte blocks, an identifier in the first four bytes and the label from byte 4, and
// applies them to one loaded controller. The identifier comes from bytes 26-29 of the drive's
// identify reply. Refused blocks go first and must leave the name alone; the accepted one goes
// last, as it changes the name they are compared with.
std::vector<std::uint8_t> Block(std::uint32_t identifier, const std::string& label) {
  std::vector<std::uint8_t> block(512, 0);
  Bytes::Put32(block.data(), 0, identifier);
  std::memcpy(block.data() + 4, label.data(), label.size() < 64 ? label.size() : 64);
  return block;
}

TEST(LogicalDriveLabelTest, TheLabelIsSavedUnderTheDrivesOwnIdentifierOnly) {
  Topology topology;
  std::string error;
  ASSERT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/delete-lab.json", topology, error));
  Controller& controller = topology.controllers.at(1);
  const std::uint32_t id = Bytes::Get32(BuildIdentifyLogicalDrive(controller, 0)->data(), 26);
  const std::string before = controller.arrays[0].logicalDrives[0].name;
  std::string reason;

  struct Case {
    const char* what;
    std::uint16_t number;
    std::vector<std::uint8_t> block;
  } refused[] = {
      {"another identifier", 0, Block(id + 1, "Scratch")},
      {"a drive not configured", 9, Block(id, "Scratch")},
      {"a short block", 0, Block(id, "Scratch")},
  };
  // Twenty bytes still hold the identifier and all of "Scratch", so only the length is left to
  // refuse.
  refused[2].block.resize(20);
  for (const Case& c : refused) {
    EXPECT_FALSE(ApplyLogicalDriveLabel(controller, c.number, c.block.data(), c.block.size(), reason)) << c.what;
    EXPECT_EQ(before, controller.arrays[0].logicalDrives[0].name) << c.what;
  }
  // Block keeps 64 of the 70 letters, filling bytes 4-67 with no zero among them.
  const std::vector<std::uint8_t> block = Block(id, std::string(70, 'L'));
  ASSERT_TRUE(ApplyLogicalDriveLabel(controller, 0, block.data(), block.size(), reason)) << reason;
  EXPECT_EQ(std::string(64, 'L'), controller.arrays[0].logicalDrives[0].name) << "the whole field, not terminated";
}

}  // namespace
