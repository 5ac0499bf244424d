/*
 * Turns storage adapter addresses into host bus adapter children of the module root. The visit
 * walks three address lists, creates one adapter per address and lets BuildAdapterAttributes split
 * the address into fields and publish them. That method's return value decides whether the adapter
 * joins the tree or is dropped. Names come from one model table, indexed twice by decimal
 * subsystem id, so the id has to be published before the code name and marketing name are looked
 * up.
 */
#include "operations/discovery/discover_host_bus_adapter.h"

#include <cstdint>
#include <map>

#include "command/storage_adapter_iterator.h"
#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/framework/operation_helpers.h"
#include "sysmod/device_address.h"

namespace AC = Interface::StorageMod::ArrayController;

namespace Operations {

namespace {

namespace HBA = Interface::StorageMod::HostBusAdapter;
using Core::SysMod::AddressFields;

// Index of the address field that supplies the marketing name when the subsystem id is not in
// kModels.
constexpr std::size_t kFieldModelName = 17;
// Four hex digits of domain, then two each of bus, device and function: "0000031F00" is domain 0,
// bus 3, device 31, function 0.
constexpr std::size_t kPciLocationLength = 10;
// Doubles as the "model not found" marker: BuildAdapterAttributes compares against this text, so a
// model in the table must not carry exactly this name.
const char kDefaultMarketingName[] = "Host Bus Adapter";

// The family's own adapters, by subsystem id.
struct AdapterModel {
  std::uint32_t subsystemId;
  const char* marketingName;
  const char* codeName;
};

// Both lookup maps are filled from these rows, so a new model needs only one row here. Subsystem
// ids must stay unique, as a later row with the same id would replace the earlier one in both
// maps.
const AdapterModel kModels[] = {
    {0x1E5C2200, "Corvex H220 SAS Host Bus Adapter", HBA::ATTR_VALUE_HBA_NAME_H220},
    {0x1E5C2210, "Corvex H221 SAS Host Bus Adapter", HBA::ATTR_VALUE_HBA_NAME_H221},
    {0x1E5C2220, "Corvex H222 SAS Host Bus Adapter", HBA::ATTR_VALUE_HBA_NAME_H222},
    {0x1E5C2400, "Corvex H240 SAS Host Bus Adapter", HBA::ATTR_VALUE_HBA_NAME_H240},
    {0x1E5C2410, "Corvex H241 SAS Host Bus Adapter", HBA::ATTR_VALUE_HBA_NAME_H241},
};

// Both tables are keyed by the decimal text of the subsystem id.
const std::map<std::string, std::string>& MarketingNames() {
  // Built once, on the first call, and unchanged afterwards, so references and iterators into it
  // stay valid. The row 0x1E5C2200 gets the key "509354496".
  static const std::map<std::string, std::string> kNames = [] {
    std::map<std::string, std::string> names;
    for (const AdapterModel& model : kModels) names[Common::ToString(model.subsystemId)] = model.marketingName;
    return names;
  }();
  return kNames;
}

const std::map<std::string, const char*>& CodeNames() {
  static const std::map<std::string, const char*> kNames = [] {
    std::map<std::string, const char*> names;
    for (const AdapterModel& model : kModels) names[Common::ToString(model.subsystemId)] = model.codeName;
    return names;
  }();
  return kNames;
}

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

// The converter's result is not looked at; value starts at 0 so that it is defined even if the
// conversion writes nothing.
std::uint32_t HexValue(const std::string& text) {
  std::uint32_t value = 0;
  Common::HexStringToUInt32(text, value);
  return value;
}

// One part of the PCI location in decimal, unless it is all F (absent).
void PublishLocationPart(Core::Device& adapter, const char* name, const std::string& part) {
  // The comparison string is as long as the part, so the same test serves the four-digit domain
  // ("FFFF") and the two-digit parts ("FF"). A part such as "1F" goes on and is published as "31".
  if (part == std::string(part.size(), 'F')) return;
  Publish(adapter, name, Common::ToString(HexValue(part)));
}

const char* AdapterType(const std::string& kind) {
  if (kind == Core::SysMod::kKindCsmiHba) return HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA;
  if (kind == "NVME_DEVICE") return HBA::ATTR_VALUE_ADAPTER_TYPE_NVME;
  return HBA::ATTR_VALUE_ADAPTER_TYPE_GENERIC_HBA;
}

// Accepts only fields with the prefix "S": "S:3" gives "3", while "E:3" or a bare "3" gives the
// unknown-slot value. The split is at the first colon, so "S:1:2" gives "1:2".
std::string SlotOf(const std::string& field) {
  std::string slot = "UNKNOWN";
  if (field != "UNKNOWN") {
    const std::size_t colon = field.find(':');
    const std::string before = colon == std::string::npos ? field : field.substr(0, colon);
    const std::string after = colon == std::string::npos ? field : field.substr(colon + 1);
    if (before == "S") slot = after;
  }
  return slot == "UNKNOWN" ? std::string(HBA::ATTR_VALUE_SLOT_UNKNOWN) : slot;
}

}  // namespace

std::string DiscoverHostBusAdapter::nameImpl() const {
  return Interface::StorageMod::ModRoot::OPERATION_DISCOVER_HOST_BUS_ADAPTERS;
}

std::string DiscoverHostBusAdapter::MarketingNameFor(const std::string& subsystemId) {
  auto it = MarketingNames().find(subsystemId);
  // The key must be decimal text; the hexadecimal form of a known id would miss and return the
  // default name.
  return it == MarketingNames().end() ? std::string(kDefaultMarketingName) : it->second;
}

bool DiscoverHostBusAdapter::BuildAdapterAttributes(Schema::HostBusAdapter& adapter, const std::string& address) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  Publish(adapter, HBA::ATTR_NAME_ADAPTER_TYPE, AdapterType(fields[Core::SysMod::kFieldDeviceKind]));
  Publish(adapter, HBA::ATTR_NAME_BUS_TYPE, HBA::ATTR_VALUE_BUS_TYPE_PCI);

