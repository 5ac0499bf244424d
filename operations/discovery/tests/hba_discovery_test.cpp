// Discovery behind host bus adapters on the simulated platform: the
// adapters below the root with their identity, the enclosures found from
// the adapter's SAS topology and the drives on the adapter or inside an
// enclosure, each identified with standard SCSI, ATA or NVMe commands.

#include <string>
#include <vector>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/physical_device_list.h"
#include "command/read_cache.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_hba_drive.h"
#include "operations/discovery/discover_host_bus_adapter.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/framework/creator_unit.h"
#include "schema/storage_enclosure.h"
#include "sysmod/device_address.h"

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Core::SysMod::AddressFields;
using Operations::DiscoverNonCorvexPhysicalDrive;

Core::OperationReturn PerformOn(const DevicePtr& device, Core::DeviceOperation* operation) {
  return device->Perform(Common::shared_ptr<Core::DeviceOperation>(operation));
}

std::string Type(const DevicePtr& device) { return device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE); }

std::vector<DevicePtr> Children(const DevicePtr& device) {
  std::vector<DevicePtr> out;
  for (auto it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it) out.push_back(*it);
  return out;
}

// One line per child of the adapter: an enclosure with its box, serial and
// drives; a drive with its WWID, interface and block count.
std::string DriveLine(const DevicePtr& drive) {
  std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
  interface = interface.substr(std::string("ATTR_VALUE_INTERFACE_").size());
  return drive->GetValueFor(PD::ATTR_NAME_WWID) + "/" + interface + "/" + drive->GetValueFor(PD::ATTR_NAME_TOTAL_BLOCKS);
}

std::string Layout(const DevicePtr& adapter) {
  std::string text;
  for (const DevicePtr& child : Children(adapter)) {
    if (Type(child) == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
      text += "enclosure ";
      text += child->GetValueFor(SE::ATTR_NAME_BOX);
      text += ' ';
      text += child->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER);
      text += ':';
      for (const DevicePtr& drive : Children(child)) {
        text += ' ';
        text += DriveLine(drive);
      }
    } else {
      text += "drive ";
      text += DriveLine(child);
    }
    text += "\n";
  }
  return text;
}

AddressFields AdapterFields() {
  AddressFields fields;
  fields[Core::SysMod::kFieldDeviceKind] = "CSMI_HBA";
  fields[Core::SysMod::kFieldPciLocation] = "0000030000";
  fields[Core::SysMod::kFieldAdapterSlot] = "S:4";
  fields[Core::SysMod::kFieldBoardId] = "1F";
  fields[Core::SysMod::kFieldPciId] = "0072";
  return fields;
}

class HbaDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // The adapters below a fresh root, each with its enclosures and drives,
  // as the top-down pass runs the discoveries.
  DevicePtr Discover(const std::string& bundled) {
    LoadFile(Bundled(bundled));
    m_root = (new Schema::ModRoot())->GetSelf();
    Rediscover();
    return m_root;
  }

  void Rediscover() {
    PerformOn(m_root, new Operations::DiscoverHostBusAdapter());
    for (const DevicePtr& adapter : Children(m_root)) {
      EXPECT_TRUE(PerformOn(adapter, new Operations::DiscoverStorageEnclosure()).IsSuccess());
      EXPECT_TRUE(PerformOn(adapter, new DiscoverNonCorvexPhysicalDrive()).IsSuccess());
      for (const DevicePtr& child : Children(adapter)) {
        if (Type(child) == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
          EXPECT_TRUE(PerformOn(child, new DiscoverNonCorvexPhysicalDrive()).IsSuccess());
        }
      }
    }
  }

  DevicePtr m_root;
};

