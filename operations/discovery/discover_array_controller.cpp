/*
 * Turns the storage adapters of the system into controller devices below the root, in the order of
 * their slot texts. Each adapter's address is parsed into fields, which supply its state, its key
 * and the identifiers that give its name. An adapter in state "OK" is asked for its identify data
 * and becomes an ArrayController; one in another state becomes a FailedArrayController without
 * being sent a command. Attributes and read-failure marks are put on the device before it joins
 * the tree. A failed identify is recorded in the result, but the loop goes on to the remaining
 * adapters.
 */
#include "operations/discovery/discover_array_controller.h"

#include <zlib.h>

#include <cstring>

#include "command/concrete_devices.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/storage_adapter_iterator.h"
#include "common/convertible.h"
#include "common/list.h"
#include "common/sort.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/controller_identity_table.h"
#include "core/read_failures.h"
#include "operations/discovery/controller_attributes.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array_controller.h"
#include "schema/failed_array_controller.h"
#include "sysmod/adapter_discovery.h"
#include "sysmod/controller_discovery_mask.h"
#include "sysmod/device_address.h"

namespace Operations {

namespace {

using Core::SysMod::AddressFields;

// These limits serve twice: for the transport that sends the identify, when the real limits are
// not yet known, and as the fallback for a limit that is reported as 0 or not read.
constexpr std::uint16_t kDefaultMaxLogicalDrives = 32;
constexpr std::uint16_t kDefaultMaxPhysicalDrives = 128;

std::string SlotText(const std::string& address) {
  AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  return fields[Core::SysMod::kFieldAdapterSlot];
}

std::uint32_t HexValue(const std::string& text) {
  std::uint32_t value = 0;
  Common::HexStringToUInt32(text, value);
  return value;
}

// The controller of the same key that an earlier discovery put below the
// root, or null.
Schema::ArrayController* EarlierController(Schema::ModRoot& root,
                                           const std::string& key) {
  // Children of other types cast to null and are passed over.
  for (Core::Device::ChildIterator it = root.ChildrenBegin();
       it != root.ChildrenEnd(); ++it) {
    Schema::ArrayController* controller =
        dynamic_cast<Schema::ArrayController*>(it->get());
    if (controller != nullptr && controller->GetControllerKey() == key) {
      return controller;
    }
  }
  return nullptr;
}

}  // namespace

std::string DiscoverArrayController::nameImpl() const {
  return Interface::StorageMod::ModRoot::OPERATION_DISCOVER_ARRAY_CONTROLLERS;
}

// The key is the decimal text of a CRC-32 over the joined parts. Serial " AB1 ", slot "S:3",
// location "0000030000" and device key "k" are joined as "AB1:S:3:0000030000:k". EarlierController
// finds a controller again by this text, so the parts, their order and the separators must stay
// the same between discoveries.
std::string DiscoverArrayController::MakeControllerKey(
    const std::string& serialNumber, const std::string& slotText,
    const std::string& pciLocation, const std::string& deviceKey) {
  const std::string text = Common::Trim(serialNumber) + ":" + slotText + ":" +
                           pciLocation + ":" + deviceKey;
  // The checksum covers all 256 bytes, zero padding included, so a different buffer size would
  // change the keys. At most 255 bytes of text count: longer texts that differ only after that get
  // the same key.
  unsigned char buffer[256] = {};
  std::memcpy(buffer, text.data(), text.size() < 255 ? text.size() : 255);
  const uLong crc = crc32(0L, buffer, sizeof buffer);
  return Common::ToString(static_cast<unsigned int>(crc));
}

// The whole slot text is compared, kind letter included, and as text rather than as a number:
// "S:10" comes before "S:2".
bool DiscoverArrayController::slotSortPredicate(const std::string& a,
                                               const std::string& b) {
  // std::string compares as unsigned bytes, shorter prefix first.
  return SlotText(a) < SlotText(b);
}

Core::OperationReturn DiscoverArrayController::visit(Schema::ModRoot& root) {
  namespace Status = Interface::NIMBMod::OperationReturn;
  using namespace Core::SysMod;
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);

  StorageAdapterIterator adapters;
  Common::list<std::string> addresses;
  for (auto it = adapters.m_controllers.begin();
       it != adapters.m_controllers.end(); ++it) {
    addresses.push_back(*it);
  }
  // `SortStringList`: the neighbour-exchange sort of the list's texts.
  Common::sort(addresses.begin(), addresses.end(), &slotSortPredicate);