  // The address carries both ids as hex text. They are converted to numbers first because each is
  // published twice, in decimal and in hexadecimal.
  const std::uint32_t subsystemId = HexValue(fields[Core::SysMod::kFieldBoardId]);
  const std::uint32_t deviceId = HexValue(fields[Core::SysMod::kFieldPciId]);

  const std::string& location = fields[Core::SysMod::kFieldPciLocation];
  // Checked before the substr calls below, which rely on all ten characters being there: on a
  // shorter string, a start offset past its end would throw.
  const bool located = location.size() == kPciLocationLength;
  if (located) {
    PublishLocationPart(adapter, HBA::ATTR_NAME_PCI_DOMAIN, location.substr(0, 4));
    PublishLocationPart(adapter, HBA::ATTR_NAME_PCI_BUS, location.substr(4, 2));
    PublishLocationPart(adapter, HBA::ATTR_NAME_PCI_DEVICE, location.substr(6, 2));
    PublishLocationPart(adapter, HBA::ATTR_NAME_PCI_FUNCTION, location.substr(8, 2));
  }

  Publish(adapter, HBA::ATTR_NAME_SLOT, SlotOf(fields[Core::SysMod::kFieldAdapterSlot]));
  Publish(adapter, HBA::ATTR_NAME_SUBSYSTEM_ID, Common::ToString(subsystemId));
  Publish(adapter, HBA::ATTR_NAME_SUBSYSTEM_ID_HEX, DwordToHexString(subsystemId));
  Publish(adapter, HBA::ATTR_NAME_DEVICE_ID, Common::ToString(deviceId));
  Publish(adapter, HBA::ATTR_NAME_DEVICE_ID_HEX, DwordToHexString(deviceId));

  if (adapter.HasAttribute(HBA::ATTR_NAME_SUBSYSTEM_ID)) {
    // Looks up the decimal text published above, which is the form of the map's keys. An id
    // outside the table leaves the adapter without an HBA name attribute.
    auto code = CodeNames().find(adapter.GetValueFor(HBA::ATTR_NAME_SUBSYSTEM_ID));
    if (code != CodeNames().end()) Publish(adapter, HBA::ATTR_NAME_HBA_NAME, code->second);
  }

  std::string marketingName = MarketingNameFor(adapter.GetValueFor(HBA::ATTR_NAME_SUBSYSTEM_ID));
  // A name from the table wins over the one in the address. The address's model name is used only
  // for an unlisted id, and when that field is empty too, the default name stays.
  if (marketingName == kDefaultMarketingName && !fields[kFieldModelName].empty())
    marketingName = fields[kFieldModelName];
  Publish(adapter, Interface::StorageMod::ArrayController::ATTR_NAME_MARKETING_NAME, marketingName);

  Publish(adapter, AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
  Publish(adapter, Interface::StorageMod::ArrayController::ATTR_NAME_FIRMWARE_VERSION,
          fields[Core::SysMod::kFieldFirmwareVersion]);
  Publish(adapter, Interface::StorageMod::ArrayController::ATTR_NAME_OPTION_ROM_VERSION,
          fields[Core::SysMod::kFieldBiosRevision]);
  Publish(adapter, Interface::StorageMod::StorageEnclosure::ATTR_NAME_SERIAL_NUMBER,
          fields[Core::SysMod::kFieldSerialNumber]);
  // Only the location decides the result; an unknown model, slot or adapter kind does not keep an
  // adapter out of the tree.
  return located;
}

Core::OperationReturn DiscoverHostBusAdapter::visit(Schema::ModRoot& root) {
  StorageAdapterIterator adapters;
  // These pointers refer to lists inside adapters, which therefore has to outlive the loops.
  const Interface::CommandMod::AddressList* const kLists[] = {&adapters.m_hostBusAdapters, &adapters.m_third,
                                                               &adapters.m_fourth};
  for (const Interface::CommandMod::AddressList* list : kLists) {
    for (auto it = list->begin(); it != list->end(); ++it) {
      // The shared pointer owns the adapter from the start, so one that is not added to the root
      // is freed at the end of its iteration. The static_cast below is valid because the object is
      // created here as a Schema::HostBusAdapter.
      Common::shared_ptr<Core::Device> adapter(new Schema::HostBusAdapter(*it));
      if (BuildAdapterAttributes(static_cast<Schema::HostBusAdapter&>(*adapter), *it)) root.AddChild(adapter);
    }
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Operations
