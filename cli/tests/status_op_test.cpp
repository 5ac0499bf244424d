// "show status" line by line: the controller block, the array, logical
// drive, physical drive and enclosure lines, a spare printed once per
// command, and the error for a device that has no status line.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/show/status_op.h"
#include "cli/words/cli_error.h"
#include "cli/tests/device_tree_fixture.h"
#include "common/output_stream.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Associate;

// Devices here are rediscoverable and unique by their id.
Handle Make(const std::string& id, const std::string& type, const Attributes& attributes = {}) {
  // Controllers, arrays, drives and enclosures in these tests all share this one C++ class, so
  // only the type text and the attributes tell them apart.
  return DeviceTree::Make<TestSchema::Controller>(id, type, attributes, /*uniqueId=*/true);
}

// Captures what the status command prints for a list of devices. The exit code it checks is a
// static member of CError shared by the whole process, so it is cleared on both sides of each
// test: a code left behind would fail the checks for 0 here or leak into later tests.
class StatusOpTest : public ::testing::Test {
 protected:
  void SetUp() override { CError::m_nErrorCode = 0; }
  void TearDown() override { CError::m_nErrorCode = 0; }

  // Applies one status object (built once, as the command does) to every
  // device in turn.
  std::string Status(const std::vector<Handle>& devices) {
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CStatusOp status(printer);
    for (const Handle& device : devices) {
      // Each device runs on its own copy of the one status object. The spare test expects a spare
      // to be printed once across these copies, so the record of printed spares has to be shared
      // between copies, yet must not outlast the command.
      CStatusOp copy(status);
      copy.Execute(device);
    }
    return output.size() ? output.getData() : "";
  }
};

