// The bundled enclosure topology, re-enumerated with the command-line
// program's operation sets: the ports with their cables, the enclosures
// with their processors and versions, the expanders inside and outside
// them, the external array controller and the phys of the drives.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_association.h"
#include "core/mod_root.h"
#include "operations/registration/registration_entry_points.h"

namespace {

namespace SepNames = Interface::StorageMod::SEP;
namespace PortNames = Interface::StorageMod::Port;
namespace EAC = Interface::StorageMod::ExternalArrayController;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
using DevicePtr = Common::shared_ptr<Core::Device>;

std::vector<DevicePtr> Children(const DevicePtr& device, const std::string& type) {
  std::vector<DevicePtr> out;
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    if ((*it)->GetValueFor(ATTR_NAME_TYPE) == type) out.push_back(*it);
  return out;
}

void Walk(const DevicePtr& device, const std::string& type, std::vector<DevicePtr>& out) {
  if (device->GetValueFor(ATTR_NAME_TYPE) == type) out.push_back(device);
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) Walk(*it, type, out);
}

// The serial numbers of the drives linked with a port, in link order.
std::string LinkedSerials(const DevicePtr& port) {
  std::string serials;
  if (!port->HasAssociation(PortNames::ASSOCIATION_PORT_DEVICE)) return serials;
  const Common::shared_ptr<Core::DeviceAssociation> drives = port->GetAssociation(PortNames::ASSOCIATION_PORT_DEVICE);
  for (auto it = drives->Begin(); it != drives->End(); ++it) {
    if (!serials.empty()) serials += ' ';
    serials += (*it)->GetValueFor(Interface::StorageMod::PhysicalDrive::ATTR_NAME_SERIAL_NUMBER);
  }
  return serials;
}

class EnclosureTopologyTest : public qmvlk_test::SimTopologyTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterConfigModOperations();
    Operations::RegisterDiagnosticModOperations();
    Operations::RegisterStorageModOperations();
  }
};