TEST(HbaAttributesTest, AddressFieldsBecomeTheAdapterIdentity) {
  struct Case {
    std::size_t field;
    std::string text;
    const char* name;
    std::string expected;  // "-": not published
    bool added;
  };
  const Case cases[] = {
      {Core::SysMod::kFieldDeviceKind, "CSMI_HBA", HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, true},
      {Core::SysMod::kFieldDeviceKind, "NVME_DEVICE", HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_NVME, true},
      {Core::SysMod::kFieldDeviceKind, "", HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA, true},
      {Core::SysMod::kFieldPciLocation, "0000030000", HBA::ATTR_NAME_PCI_BUS, "3", true},
      {Core::SysMod::kFieldPciLocation, "0000030000", HBA::ATTR_NAME_PCI_DOMAIN, "0", true},
      {Core::SysMod::kFieldPciLocation, "FFFF030201", HBA::ATTR_NAME_PCI_DOMAIN, "-", true},
      {Core::SysMod::kFieldPciLocation, "FFFF030201", HBA::ATTR_NAME_PCI_FUNCTION, "1", true},
      {Core::SysMod::kFieldPciLocation, "0000FF0201", HBA::ATTR_NAME_PCI_BUS, "-", true},
      {Core::SysMod::kFieldPciLocation, "00000300", HBA::ATTR_NAME_PCI_BUS, "-", false},
      {Core::SysMod::kFieldPciLocation, "000003000000", HBA::ATTR_NAME_PCI_BUS, "-", false},
      {Core::SysMod::kFieldAdapterSlot, "S:4", HBA::ATTR_NAME_SLOT, "4", true},
      {Core::SysMod::kFieldAdapterSlot, "S:", HBA::ATTR_NAME_SLOT, "-", true},
      {Core::SysMod::kFieldAdapterSlot, "UNKNOWN", HBA::ATTR_NAME_SLOT, HBA::ATTR_VALUE_SLOT_UNKNOWN, true},
      {Core::SysMod::kFieldAdapterSlot, "X:4", HBA::ATTR_NAME_SLOT, HBA::ATTR_VALUE_SLOT_UNKNOWN, true},
      {Core::SysMod::kFieldAdapterSlot, "", HBA::ATTR_NAME_SLOT, HBA::ATTR_VALUE_SLOT_UNKNOWN, true},
      {Core::SysMod::kFieldBoardId, "1F", HBA::ATTR_NAME_SUBSYSTEM_ID, "31", true},
      {Core::SysMod::kFieldBoardId, "1F", HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, "0000001F", true},
      {Core::SysMod::kFieldBoardId, "1F", HBA::ATTR_NAME_HBA_NAME, "-", true},
      {Core::SysMod::kFieldBoardId, "1E5C2400", HBA::ATTR_NAME_HBA_NAME, HBA::ATTR_VALUE_HBA_NAME_H240, true},
      {Core::SysMod::kFieldPciId, "0072", HBA::ATTR_NAME_DEVICE_ID, "114", true},
      {Core::SysMod::kFieldPciId, "0072", HBA::ATTR_NAME_DEVICE_ID_HEX, "00000072", true},
      {Core::SysMod::kFieldSerialNumber, "", SE::ATTR_NAME_SERIAL_NUMBER, "-", true},
      {Core::SysMod::kFieldSerialNumber, "CVXH1", SE::ATTR_NAME_SERIAL_NUMBER, "CVXH1", true},
  };
  for (const Case& c : cases) {
    AddressFields fields = AdapterFields();
    fields[c.field] = c.text;
    const std::string address = Core::SysMod::JoinDeviceAddress(fields);
    Schema::HostBusAdapter adapter(address);
    EXPECT_EQ(c.added, Operations::DiscoverHostBusAdapter::BuildAdapterAttributes(adapter, address)) << c.text;
    EXPECT_EQ(c.expected, adapter.HasAttribute(c.name) ? adapter.GetValueFor(c.name) : "-") << c.name << " " << c.text;
    EXPECT_EQ("ATTR_VALUE_STATUS_OK", adapter.GetValueFor("ATTR_NAME_STATUS"));
  }
}

