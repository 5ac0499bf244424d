// Removing data drives from an array through the planner, on the device
// tree the command line's start-up discovers on planner-lab.json: a drive
// that is no data drive of this array leaves the layout as it is, so
// nothing is sent and the run succeeds; an id no device has, or a removal
// that leaves the logical drives on too few drives for their RAID level,
// sends nothing and is no success.

#include "core/operation_arguments.h"
#include "sal/tests/layout_planner_fixture.h"

#include <algorithm>
#include <iterator>

#include "core/attributes/nimbmod_capability.h"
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

TEST_F(DeleteArrayDriveTest, DrivesOfNoDataChangeNothingUnknownIdsAndLayoutsTheDrivesLeftCannotHoldAreRefused) {
  struct Case {
    const char* name;
    int drive;           // drive number named; -1: the array's own id; -2: an id no device has
    const char* status;  // the result's status
    const char* reason;  // what the debug log says, if anything
  } cases[] = {
      {"the array's spare", 3, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {"a drive of array B", 4, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {"an unassigned drive", 6, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {"a device that is no drive", -1, Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr},
      {"an id no device has", -2, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr},
      {"RAID 5 left on two drives", 2, Ret::ATTR_VALUE_STATUS_FAILURE,
       "The RAID level does not fit the drives of this volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json");
    const std::string before = ReadText(TopologyPath());
    const std::string id = c.drive == -2  ? std::string("no such device")
                           : c.drive < 0 ? ArrayNumbered("0")->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID)
                                         : UniqueIdOfDrive(c.drive);
    ASSERT_FALSE(id.empty());
    Common::DebugLog::RemoveAllOutputStreams();
    Common::OutputStreamToBuffer* log = new Common::OutputStreamToBuffer;
    Common::DebugLog::AddOutputStream(1, Common::shared_ptr<Common::OutputStream>(log));
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteDeleteArrayDrive());
    Core::SetExplicitArgument(*operation, Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, id);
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

// The drives the operation offers: the array's data drives, one to all of
// them; a drive that reports no capacity is preselected, and it is the one
// the defaults take out.
TEST_F(DeleteArrayDriveTest, OffersTheArraysDataDrivesThoseWithoutCapacityPreselected) {
  namespace Cap = Interface::NIMBMod::Capability;
  Start("planner-lab.json");
  const Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array);
  std::vector<Handle> data;
  const Common::shared_ptr<Core::DeviceAssociation> association = array->GetAssociation(A::ASSOCIATION_DATA_DRIVE);
  ASSERT_TRUE(association);
  for (auto it = association->Begin(); it != association->End(); ++it) data.push_back(*it);
  ASSERT_EQ(3u, data.size());
  data[1]->SetAttribute(Core::Attribute(PD::ATTR_NAME_TOTAL_BLOCKS, Core::AttributeValue("0")));

  Operations::WriteDeleteArrayDrive operation;
  const Common::shared_ptr<Core::Capability> root = operation.GetCapabilities(array);
  ASSERT_TRUE(root);
  ASSERT_EQ(1, std::distance(root->Begin(), root->End()));
  const Common::shared_ptr<Core::Capability> drives = *root->Begin();
  EXPECT_EQ(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, drives->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME));
  EXPECT_EQ(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE, drives->GetValueFor(Cap::ATTR_NAME_CARDINALITY));
  EXPECT_EQ("3", drives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM));
  EXPECT_EQ("1", drives->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM));
  std::vector<std::string> offered;
  std::vector<std::string> preselected;
  for (auto it = drives->Begin(); it != drives->End(); ++it) {
    const std::string id = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    offered.push_back(id);
    if ((*it)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)) preselected.push_back(id);
  }
  std::vector<std::string> ids;
  for (const Handle& drive : data) ids.push_back(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  EXPECT_EQ(ids, offered);
  EXPECT_EQ(std::vector<std::string>{ids[1]}, preselected);
  // No spare and no drive of another array is offered.
  EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), UniqueIdOfDrive(3)));
  EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), UniqueIdOfDrive(4)));
  // Named by nobody, the defaults name the drive without capacity.
  operation.ValidateArguments(array);
  EXPECT_EQ(ids[1], operation.GetArgument(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
}

}  // namespace