// The second controller has no cache, battery or pairing data, and those lines must be missing
// altogether rather than printed empty. A blank line closes each block, the last one included.
TEST_F(StatusOpTest, ControllerBlockHasOnlyTheStatesItKnows) {
  const Handle root = Make("R", "ATTR_VALUE_TYPE_MOD_ROOT");
  const Handle full = Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                           {{"ATTR_NAME_CONTROLLER_NAME", "Corvex C400i"},
                            {"ATTR_NAME_MARKETING_NAME", "Corvex C400i"},
                            {"ATTR_NAME_SLOT", "3"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_STATUS_OK"},
                            {"ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_STATUS_OK"}});
  root->AddChild(full);
  // The pairing line of the controller is read from this child device, not from an attribute of
  // the controller. The child is never passed to Status() itself, so it has to be attached before
  // the run.
  const Handle partner = Make("P1", "ATTR_VALUE_TYPE_PAIRED_CONTROLLER",
                              {{"ATTR_NAME_PAIRING_STATUS", "ATTR_VALUE_PAIRING_STATUS_PAIRED"}});
  full->AddChild(partner);
  const Handle bare = Make("C2", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                           {{"ATTR_NAME_CONTROLLER_NAME", "Corvex C420i"},
                            {"ATTR_NAME_MARKETING_NAME", "Corvex C420i"},
                            {"ATTR_NAME_SLOT", "1"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
  root->AddChild(bare);
  EXPECT_EQ(Status({full, bare}),
            "Corvex C400i in Slot 3\n"
            "   Controller Status: OK\n"
            "   Cache Status: OK\n"
            "   Battery/Capacitor Status: OK\n"
            "   Controller Pairing Status: Paired\n"
            "\n"
            "Corvex C420i in Slot 1\n"
            "   Controller Status: OK\n"
            "\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(StatusOpTest, ArrayAndLogicalDriveLines) {
  // Each case adds its attributes to a common RAID 1 drive. A fractional percentage is padded to
  // two decimals (37.5 gives 37.50%), while a whole one stays as it is (12 gives 12%).
  struct Case {
    Attributes attributes;
    std::string line;
  } cases[] = {
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}, "   logicaldrive 1 (1.2 GB, 1): OK\n"},
      // Expanding: the transforming text and the expansion's share, never
      // the drive's own status.
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_EXPANDING"}, {"ATTR_NAME_EXPAND_PERCENT_COMPLETE", "37.5"}},
       "   logicaldrive 1 (1.2 GB, 1): Transforming, 37.50% complete\n"},
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_RECOVERING"}, {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "12"}},
       "   logicaldrive 1 (1.2 GB, 1): Recovering, 12% complete\n"},
      // Being erased: the erase's own status, not the drive's.
      {{{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_ERASE_IN_PROGRESS"},
        {"ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_FAILED"}},
       "   logicaldrive 1 (1.2 GB, 1): Erase Failed\n"},
  };
  for (const Case& c : cases) {
    // Drive number 0 is printed as logicaldrive 1. The size counts 512-byte blocks in units of
    // 1024: 2621440 * 512 / 1024^3 = 1.25, shown as 1.2 GB.
    Attributes attributes = {{"ATTR_NAME_DRIVE_NUMBER", "0"},
                             {"ATTR_NAME_USEABLE_BLOCKS", "2621440"},
                             {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}};
    attributes.insert(attributes.end(), c.attributes.begin(), c.attributes.end());
    EXPECT_EQ(Status({Make("L", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", attributes)}), c.line);
  }
  EXPECT_EQ(Status({Make("A", "ATTR_VALUE_TYPE_ARRAY",
                         {{"ATTR_NAME_ARRAY_LABEL", "B"}, {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}})}),
            "   array B: OK\n");
}

TEST_F(StatusOpTest, PhysicalDriveLinesAndSparesOncePerCommand) {
  const Handle arrayA = Make("A", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
  const Handle arrayB = Make("B", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "B"}});
  // Shared by the spare and the data drive, without a bay, which each adds to its own copy. Here
  // the size comes out in decimal units with the fraction dropped: 286749488 * 512 bytes is 146.8
  // * 10^9, shown as 146 GB.
  const Attributes placed = {{"ATTR_NAME_PORT", "1I"},
                             {"ATTR_NAME_BOX", "1"},
                             {"ATTR_NAME_TOTAL_BLOCKS", "286749488"},
                             {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}};
  Attributes spareAttributes = placed;
  spareAttributes.push_back({"ATTR_NAME_BAY", "3"});
  spareAttributes.push_back({"ATTR_NAME_IS_ACTIVE_SPARE", "ATTR_VALUE_IS_ACTIVE_SPARE_TRUE"});
  const Handle spare = Make("S", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", spareAttributes);
  // One spare serves two arrays, which is how a walk over the arrays can reach the same drive more
  // than once.
  Associate(spare, "ASSOCIATION_SPARE_DRIVE", arrayA);
  Associate(spare, "ASSOCIATION_SPARE_DRIVE", arrayB);
  Attributes dataAttributes = placed;
  dataAttributes.push_back({"ATTR_NAME_BAY", "1"});
  const Handle data = Make("D", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", dataAttributes);
  const Handle unknownPort = Make("U", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                                  {{"ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN"},
                                   {"ATTR_NAME_BOX", "2"},
                                   {"ATTR_NAME_BAY", "4"},
                                   {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"}});
  // With a SCSI bus and id in place of port, box and bay, the bus is printed counting from 1 (bus
  // 0 becomes port 1) and the id unchanged.
  const Handle scsi = Make("T", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                           {{"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "5"},
                            {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}});
  const std::string spareLine = "   physicaldrive 1I:1:3 (port 1I:box 1:bay 3, 146 GB, active spare): OK\n";
  const std::string dataLine = "   physicaldrive 1I:1:1 (port 1I:box 1:bay 1, 146 GB): OK\n";
  // The data drive is listed twice and printed twice: only spares are held back on a repeat.
  EXPECT_EQ(Status({spare, data, spare, data, unknownPort, scsi}),
            spareLine + dataLine + dataLine + "   physicaldrive 2:4 (box 2:bay 4, ??? GB): Failed\n" +
                "   physicaldrive 1:5 (port 1:id 5, ??? GB): OK\n");
  // The next command prints the spare again.
  EXPECT_EQ(Status({spare}), spareLine);
}

TEST_F(StatusOpTest, EnclosureLinesAndUnsupportedDevices) {
  // The internal location decides the name here, and the marketing name is not printed. The two
  // blanks before "at" are part of the expected text.
  EXPECT_EQ(Status({Make("E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                         {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
                          {"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"},
                          {"ATTR_NAME_PORT", "1I"},
                          {"ATTR_NAME_BOX", "1"},
                          {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}})}),
            "   Internal Drive Cage  at Port 1I: Box 1: OK\n\n");
  // Without a marketing name the product id is used. With no status the line stops after the
  // colon, and the blank line that follows a status is absent too.
  EXPECT_EQ(Status({Make("E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE",
                         {{"ATTR_NAME_PRODUCT_ID", "D3700"}, {"ATTR_NAME_PORT", "2E"}})}),
            "   D3700 at Port 2E:\n");
  // A name the enclosure reported sends no control bytes to the terminal.
  EXPECT_EQ(Status({Make("E", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {{"ATTR_NAME_MARKETING_NAME", "D3700\x1b[2J"}})}),
            "   D3700?[2J\n");
  // An enclosure that lacks a status, a box or a port is still a supported device, so no error
  // code is set.
  EXPECT_EQ(CError::m_nErrorCode, 0);
  const std::string error = "\nError: Cannot show status for this device.\n\n";
  // The last type begins with the full text of the supported physical drive type, so it also
  // checks that types are compared whole and not by prefix.
  for (const char* type : {"ATTR_VALUE_TYPE_TAPE_DRIVE", "ATTR_VALUE_TYPE_PORT", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"}) {
    // Cleared for each type, so that the 1 checked below comes from this device and not from the
    // one before it.
    CError::m_nErrorCode = 0;
    EXPECT_EQ(Status({Make("X", type)}), error) << type;
    EXPECT_EQ(CError::m_nErrorCode, 1) << type;
  }
}

}  // namespace