TEST(HbaAttributesTest, MarketingNameFromTheModelTableThenTheDriverThenTheDefault) {
  struct Case {
    std::string subsystem;
    std::string model;
    std::string expected;
  };
  const Case cases[] = {
      {"1E5C2400", "Driver Name", "Corvex H240 SAS Host Bus Adapter"},
      {"1F", "Driver Name", "Driver Name"},
      {"1F", "", "Host Bus Adapter"},
  };
  for (const Case& c : cases) {
    AddressFields fields = AdapterFields();
    fields[Core::SysMod::kFieldBoardId] = c.subsystem;
    fields[17] = c.model;
    const std::string address = Core::SysMod::JoinDeviceAddress(fields);
    Schema::HostBusAdapter adapter(address);
    Operations::DiscoverHostBusAdapter::BuildAdapterAttributes(adapter, address);
    EXPECT_EQ(c.expected, adapter.GetValueFor(HBA::ATTR_NAME_MARKETING_NAME)) << c.subsystem;
  }
}

TEST_F(HbaDiscoveryTest, ChainedEnclosuresTheirDrivesAndTheDrivesLeftOnTheAdapter) {
  DevicePtr root = Discover("hba-enclosures.json");
  ASSERT_EQ(1u, Children(root).size());
  DevicePtr adapter = Children(root)[0];
  EXPECT_EQ(HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA, adapter->GetValueFor(HBA::ATTR_NAME_ADAPTER_TYPE));
  EXPECT_EQ("5", adapter->GetValueFor(HBA::ATTR_NAME_SLOT));
  EXPECT_EQ("12", adapter->GetValueFor(HBA::ATTR_NAME_PCI_BUS));
  EXPECT_EQ("CVXHBA00002", adapter->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER));

  // Box 1 on the adapter, box 2 behind it; the drive of the expander
  // without a processor, the one whose processor stopped answering (and so
  // is no longer listed when the drives are found) and the one on the
  // adapter stay with the adapter, the drive that no longer answers is left
  // out. A 4096-byte-block drive counts 512-byte blocks;
  // 520-byte blocks round down.
  EXPECT_EQ(
      "enclosure 1 CVXENC000A: 5000C500000A0001/SAS/4096 5000C500000A0002/SAS_SSD/8000 "
      "5000C500000A0003/SATA_SSD/2048\n"
      "enclosure 2 CVXENC000B: 5000C500000B0001/SATA/2048 5000C500000B0002/SAS/1015\n"
      "drive 5000C500000C0001/SAS/4096\n"
      "drive 5000C500000D0001/SAS/4096\n"
      "drive 5000C50000000F01/SAS/4096\n",
      Layout(adapter));

  auto* first = dynamic_cast<Schema::StorageEnclosure*>(Children(adapter)[0].get());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("500605B000A1003E", first->GetAddress());
  EXPECT_EQ("Corvex E1200 12-Bay Storage Enclosure", first->GetValueFor(SE::ATTR_NAME_MARKETING_NAME));
  EXPECT_EQ("CVX E1200 SAS   ", first->GetValueFor(SE::ATTR_NAME_PRODUCT_ID));
  EXPECT_EQ("0210", first->GetValueFor(SE::ATTR_NAME_FIRMWARE_REVISION));
  EXPECT_EQ(3u, first->GetDriveAddressList().size());
  ASSERT_TRUE(first->GetSEP());
  EXPECT_EQ("1", first->GetSEP()->GetValueFor(SE::ATTR_NAME_BOX));
  EXPECT_EQ("500605B000A1003E", first->GetSEP()->GetValueFor(Interface::StorageMod::SEP::ATTR_NAME_WWID));
  EXPECT_FALSE(first->GetSEP()->GetValueFor(SE::ATTR_NAME_PORT).empty());

  // Device texts come with their control characters replaced.
  const DevicePtr solo = Children(adapter).back();
  EXPECT_EQ("CVXDF001?", solo->GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ("CORVEX  CX-SAS-600", solo->GetValueFor(PD::ATTR_NAME_DRIVE_MODEL));
  EXPECT_EQ("C100", solo->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION));
  EXPECT_EQ("4100", solo->GetValueFor(PD::ATTR_NAME_MARKETING_BLOCKS));
}

