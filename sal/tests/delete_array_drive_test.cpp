// Removing data drives from an array through the planner, on the device
// tree the command line's start-up discovers on planner-lab.json: what would
// lay the array out over drives it does not have, or leave its logical
// drives on too few drives for their RAID level, sends nothing.

#include "sal/tests/layout_planner_fixture.h"

#include "core/attributes/storagemod_physical_drive.h"
#include "operations/config/write_delete_array_drive.h"

namespace {

using namespace LayoutPlannerTesting;
namespace PD = Interface::StorageMod::PhysicalDrive;

class DeleteArrayDriveTest : public LayoutPlannerTest {
 protected:
  std::string UniqueIdOfDrive(int number) {
    Core::DeviceFinder finder(m_root);
    finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(number))));
    const Handle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    return drive ? drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : std::string();
  }
};

TEST_F(DeleteArrayDriveTest, RefusesDrivesOfNoDataAndLayoutsTheDrivesLeftCannotHold) {
  struct Case {
    const char* name;
    int drive;           // drive number named
    const char* status;  // the result's status
    const char* reason;  // what the debug log says, if anything
  } cases[] = {
      {"the array's spare", 3, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
      {"a drive of array B", 4, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
      {"an unassigned drive", 6, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
      {"RAID 5 left on two drives", 2, Ret::ATTR_VALUE_STATUS_FAILURE,
       "The RAID level does not fit the drives of this volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json");
    const std::string before = ReadText(TopologyPath());
    const std::string id = UniqueIdOfDrive(c.drive);
    ASSERT_FALSE(id.empty());
    Common::DebugLog::RemoveAllOutputStreams();
    Common::OutputStreamToBuffer* log = new Common::OutputStreamToBuffer;
    Common::DebugLog::AddOutputStream(1, Common::shared_ptr<Common::OutputStream>(log));
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteDeleteArrayDrive());
    operation->SetArgument(Core::DeviceOperation::Argument(
        Core::DeviceOperation::ACTION_EXPLICIT,
        Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(id))));
    const Core::OperationReturn result = ArrayNumbered("0")->Perform(operation);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS));
    if (c.reason != nullptr) {
      EXPECT_NE(std::string::npos, log->getBuffer().find(c.reason)) << log->getBuffer();
    }
    Common::DebugLog::RemoveAllOutputStreams();
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
    EXPECT_EQ(before, ReadText(TopologyPath()));
  }
}

}  // namespace
