// The diagnostic records built from a device's attributes: host bus
// adapters, drives outside the controller family and external array
// controllers, read through the diagnostic operation's visits on hand-made
// devices: which members appear, in which order, with which texts and
// sizes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "operations/diagnostic/read_device_diagnostic_info.h"
#include "schema/external_array_controller.h"
#include "schema/hba_drive.h"
#include "schema/host_bus_adapter.h"

namespace {

using Operations::RecordMap;
using Operations::RecordNode;
using Attributes = std::vector<std::pair<std::string, std::string>>;

std::string Text(const RecordMap& map, const char* key) {
  const auto it = map.find(key);
  return it == map.end() ? "<none>" : it->second.GetText();
}

// "NAME: member=value/size ..." for each record below the published root;
// a member with more or other entries than a text member's four is
// flagged.
std::vector<std::string> Records(Core::Device& device) {
  const Core::OperationReturn result =
      device.Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::ReadDeviceDiagnosticInfo()));
  EXPECT_TRUE(result.IsSuccess());
  const RecordNode root = Operations::RecordNodeOf(result.GetValue("ATTR_NAME_DIAGNOSTIC_DATA"));
  std::vector<std::string> records;
  if (!root) return {"<no root>"};
  for (auto it = root->Begin(); it != root->End(); ++it) {
    const RecordMap* structure = Operations::RecordMapOf(**it);
    std::string line = structure == nullptr ? "?" : Text(*structure, "ATTR_NAME_NAME");
    line += ":";
    for (auto member = (*it)->Begin(); member != (*it)->End(); ++member) {
      const RecordMap* map = Operations::RecordMapOf(**member);
      if (map == nullptr || (*member)->first != "ATTR_NAME_MEMBER") {
        line += " " + (*member)->first;
        continue;
      }
      line += " " + Text(*map, "ATTR_NAME_NAME") + "=" + Text(*map, "ATTR_NAME_VALUE") + "/" +
              Text(*map, "ATTR_NAME_SIZE");
      if (map->size() != 4 || Text(*map, "ATTR_NAME_TYPE") != "char []") line += "(not a text member)";
    }
    records.push_back(line);
  }
  return records;
}

void Give(Core::Device& device, const Attributes& attributes) {
  for (const auto& [name, value] : attributes) device.SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
}

TEST(DeviceInfoVisitsTest, HostBusAdapterRecordFollowsItsAttributes) {
  const struct {
    const char* what;
    Attributes attributes;
    std::string record;
  } cases[] = {
      {"nothing stored: the adapter type alone, empty", {}, "HOST_BUS_ADAPTER_INFO: AdapterType=/0"},
      {"a CSMI adapter, members in table order",
       {{"ATTR_NAME_PCI_FUNCTION", "0"},
        {"ATTR_NAME_SERIAL_NUMBER", "CVXH0001"},
        {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA"},
        {"ATTR_NAME_MARKETING_NAME", "Corvex H240"},
        {"ATTR_NAME_PCI_BUS", "3"},
        {"ATTR_NAME_SUBSYSTEM_ID", "12345"}},
       "HOST_BUS_ADAPTER_INFO: MarketingName=Corvex H240/11 AdapterType=QM SAS HBA/10 SerialNumber=CVXH0001/8 "
       "PCIBus=3/1 PCIFunction=0/1 PCISubsystemID=12345/5"},
      {"a generic adapter", {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA"}},
       "HOST_BUS_ADAPTER_INFO: AdapterType=Generic HBA/11"},
      {"an NVMe adapter with an empty firmware text",
       {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_NVME"}, {"ATTR_NAME_FIRMWARE_VERSION", ""}},
       "HOST_BUS_ADAPTER_INFO: AdapterType=NVMe/4 FirmwareVersion=/0"},
      {"a type of no known kind shows as itself",
       {{"ATTR_NAME_ADAPTER_TYPE", "attr_value_adapter_type_nvme"}, {"ATTR_NAME_OPTION_ROM_VERSION", "1.02"}},
       "HOST_BUS_ADAPTER_INFO: AdapterType=attr_value_adapter_type_nvme/28 OptionROMVersion=1.02/4"},
  };
  for (const auto& c : cases) {
    Schema::HostBusAdapter adapter("");
    Give(adapter, c.attributes);
    EXPECT_EQ(Records(adapter), std::vector<std::string>{c.record}) << c.what;
  }
}

TEST(DeviceInfoVisitsTest, DriveOutsideTheFamilyRecordFollowsItsAttributes) {
  const struct {
    const char* what;
    Attributes attributes;
    std::vector<std::string> records;
  } cases[] = {
      {"nothing stored: an empty record, no wear gauge", {}, {"PHYSICAL_DRIVE_INFO:"}},
      {"a SAS hard drive: the interface without its prefix, no wear gauge",
       {{"ATTR_NAME_SERIAL_NUMBER", "CVXS0001"}, {"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"},
        {"ATTR_NAME_WWID", "5000C500"}},
       {"PHYSICAL_DRIVE_INFO: Interface=SAS/3 WWID=5000C500/8 SerialNumber=CVXS0001/8"}},
      {"an NVMe drive gets the wear gauge",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_NVME"}, {"ATTR_NAME_TOTAL_BLOCKS", "1875385008"},
        {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"}},
       {"PHYSICAL_DRIVE_INFO: Interface=NVME/4 TotalBlocks=1875385008/10", "TELVAR_SSD_WEAR_GAUGE: Supported=FALSE/5"}},
      {"a SATA SSD, bytes counted, not characters",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA_SSD"}, {"ATTR_NAME_DRIVE_MODEL", "CVX \xC3\xA9"}},
       {"PHYSICAL_DRIVE_INFO: Interface=SATA_SSD/8 DriveModel=CVX \xC3\xA9/6", "TELVAR_SSD_WEAR_GAUGE: Supported=FALSE/5"}},
      {"an interface text shorter than the prefix is kept whole", {{"ATTR_NAME_INTERFACE", "SAS"}},
       {"PHYSICAL_DRIVE_INFO: Interface=SAS/3"}},
      {"an interface text of the prefix alone loses all 21 characters",
       {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_"}}, {"PHYSICAL_DRIVE_INFO: Interface=/0"}},
  };
  for (const auto& c : cases) {
    Schema::NonCorvexPhysicalDrive drive("", "");
    Give(drive, c.attributes);
    EXPECT_EQ(Records(drive), c.records) << c.what;
  }
}

// Without a controller above it, the drive status cannot be read: its
// command-status record stands first and the identity record follows.
TEST(DeviceInfoVisitsTest, ExternalControllerRecordFollowsTheDriveStatus) {
  Schema::ExternalArrayController controller("");
  Give(controller, {{"ATTR_NAME_ENCLOSURE_ADDRESS", "3"},
                    {"ATTR_NAME_VENDOR_ID", "CORVEX"},
                    {"ATTR_NAME_PRODUCT_ID", "CVX X2040 ARRAY "},
                    {"ATTR_NAME_WWID", ""}});
  const std::vector<std::string> records = Records(controller);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "PHYSICAL_DRIVE_STATUS: ATTR_NAME_ERROR");
  EXPECT_EQ(records[1], "DEVICE_INFO: VendorID=CORVEX/6 ProductID=CVX X2040 ARRAY /16 WWID=/0 EnclosureAddress=3/1");
}

}  // namespace