TEST_F(HbaDiscoveryTest, RediscoveryMergesEveryDeviceIntoItself) {
  DevicePtr root = Discover("hba-enclosures.json");
  DevicePtr adapter = Children(root)[0];
  const std::string before = Layout(adapter);
  std::vector<std::string> ids;
  for (const DevicePtr& child : Children(adapter)) ids.push_back(child->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  Rediscover();
  ASSERT_EQ(1u, Children(root).size());
  EXPECT_EQ(adapter.get(), Children(root)[0].get());
  EXPECT_EQ(before, Layout(adapter));
  std::vector<std::string> again;
  for (const DevicePtr& child : Children(adapter))
    again.push_back(child->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  EXPECT_EQ(ids, again);
}

// The adapter's own visit leaves out every drive of an expander that has
// a processor listed, whether or not an enclosure was made for it: here
// none was (the enclosure discovery did not run), and the drives of the
// expanders with processors appear nowhere. The processor of "mute" still
// has its one answer, so it is listed.
TEST_F(HbaDiscoveryTest, DrivesOfAnExpanderWithAProcessorAreLeftOutOfTheAdapterVisit) {
  LoadFile(Bundled("hba-enclosures.json"));
  m_root = (new Schema::ModRoot())->GetSelf();
  PerformOn(m_root, new Operations::DiscoverHostBusAdapter());
  ASSERT_EQ(1u, Children(m_root).size());
  DevicePtr adapter = Children(m_root)[0];
  EXPECT_TRUE(PerformOn(adapter, new DiscoverNonCorvexPhysicalDrive()).IsSuccess());
  EXPECT_EQ("drive 5000C500000C0001/SAS/4096\n"
            "drive 5000C50000000F01/SAS/4096\n",
            Layout(adapter));
}

TEST_F(HbaDiscoveryTest, AnExpanderLoopEndsTheWalkALongChainDoesNot) {
  LoadFile(Bundled("hba-enclosures.json"));
  Schema::HostBusAdapter adapter("no-address");
  PhysicalDeviceList devices(adapter);
  using Walk = Operations::DiscoverStorageEnclosure;
  Walk::GroupMap groups;
  Walk::AttachmentMap downstream;
  downstream["00A"].push_back("00B");
  downstream["00B"].push_back("00A");
  downstream["00B"].push_back("00C");
  Walk::KeyList visited;
  Walk::DiscoverCSMIEnclosure(adapter, devices, "00A", groups, downstream, 1, visited);
  EXPECT_EQ((std::vector<std::string>(visited.begin(), visited.end())), (std::vector<std::string>{"00A", "00B", "00C"}));

  Walk::AttachmentMap chain;
  // Keys built without operator+ on a literal, which g++ 12 misjudges.
  auto key = [](int i) {
    std::string text(1, 'E');
    text += std::to_string(i);
    return text;
  };
  for (int i = 0; i < 300; ++i) chain[key(i)].push_back(key(i + 1));
  Walk::KeyList walked;
  Walk::DiscoverCSMIEnclosure(adapter, devices, "E0", groups, chain, 1, walked);
  // A chain without a loop is walked to its end, however long.
  EXPECT_EQ(301u, walked.size());
  EXPECT_EQ(key(300), (std::vector<std::string>(walked.begin(), walked.end())).back());
  EXPECT_EQ(adapter.ChildrenBegin(), adapter.ChildrenEnd());
}

// The discoveries as a re-enumeration runs them: the adapter's own in
// registry order (enclosures first), then into each enclosure.
class HbaReenumerationTest : public HbaDiscoveryTest {
 protected:
  static void SetUpTestSuite() {
    Operations::RegisterCreatorRow<Schema::ModRoot, Operations::DiscoverHostBusAdapter>(
        Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT, true);
    Operations::RegisterCreatorRow<Schema::HostBusAdapter, Operations::DiscoverStorageEnclosure>(HBA::ATTR_VALUE_TYPE_HBA,
                                                                                                true);
    Operations::RegisterCreatorRow<Schema::HostBusAdapter, DiscoverNonCorvexPhysicalDrive>(HBA::ATTR_VALUE_TYPE_HBA, true);
    Operations::RegisterCreatorRow<Schema::StorageEnclosure, DiscoverNonCorvexPhysicalDrive>(
        SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, true);
  }

  DevicePtr Reenumerate(const nlohmann::json& topology) {
    LoadText(topology.dump());
    if (!m_root) m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    return m_root;
  }
};

// When an enclosure's processor stops answering, the adapter no longer
// lists it: the enclosure is not found again and goes, and its expander,
// now without a processor, leaves its drives to the adapter.
TEST_F(HbaReenumerationTest, DrivesOfAnEnclosureThatWentStayOnTheAdapter) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("hba-enclosures.json")));
  DevicePtr root = Reenumerate(topology);
  ASSERT_EQ(1u, Children(root).size());
  DevicePtr adapter = Children(root)[0];
  EXPECT_EQ(0u, Layout(adapter).find("enclosure 1 CVXENC000A:"));
  EXPECT_NE(std::string::npos, Layout(adapter).find("enclosure 2 CVXENC000B: 5000C500000B0001/SATA/2048"));

  for (auto& device : topology["hostBusAdapters"][0]["devices"]) {
    if (device["name"] == "sesB") device["answerCount"] = 0;
  }
  Reenumerate(topology);
  ASSERT_EQ(1u, Children(root).size());
  EXPECT_EQ(adapter.get(), Children(root)[0].get());
  const std::string layout = Layout(adapter);
  EXPECT_EQ(std::string::npos, layout.find("enclosure 2")) << layout;
  EXPECT_NE(std::string::npos, layout.find("drive 5000C500000B0001/SATA/2048")) << layout;
  EXPECT_NE(std::string::npos, layout.find("drive 5000C500000B0002/SAS/1015")) << layout;
}

