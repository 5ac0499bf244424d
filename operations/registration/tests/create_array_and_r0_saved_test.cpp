// One-drive arrays with a RAID 0 logical drive each, made on a copy of
// extend-lab whose first read left array B out (logical drive 2, B's only
// one, unread): the new arrays take the numbers B's absence left free, the
// re-read between logical drives finds B again, and each logical drive must
// still go onto the array made of its own drive.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/framework/device_lookup.h"
#include "operations/registration/registration_entry_points.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;

class CreateArrayAndR0SavedTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }
};

TEST_F(CreateArrayAndR0SavedTest, EachLogicalDriveGoesOntoTheArrayOfItsOwnDrive) {
  std::ifstream in(Bundled("extend-lab.json"));
  nlohmann::json topology = nlohmann::json::parse(in);
  // Both reads of logical drive 2's configuration in the first read fail.
  topology["controllers"][0]["faults"] =
      nlohmann::json::array({{{"opcode", "0x50"}, {"drive", 2}, {"commandStatus", 4}, {"count", 2}}});
  LoadText(topology.dump(2));
  Handle root = (new Schema::ModRoot())->GetSelf();
  Core::Device::ReenumeratePredicate all;
  root->Reenumerate(all);
  std::vector<std::string> ids;
  Handle controller;
  for (const Handle& drive : Operations::FindPhysicalDrives(root)) {
    const std::string location = drive->GetValueFor(PD::ATTR_NAME_PORT) + ":" + drive->GetValueFor(PD::ATTR_NAME_BOX) +
                                 ":" + drive->GetValueFor(PD::ATTR_NAME_BAY);
    if (location == "1I:1:13" || location == "1I:1:14") ids.push_back(drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
    controller = Operations::FindParentController(drive);
  }
  ASSERT_EQ(ids.size(), 2u);
  ASSERT_TRUE(controller && controller->HasOperation(Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0));
  const Common::shared_ptr<Core::DeviceOperation> create =
      controller->GetOperation(Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0);
  for (const std::string& id : ids) Core::SetExplicitArgument(*create, Dev::ATTR_NAME_UNIQUE_ID, id);
  const Core::OperationReturn result = controller->Perform(create);
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_SUCCESS);
  root = Handle();

  std::ifstream savedIn(TopologyPath());
  const nlohmann::json saved = nlohmann::json::parse(savedIn);
  std::vector<std::pair<nlohmann::json, std::size_t>> arrays;
  for (const nlohmann::json& array : saved["controllers"][0]["arrays"])
    arrays.emplace_back(array["dataDrives"], array.value("logicalDrives", nlohmann::json::array()).size());
  const std::vector<std::pair<nlohmann::json, std::size_t>> expected = {
      {nlohmann::json({"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4"}), 2},
      {nlohmann::json({"1I:1:5", "1I:1:6", "1I:1:7"}), 1},
      {nlohmann::json({"1I:1:8", "1I:1:9", "1I:1:10", "1I:1:11"}), 1},
      {nlohmann::json({"1I:1:13"}), 1},
      {nlohmann::json({"1I:1:14"}), 1},
  };
  EXPECT_EQ(arrays, expected) << saved["controllers"][0]["arrays"].dump(1);
}

}  // namespace