  for (auto it = addresses.begin(); it != addresses.end(); ++it) {
    const std::string& address = *it;
    AddressFields fields;
    ParseDeviceAddress(address, fields);
    // The match is exact; any other state text takes the failed-controller path.
    const bool running = fields[kFieldAdapterState] == "OK";
    const std::uint32_t boardId = HexValue(fields[kFieldBoardId]);
    const std::uint32_t pciId = HexValue(fields[kFieldPciId]);
    const std::string key = MakeControllerKey(
        fields[kFieldSerialNumber], fields[kFieldAdapterSlot],
        fields[kFieldPciLocation], fields[kFieldAdapterKey]);

    // The address holds both identifiers in hexadecimal, while the lookup is given decimal text: a
    // field "10" is looked up as "16".
    const std::string name = LookupControllerIdentity(Common::ToString(boardId),
                                                      Common::ToString(pciId));
    // Adapters without a known name, or whose name the discovery mask excludes, are dropped before
    // any command is sent to them.
    if (name.empty()) continue;
    if (!IsControllerDiscoveryAllowed(name)) continue;

    RunningControllerFacts facts;
    facts.running = running;
    Common::shared_ptr<Core::Device> controller;
    if (running) {
      // A temporary device carries the identify, because the ArrayController itself can only be
      // built once the limits are known.
      ConcreteBMICDevice transport(address, kDefaultMaxLogicalDrives,
                                   kDefaultMaxPhysicalDrives);
      SenseControllerCommand<IdentifyControllerTrait> identify;
      identify.GetBuffer() = Common::copy_ptr<_IDENTIFY_CONTROLLER>::ByteArray(
          sizeof(_IDENTIFY_CONTROLLER));
      // The command gets its own result, so that one adapter's outcome does not overwrite what is
      // recorded for the whole discovery.
      Core::OperationReturn sent(Status::ATTR_VALUE_STATUS_SUCCESS);
      const bool identified = ExecuteAndRecordCommand(identify, transport, sent);
      facts.identified = identified;
      // Only an identify that was answered names the controller's limits,
      // firmware and slot: a buffer the controller did not fill would
      // relabel it (slot 0, no firmware), so after a failure the defaults
      // and the slot fallback "UNKNOWN" stand and the failure is marked.
      _IDENTIFY_CONTROLLER data = {};
      // The size is checked before the copy so that it cannot read past a shorter buffer. When the
      // copy is skipped, data stays all zero, which selects the default limits below.
      if (identified && identify.GetData() != nullptr &&
          identify.GetBufferSize() >= sizeof(_IDENTIFY_CONTROLLER)) {
        std::memcpy(&data, identify.GetData(), sizeof data);
      }
      // A reported 64 is used as it is; 0 becomes 32.
      const std::uint16_t maxLogical = data.wMaximumLogicalDevicesSupported != 0
                                           ? data.wMaximumLogicalDevicesSupported
                                           : kDefaultMaxLogicalDrives;
      const std::uint16_t maxPhysical = data.wMaximumPhysicalDevicesSupported != 0
                                            ? data.wMaximumPhysicalDevicesSupported
                                            : kDefaultMaxPhysicalDrives;
      if (identified) {
        // The length is passed explicitly because the revision is a fixed-size array and need not
        // end in a null character.
        facts.firmwareRevision.assign(data.sRAMFirmwareRev, sizeof data.sRAMFirmwareRev);
        facts.slotFallback = Common::ToString(static_cast<unsigned int>(data.bPCISlot));
      }
      // The shared pointer below takes ownership; fresh stays only as a typed view for the
      // ArrayController calls that follow.
      Schema::ArrayController* fresh =
          new Schema::ArrayController(address, maxLogical, maxPhysical, key);
      controller = Common::shared_ptr<Core::Device>(fresh);
      fresh->UpdateIdentifyFlags(data);
      if (!identified) {
        // Recorded, and the controller's last good identify state kept.
        if (result.IsSuccess()) result = sent;
        // The state is taken over after UpdateIdentifyFlags, which had only zeroed data to work
        // from here; in the reverse order that call would come last. On a first discovery there is
        // no earlier controller, and the zeroed data stands.
        Schema::ArrayController* earlier = EarlierController(root, key);
        if (earlier != nullptr) fresh->KeepIdentifyStateOf(*earlier);
      }
    } else {
      controller = Common::shared_ptr<Core::Device>(
          new Schema::FailedArrayController(key));
    }
    PublishControllerAttributes(*controller, fields, name, facts);
    namespace Marks = Interface::NIMBMod::ReadFailure;
    // The identified flag defaults to true, so a controller that was not asked is not marked.
    if (running && !facts.identified) {
      Core::MarkReadFailure(*controller, Marks::ATTR_NAME_READ_FAILURE_IDENTIFY,
                            "The controller identify data (IDENTIFY CONTROLLER)");
    }
    // Comes from the address rather than from the identify, so it applies to running and failed
    // controllers alike.
    if (fields[kFieldUnreadFacts] == kUnreadSerialNumber) {
      Core::MarkReadFailure(*controller, Marks::ATTR_NAME_READ_FAILURE_SERIAL_NUMBER,
                            "The serial number (INQUIRY page 0x80)");
    }
    root.AddChild(controller);
  }
  // Holds the first identify failure, if there was one, even though the controllers were still
  // added.
  return result;
}

}  // namespace Operations