TEST_F(HbaDiscoveryTest, AtaAndNvmeIdentification) {
  LoadFile(Bundled("hba-and-aacraid.json"));
  AddressFields fields;
  fields[Core::SysMod::kFieldNodePath] = "/dev/mpt2ctl:0";
  fields[Core::SysMod::kFieldTransportMode] = std::string("2");
  fields[Core::SysMod::kFieldProtocolAddress] = "CSMI:4:5000C50000000201";
  const std::string sata = Core::SysMod::JoinDeviceAddress(fields);
  Schema::NonCorvexPhysicalDrive ata(sata, sata);
  ASSERT_TRUE(DiscoverNonCorvexPhysicalDrive::IdentifyATADrive(ata));
  EXPECT_EQ("CVXD0004", ata.GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ("CORVEX CX-SATA-240", ata.GetValueFor(PD::ATTR_NAME_DRIVE_MODEL));
  EXPECT_FALSE(ata.GetWWID().empty());
  EXPECT_EQ(PD::ATTR_VALUE_INTERFACE_SATA, ata.GetValueFor(PD::ATTR_NAME_INTERFACE));

  // The NVMe drive answers Identify Controller, but its node takes no
  // SCSI command: its identity is read, yet it is not added.
  AddressFields nvmeFields;
  nvmeFields[Core::SysMod::kFieldNodePath] = "/dev/nvme0";
  const std::string nvmeAddress = Core::SysMod::JoinDeviceAddress(nvmeFields);
  Schema::NonCorvexPhysicalDrive nvme(nvmeAddress, nvmeAddress);
  EXPECT_FALSE(DiscoverNonCorvexPhysicalDrive::IdentifyNVMEDrive(nvme));
  EXPECT_EQ(PD::ATTR_VALUE_INTERFACE_NVME, nvme.GetValueFor(PD::ATTR_NAME_INTERFACE));
  EXPECT_EQ("CVXN0001", nvme.GetValueFor(PD::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ("Corvex N100", nvme.GetValueFor(PD::ATTR_NAME_DRIVE_MODEL));
  EXPECT_EQ("CVXN0001", nvme.GetWWID());
}

TEST_F(HbaDiscoveryTest, IdentityOfDrivesWithoutWorldWideName) {
  // The SATA drive behind the adapter's phy 4, with the given world wide
  // name (its SAS address) and serial number; and the NVMe drive with the
  // given serial number.
  struct Case {
    const char* what;
    const char* wwn;
    const char* serial;
    const char* ataIdentity;  // nullptr: the counter's decimal text
    const char* nvmeIdentity;
  } cases[] = {
      {"world wide name", "5000C50000000201", "CVXD0004", "5000C50000000201", "CVXD0004"},
      {"serial number alone", "0000000000000000", "ABC123", "ABC123", "ABC123"},
      {"neither", "0000000000000000", "", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("hba-and-aacraid.json")));
    for (nlohmann::json& device : topology["hostBusAdapters"][0]["devices"]) {
      if (device["name"] != "sata0") continue;
      device["sasAddress"] = c.wwn;
      device["serialNumber"] = c.serial;
    }
    topology["nvmeDrives"][0]["serialNumber"] = c.serial;
    LoadText(topology.dump());
    AddressFields fields;
    fields[Core::SysMod::kFieldNodePath] = "/dev/mpt2ctl:0";
    fields[Core::SysMod::kFieldTransportMode] = std::string("2");
    fields[Core::SysMod::kFieldProtocolAddress] = std::string("CSMI:4:") + c.wwn;
    const std::string address = Core::SysMod::JoinDeviceAddress(fields);
    Schema::NonCorvexPhysicalDrive first(address, address);
    Schema::NonCorvexPhysicalDrive second(address, address);
    ASSERT_TRUE(DiscoverNonCorvexPhysicalDrive::IdentifyATADrive(first));
    ASSERT_TRUE(DiscoverNonCorvexPhysicalDrive::IdentifyATADrive(second));
    EXPECT_EQ(std::string(c.wwn) != "0000000000000000", first.HasAttribute(PD::ATTR_NAME_WWID));
    if (c.ataIdentity != nullptr) {
      EXPECT_EQ(c.ataIdentity, first.GetWWID());
      EXPECT_EQ(c.ataIdentity, second.GetWWID());
    } else {
      // Two drives without identity: consecutive decimal numbers.
      EXPECT_EQ(std::to_string(std::stoul(first.GetWWID()) + 1), second.GetWWID());
    }

    // NVMe: the serial number is the identity, even when it is empty.
    AddressFields nvmeFields;
    nvmeFields[Core::SysMod::kFieldNodePath] = "/dev/nvme0";
    const std::string nvmeAddress = Core::SysMod::JoinDeviceAddress(nvmeFields);
    Schema::NonCorvexPhysicalDrive nvme(nvmeAddress, nvmeAddress);
    DiscoverNonCorvexPhysicalDrive::IdentifyNVMEDrive(nvme);
    EXPECT_EQ(c.nvmeIdentity, nvme.GetWWID());
  }

  const std::uint8_t bytes[] = {0x50, 0x0A, 0xFF};
  EXPECT_EQ("500AFF", DiscoverNonCorvexPhysicalDrive::BytesToHexString(bytes, 3, ""));
  EXPECT_EQ("50:0A:FF", DiscoverNonCorvexPhysicalDrive::BytesToHexString(bytes, 3, ":"));
  EXPECT_EQ("", DiscoverNonCorvexPhysicalDrive::BytesToHexString(bytes, 0, ":"));
}

}  // namespace
