// Auto-configuration on a copy of the bundled autoconfig-lab topology with
// the operations the command-line program registers and nothing standing
// in: the new arrays, their logical drives and spares are read back from
// the topology file the simulated controller saved.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "core/operation_registration.h"
#include "operations/framework/device_lookup.h"
#include "operations/registration/registration_entry_points.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

// One saved array: its data drives, spares and the RAID level of each
// logical drive, in the file's order.
struct SavedArray {
  std::vector<std::string> data, spares, levels;
  bool operator==(const SavedArray&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SavedArray& array) {
  auto list = [&out](const std::vector<std::string>& items) {
    out << "[";
    for (const std::string& item : items) out << item << " ";
    out << "]";
  };
  list(array.data);
  list(array.spares);
  list(array.levels);
  return out;
}

class AutoConfigurationSavedTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    // The command-line program's sets; the auto-configuration operations
    // are enabled by name, as the configuration application does.
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
    Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE);
    Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                Config::OPERATION_WRITE_CONFIGURE_UNASSIGNED_PHYSICAL_DRIVE);
    Core::EnableDeviceOperation(A::ATTR_VALUE_TYPE_ARRAY, CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE);
  }

  Core::OperationReturn AutoConfigure(const char* raid, const char* spare) {
    LoadFile(Bundled("autoconfig-lab.json"));
    Handle root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    root->Reenumerate(all);
    const Operations::DeviceList drives = Operations::FindPhysicalDrives(root);
    if (drives.empty()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    const Handle controller = Operations::FindParentController(*drives.begin());
    EXPECT_TRUE(controller->HasOperation(Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE));
    const Common::shared_ptr<Core::DeviceOperation> op = controller->GetOperation(Config::OPERATION_WRITE_AUTO_CONFIGURE_STORAGE);
    if (!op) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    auto set = [&op](const char* name, const char* value) {
      Core::SetExplicitArgument(*op, name, value);
    };
    set(LD::ATTR_NAME_RAID, raid);
    set(Config::ATTR_NAME_ASSIGN_SPARE, spare);
    return controller->Perform(op);
  }

  std::vector<SavedArray> Saved() {
    std::ifstream in(TopologyPath());
    const json topology = json::parse(in);
    std::vector<SavedArray> out;
    for (const json& array : topology["controllers"][0]["arrays"]) {
      SavedArray saved;
      for (const json& drive : array.value("dataDrives", json::array())) saved.data.push_back(drive.get<std::string>());
      for (const json& drive : array.value("spares", json::array())) saved.spares.push_back(drive.get<std::string>());
      for (const json& ld : array.value("logicalDrives", json::array())) saved.levels.push_back(ld.value("raidLevel", "?"));
      out.push_back(saved);
    }
    return out;
  }
};

TEST_F(AutoConfigurationSavedTest, TheSavedArraysLogicalDrivesAndSparesFollowTheLevelAndSpareChoice) {
  const struct {
    const char* raid;
    const char* spare;
    const char* status;
    std::vector<SavedArray> saved;
  } cases[] = {
      // RAID 5 where an array can carry it: the four 600 GB drives, which
      // share array A's 600 GB spare. Array A and the two pairs, too small
      // for RAID 5, take the default level of their creation, RAID 1.
      {LD::ATTR_VALUE_RAID_5,
       Config::ATTR_VALUE_ASSIGN_SPARE_TRUE,
       Ret::ATTR_VALUE_STATUS_SUCCESS,
       {{{"1I:1:1", "1I:1:2"}, {"1I:1:3"}, {"1", "1"}},
        {{"1I:1:7", "1I:1:8", "1I:1:9", "1I:1:10"}, {"1I:1:3"}, {"5"}},
        {{"1I:1:5", "1I:1:6"}, {}, {"1"}},
        {{"1I:2:1", "1I:2:2"}, {}, {"1"}}}},
      // RAID 1: array A's free space takes a second RAID 1; pairs of like
      // drives, the 600 GB ones first (the sort by size leaves the four
      // reversed, so 1I:1:9 and 1I:1:10 pair first), each with one RAID 1,
      // no spares.
      {LD::ATTR_VALUE_RAID_1,
       Config::ATTR_VALUE_ASSIGN_SPARE_FALSE,
       Ret::ATTR_VALUE_STATUS_SUCCESS,
       {{{"1I:1:1", "1I:1:2"}, {"1I:1:3"}, {"1", "1"}},
        {{"1I:1:9", "1I:1:10"}, {}, {"1"}},
        {{"1I:1:7", "1I:1:8"}, {}, {"1"}},
        {{"1I:1:5", "1I:1:6"}, {}, {"1"}},
        {{"1I:2:1", "1I:2:2"}, {}, {"1"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raid);
    const Core::OperationReturn result = AutoConfigure(c.raid, c.spare);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(Saved(), c.saved);
  }
}

}  // namespace