TEST_F(EnclosureTopologyTest, EveryDeviceIsFoundWithItsAttributes) {
  LoadFile(Bundled("enclosures.json"));
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  Core::Device::ReenumeratePredicate all;
  root->Reenumerate(all);
  const std::vector<DevicePtr> controllers =
      Children(root, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  ASSERT_EQ(1u, controllers.size());
  const DevicePtr& controller = controllers[0];

  // Ports: internal 1I and external 2E are each the first of their kind,
  // so both read cable entry 0.
  const std::vector<DevicePtr> ports = Children(controller, PortNames::ATTR_VALUE_TYPE_PORT);
  ASSERT_EQ(2u, ports.size());
  EXPECT_EQ(PortNames::ATTR_VALUE_PORT_LOCATION_EXTERNAL, ports[1]->GetValueFor(PortNames::ATTR_NAME_PORT_LOCATION));
  EXPECT_EQ("5001E5C080000002", ports[1]->GetValueFor(PortNames::ATTR_NAME_SAS_ADDRESS));
  EXPECT_EQ("CBLI0001", ports[1]->GetValueFor(PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO));
  EXPECT_EQ("CBLI0001", ports[0]->GetValueFor(PortNames::ATTR_NAME_MANAGED_CABLE_SERIALNO));
  // The controller runs in RAID mode: each port is linked, by its name,
  // with the drives on it.
  EXPECT_EQ("CVXD20000001 CVXD20000002", LinkedSerials(ports[0]));
  EXPECT_EQ("CVXD20000003 CVXD20000004", LinkedSerials(ports[1]));

  // Enclosures, each with its processor; the expander of the second box
  // below it, the other on the controller.
  const std::vector<DevicePtr> enclosures =
      Children(controller, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
  ASSERT_EQ(2u, enclosures.size());
  const std::vector<DevicePtr> first = Children(enclosures[0], SepNames::ATTR_VALUE_TYPE_SEP);
  const std::vector<DevicePtr> second = Children(enclosures[1], SepNames::ATTR_VALUE_TYPE_SEP);
  ASSERT_EQ(1u, first.size());
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ("Corvex E1200 Enclosure Processor", first[0]->GetValueFor(SepNames::ATTR_NAME_MARKETING_NAME));
  EXPECT_EQ("(1) 1.30", first[0]->GetValueFor(SepNames::ATTR_NAME_SEP_VERSION));
  EXPECT_EQ("(1) 0.42", first[0]->GetValueFor(SepNames::ATTR_NAME_BPM_VERSION));
  EXPECT_EQ("(1) 2.05", first[0]->GetValueFor(SepNames::ATTR_NAME_POWER_SUPPLY_VERSION));
  EXPECT_EQ("Corvex E3300 Enclosure Processor", second[0]->GetValueFor(SepNames::ATTR_NAME_MARKETING_NAME));
  EXPECT_EQ("(1) 0210", second[0]->GetValueFor(SepNames::ATTR_NAME_SEP_VERSION));
  EXPECT_EQ("(1) 1.10, (2) 1.10", second[0]->GetValueFor(SepNames::ATTR_NAME_POWER_SUPPLY_VERSION));
  EXPECT_EQ("(1) 2.00", second[0]->GetValueFor(SepNames::ATTR_NAME_FAN_MODULE_1_VERSION));
  EXPECT_EQ("(1) 3.05", second[0]->GetValueFor(SepNames::ATTR_NAME_PORT_A_ENCLOSURE_LINK_MODULE_VERSION));

  const std::string expander = Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER;
  EXPECT_TRUE(Children(enclosures[0], expander).empty());
  const std::vector<DevicePtr> inside = Children(enclosures[1], expander);
  ASSERT_EQ(1u, inside.size());
  EXPECT_EQ("CVX X6100 SASX  ", inside[0]->GetValueFor("ATTR_NAME_PRODUCT_ID"));
  const std::vector<DevicePtr> outside = Children(controller, expander);
  ASSERT_EQ(1u, outside.size());
  EXPECT_EQ("15617", outside[0]->GetValueFor(Interface::StorageMod::Expander::ATTR_NAME_DEVICE_NUMBER));

  const std::vector<DevicePtr> externals = Children(controller, EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER);
  ASSERT_EQ(1u, externals.size());
  EXPECT_EQ("192.168.0.10", externals[0]->GetValueFor(EAC::ATTR_NAME_TBM_ADDRESS));
  EXPECT_EQ("50014380AABBCCDD", externals[0]->GetValueFor(EAC::ATTR_NAME_ENCLOSURE_ADDRESS));
  EXPECT_EQ("1", externals[0]->GetValueFor(EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX));

  // The drives are all there, the first with the two phys it reports.
  std::vector<DevicePtr> drives;
  Walk(root, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, drives);
  ASSERT_EQ(4u, drives.size());
  std::size_t phys = 0;
  for (const DevicePtr& drive : drives) phys += Children(drive, Interface::StorageMod::Phy::ATTR_VALUE_TYPE_PHY).size();
  EXPECT_EQ(2u, phys);

  // A second re-enumeration finds the same devices again, no more.
  root->Reenumerate(all);
  EXPECT_EQ(2u, Children(controller, PortNames::ATTR_VALUE_TYPE_PORT).size());
  EXPECT_EQ(1u, Children(enclosures[1], SepNames::ATTR_VALUE_TYPE_SEP).size());
  EXPECT_EQ(1u, Children(controller, expander).size());
  EXPECT_EQ(1u, Children(controller, EAC::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER).size());
}

TEST_F(EnclosureTopologyTest, TheProcessorsOfChainedEnclosuresBehindAHostBusAdapterHaveIdsOfTheirOwn) {
  LoadFile(Bundled("hba-enclosures.json"));
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  Core::Device::ReenumeratePredicate all;
  root->Reenumerate(all);
  std::vector<DevicePtr> seps;
  Walk(root, SepNames::ATTR_VALUE_TYPE_SEP, seps);
  ASSERT_LE(2u, seps.size());
  std::set<std::string> ids;
  for (const DevicePtr& sep : seps) {
    EXPECT_TRUE(ids.insert(sep->GetUniqueId()).second) << sep->GetUniqueId();
    SCOPED_TRACE(sep->GetUniqueId());
    // The adapter's id, then the processor's own SAS address.
    EXPECT_EQ(0u, sep->GetUniqueId().find("HBA:"));
    EXPECT_NE(std::string::npos, sep->GetUniqueId().find(",S:" + sep->GetValueFor(SepNames::ATTR_NAME_WWID)));
  }
}

}  // namespace
