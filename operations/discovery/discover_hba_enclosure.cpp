// The adapter road of the storage enclosure discovery: the enclosures
// behind a CSMI host bus adapter, found from the SAS topology of the
// adapter's device addresses and identified through their enclosure
// processors with INQUIRY and the unit serial number page.

#include <cstdint>

#include "command/physical_device_list.h"
#include "command/scsi_inquiry_commands.h"
#include "common/debug_log.h"
#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/framework/operation_helpers.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEPNames = Interface::StorageMod::SEP;

constexpr std::uint32_t kEnclosureLogCategory = 8;
constexpr unsigned int kScsiTimeoutSeconds = 15;
constexpr std::uint32_t kInquiryLength = 96;
const char kAttachedToAdapter[] = "0000000000000000";

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

bool Contains(const DiscoverStorageEnclosure::KeyList& keys, const std::string& key) {
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    if (*it == key) return true;
  }
  return false;
}

template <typename Command>
bool SendOnce(Command& command, SCSIDevice& device) {
  command.SetBypassCache(true);
  command.SetTimeout(kScsiTimeoutSeconds);
  return command.Send(device);
}

}  // namespace

std::string DiscoverStorageEnclosure::ExpanderKey(const std::string& address) {
  return Common::ByteToHexString(PhysicalDeviceList::GetAddressField1(address)) +
         PhysicalDeviceList::GetParentAddress(address);
}

std::string DiscoverStorageEnclosure::AttachmentKey(const std::string& address) {
  return Common::ByteToHexString(PhysicalDeviceList::GetAddressField2(address)) +
         PhysicalDeviceList::GetPortAddress(address);
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::HostBusAdapter& adapter) {
  PhysicalDeviceList devices(adapter);
  AttachmentMap downstream;
  GroupMap groups;
  for (auto it = devices.AllBegin(); it != devices.AllEnd(); ++it) {
    const std::uint8_t kind = PhysicalDeviceList::GetDeviceType(*it);
    if (kind == Core::SysMod::kKindCodeExpander) {
      const std::string key = ExpanderKey(*it);
      downstream[AttachmentKey(*it)].push_back(key);
      groups[key].push_back(*it);
    } else if ((kind == Core::SysMod::kKindCodeSep || kind == Core::SysMod::kKindCodePhysicalDrive) &&
               PhysicalDeviceList::GetPortAddress(*it) != kAttachedToAdapter) {
      groups[AttachmentKey(*it)].push_back(*it);
    }
  }
  KeyList visited;
  for (auto it = downstream.begin(); it != downstream.end(); ++it) {
    if (it->first.size() < 2 || it->first.substr(2) != kAttachedToAdapter) continue;
    const KeyList expanders = it->second;
    for (auto key = expanders.begin(); key != expanders.end(); ++key)
      DiscoverCSMIEnclosure(adapter, devices, *key, groups, downstream, 1, visited);
  }
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

void DiscoverStorageEnclosure::DiscoverCSMIEnclosure(Schema::HostBusAdapter& adapter, PhysicalDeviceList& devices,
                                                     const std::string& expanderKey, const GroupMap& groups,
                                                     const AttachmentMap& downstream, std::uint8_t box,
                                                     KeyList& visited) {
  // An expander walked once is not walked again: where two expanders each
  // report the other as the device they are attached to (expander A behind
  // B and B behind A in the address list), the walk behind them would call
  // itself without end and overflow the stack.
  if (Contains(visited, expanderKey)) return;
  visited.push_back(expanderKey);

  KeyList group;
  auto found = groups.find(expanderKey);
  if (found != groups.end()) group = found->second;

  Schema::StorageEnclosure::DriveAddressList drives;
  Common::shared_ptr<Core::Device> enclosure;
  for (auto it = group.begin(); it != group.end(); ++it) {
    const std::uint8_t kind = PhysicalDeviceList::GetDeviceType(*it);
    if (kind == Core::SysMod::kKindCodePhysicalDrive) {
      drives.push_back(*it);
      continue;
    }
    if (kind != Core::SysMod::kKindCodeSep) continue;

    Common::shared_ptr<Schema::SEP> sep(new Schema::SEP(*it));
    std::uint8_t inquiry[kInquiryLength] = {};
    SCSIIdentify identify(inquiry, kInquiryLength);
    if (!SendOnce(identify, *sep)) continue;
    const std::string sasAddress = PhysicalDeviceList::GetParentAddress(*it);
    // The revision right-trimmed, the product identification all 16 bytes
    // as they stand (NUL padding included: the subcomponent dump's model
    // compare trims it, the SEP's own model checks take the 16 bytes as
    // they are, and the printers make each byte outside printable ASCII a
    // '?').
    const char* text = reinterpret_cast<const char*>(inquiry);
    const std::string revision = Common::TrimRight(std::string(text + 32, 4));
    const std::string product(text + 16, 16);
    Publish(*sep, SE::ATTR_NAME_BOX, ByteToString(box));
    Publish(*sep, SE::ATTR_NAME_PORT, Common::ToString(static_cast<unsigned int>(PhysicalDeviceList::GetAddressField1(*it))));
    Publish(*sep, SEPNames::ATTR_NAME_WWID, sasAddress);
    Publish(*sep, SEPNames::ATTR_NAME_FIRMWARE_REVISION, revision);
    Publish(*sep, SEPNames::ATTR_NAME_PRODUCT_ID, product);

    std::string serial;
    std::uint8_t page[VPDPage80::kLength] = {};
    VPDPage80 unitSerial(page);
    if (SendOnce(unitSerial, *sep)) {
      // At most the 251 bytes the page holds after its header: a page
      // length byte above 251 (a serial number of 255 characters gives
      // 255) would read past the 255-byte page.
      const std::size_t length = page[3] < VPDPage80::kLength - 4 ? page[3] : VPDPage80::kLength - 4;
      serial = Common::Trim(std::string(reinterpret_cast<const char*>(page + 4), length));
    }
    Common::DebugLog::PrintfMask(kEnclosureLogCategory, "CSMI Enclosure Found. Index: %d, SN: %s",
                                 static_cast<int>(box), serial.c_str());

    auto* fresh = new Schema::StorageEnclosure(box, serial, sasAddress, 0);
    enclosure = Common::shared_ptr<Core::Device>(fresh);
    fresh->SetSEP(sep);
    Publish(*fresh, SEPNames::ATTR_NAME_FIRMWARE_REVISION, revision);
    Publish(*fresh, SEPNames::ATTR_NAME_PRODUCT_ID, product);
  }

  if (enclosure) {
    static_cast<Schema::StorageEnclosure&>(*enclosure).GetDriveAddressList() = drives;
    PublishMarketingName(enclosure);
    adapter.AddChild(enclosure);
  }

  auto behind = downstream.find(expanderKey);
  if (behind == downstream.end()) return;
  const KeyList expanders = behind->second;
  for (auto it = expanders.begin(); it != expanders.end(); ++it)
    DiscoverCSMIEnclosure(adapter, devices, *it, groups, downstream, static_cast<std::uint8_t>(box + 1), visited);
}

}  // namespace Operations
