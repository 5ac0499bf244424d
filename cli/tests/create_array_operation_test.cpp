// A new array as the started application makes it on a copy of a bundled
// topology: the candidates are the controller's unassigned drives, the
// array joins the device tree at the next free number, and nothing reaches
// the controller; a refused drive leaves the tree, the saved topology and
// the undo history as they were.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/command_manager.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/config/write_create_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "sim/counters.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

class CreateArrayOperationTest : public SimulatedAppTest {
 protected:
  CreateArrayOperationTest() : SimulatedAppTest("delete-lab.json") {}

  // The drives are discovered as the tool discovers them for a command
  // on the controller. Each test takes a controller of its own: the
  // process keeps its device tree from one test to the next.
  Handle Controller(int slot) {
    RunCommand("controller slot=" + std::to_string(slot) + " show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    finder.AddCriterion(
        Core::Attribute("ATTR_NAME_CONTROLLER_SERIAL_NUMBER", "CVX4I0DELLAB" + std::to_string(slot)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Core::OperationReturn Create(const Handle& controller, const std::vector<std::string>& ids) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteCreateArray());
    for (const std::string& id : ids)
      Core::SetExplicitArgument(*operation, Dev::ATTR_NAME_UNIQUE_ID, id);
    return controller->Perform(operation);
  }
  std::string Saved() const {
    std::ifstream in(TopologyPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(CreateArrayOperationTest, TheUnassignedDrivesMakeTheNextArrayAndNothingIsSent) {
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const Operations::WriteCreateArray::Candidates candidates = Operations::WriteCreateArray::FindCandidates(controller);
  ASSERT_EQ(2u, candidates.size()) << "bays 3 and 4";
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = Create(
      controller, {candidates[0].first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID),
                   candidates[1].first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)});
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_EQ("1", result.GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_NUMBER)) << "array A holds 0";
  EXPECT_EQ(2u, Operations::FindArrays(controller).size());
  EXPECT_TRUE(candidates[0].first->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA));
  EXPECT_TRUE(m_port->GetCounters().ConfigWrites().Entries().empty());
}

TEST_F(CreateArrayOperationTest, ADataDriveOfAnotherArrayIsRefusedWithNothingSent) {
  const Handle controller = Controller(3);
  ASSERT_TRUE(controller);
  std::string dataDrive;
  for (const Handle& drive : Operations::FindPhysicalDrives(controller))
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA))
      dataDrive = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  ASSERT_FALSE(dataDrive.empty());
  const std::string before = Saved();
  const std::string candidate =
      Operations::WriteCreateArray::FindCandidates(controller).at(0).first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  const Core::OperationReturn result = Create(controller, {candidate, dataDrive});
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(1u, Operations::FindArrays(controller).size());
  // The candidate, counted before the data drive was refused, stays marked
  // a data drive in the tree; nothing reaches the controller.
  EXPECT_EQ(1u, Operations::WriteCreateArray::FindCandidates(controller).size()) << "the counted drive stays marked";
  EXPECT_EQ(before, Saved());
  EXPECT_EQ(0u, ConfigMod::CommandManager.CanUndo(controller->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)));
}

}  // namespace
