#include "operations/discovery/discover_tape_drive.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/cached_discovery.h"
#include "command/device_address_of.h"
#include "common/copy_ptr.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "schema/physical_drive.h"
#include "schema/tape_drive.h"
#include "sysmod/device_address.h"

namespace DC = Interface::StorageMod::DriveCage;
namespace SE = Interface::StorageMod::StorageEnclosure;

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace TD = Interface::StorageMod::TapeDrive;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint32_t kMostBoxesAsked = 16;
constexpr std::uint8_t kNotKnown = 0xFF;
constexpr std::uint8_t kSequentialAccess = 1;
constexpr std::uint8_t kMediumChangerOrTape = 5;

// PASS THROUGH SPECIAL INQUIRY: offsets of the data the three inquiries
// brought back.
constexpr std::size_t kSpecialInquirySize = 802;
constexpr std::size_t kStandardInquiry = 14;
constexpr std::size_t kDeviceInformation = 280;
constexpr std::size_t kMakerPage = 546;

class DiscoverTapeDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

const char* Choice(bool condition, const char* yes, const char* no) { return condition ? yes : no; }

// The drive numbers named by the bus maps of the controller's boxes (at
// most 16 asked, until as many as the controller reports answered).
PhysicalDriveMap BoxedDrives(BMICDevice& transport, std::uint8_t boxCount, std::uint32_t maxPhysical) {
  PhysicalDriveMap boxed(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxPhysical)));
  std::uint32_t found = 0;
  for (std::uint32_t box = 0; boxCount != 0 && box < kMostBoxesAsked && found < boxCount; ++box) {
    SenseControllerCommand<SenseBusParametersTrait> bus(box);
    if (!bus.Execute(&transport) || bus.GetBufferSize() < sizeof(_SENSE_BUS_PARAMETERS)) continue;
    const _SENSE_BUS_PARAMETERS& data = *bus.GetData();
    if (data.bInquiryValid == 0 && data.bBayCount == 0 && data.bExpanderCount == 0) continue;
    PhysicalDriveMap map;
    if (BusMapView::Read(bus.GetBytes(), bus.GetBufferSize(), maxPhysical, map)) boxed.Add(map);
    ++found;
  }
  return boxed;
}

Core::AttributeValue PathRecord(const PHYSICAL_DRIVE_STATUS& identify, unsigned int path) {
  Common::map<std::string, Core::AttributeValue> record;
  record[TD::ATTR_NAME_PORT] = Core::AttributeValue(std::string(identify.sMultiPathPort[path], 2));
  record[TD::ATTR_NAME_BOX] = Core::AttributeValue(ByteToString(identify.bMultiPathBox[path]));
  record[TD::ATTR_NAME_BAY] = Core::AttributeValue(ByteToString(identify.bPhysicalBay));
  const bool failed = (identify.bRedundantPathFailureMap & (1u << path)) != 0;
  record[TD::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue::Of<char const*>(
      Choice(failed, TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK));
  record[SE::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue::Of<char const*>(
      Choice(identify.bActivePathNumber == path, TD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE, TD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE));
  return Core::AttributeValue::Of(record);
}

}  // namespace

std::string DiscoverTapeDrive::nameImpl() const { return AC::OPERATION_DISCOVER_TAPE_DRIVES; }

Common::shared_ptr<Core::Filter> DiscoverTapeDrive::pFilterImpl() const {
  return Core::SharedFilter<DiscoverTapeDriveFilter>();
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::ArrayController& controller) {
  return Discover(controller, controller);
}

Core::OperationReturn DiscoverTapeDrive::visit(Schema::DriveCage& cage) { return Discover(cage, cage); }

PhysicalDriveMap DiscoverTapeDrive::CageBlock(std::uint8_t drivesPerBus, std::uint8_t firstIdByte,
                                             std::uint8_t secondIdByte, std::uint32_t maxPhysical) {
  PhysicalDriveMap map(PhysicalDriveMap::ByteCountFor(static_cast<std::uint16_t>(maxPhysical)));
  const std::uint8_t x = static_cast<std::uint8_t>((drivesPerBus >> 4) * firstIdByte + secondIdByte);
  const std::uint32_t base = (x % 16u) * 16u;
  for (std::uint32_t n = base; n < base + 16 && n < map.GetCapacity(); ++n) map.Set(n);
  return map;
}

const char* DiscoverTapeDrive::KtvmModeOf(const std::uint8_t* standardInquiry) {
  const std::string vendor(reinterpret_cast<const char*>(standardInquiry) + 8,
                           strnlen(reinterpret_cast<const char*>(standardInquiry) + 8, 8));
  const bool maker = vendor == "TOLVAN  " || vendor == "QM      ";
  if (!maker || std::memcmp(standardInquiry + 44, "DR-", 3) != 0) return TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED;
  return (standardInquiry[0] & 0x1F) == kMediumChangerOrTape ? TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED
                                                             : TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_DISABLED;
}

void DiscoverTapeDrive::PublishLocation(Core::Device& tape, const PHYSICAL_DRIVE_STATUS& identify, bool longNames,
                                        bool multiPath) {
  std::string port;
  if (longNames) port = Common::Trim(Common::DeviceText(identify.bLongConnectorName, sizeof identify.bLongConnectorName));
  if (port.empty()) port = Common::DeviceText(identify.sPhysicalPort, sizeof identify.sPhysicalPort);
  Publish(tape, TD::ATTR_NAME_PORT, port == "??" ? std::string(TD::ATTR_VALUE_PORT_UNKNOWN) : port);
  Publish(tape, TD::ATTR_NAME_BOX,
          identify.bPhysicalBox == kNotKnown ? std::string(TD::ATTR_VALUE_BOX_UNKNOWN) : ByteToString(identify.bPhysicalBox));
  Publish(tape, TD::ATTR_NAME_BAY,
          identify.bPhysicalBay == kNotKnown ? std::string(TD::ATTR_VALUE_BAY_UNKNOWN) : ByteToString(identify.bPhysicalBay));
  const std::uint8_t paths = identify.bRedundantPathPresentMap | identify.bRedundantPathFailureMap;
  if (multiPath) {
    Common::list<Core::AttributeValue> records;
    for (unsigned int path = 0; path < 8; ++path) {
      if ((paths & (1u << path)) != 0) records.push_back(PathRecord(identify, path));
    }
    // A single path is no path list.
    if (records.size() >= 2)
      PublishAttribute(tape, Core::Attribute(TD::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue::Of(records)), true);
  }
}

Core::OperationReturn DiscoverTapeDrive::Discover(Core::Device& parent, BMICDevice& transport) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  Common::shared_ptr<Core::Device> owner = FindParentArrayController(parent.GetSelf());
  auto* controller = dynamic_cast<Schema::ArrayController*>(owner.get());

  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!ExecuteAndRecordCommand(identify, transport, result)) return result;
  if (identify.GetBufferSize() < sizeof(_IDENTIFY_CONTROLLER) || controller == nullptr) return result;
  const _IDENTIFY_CONTROLLER& facts = *identify.GetData();
  const std::uint32_t maxPhysical = transport.GetMaxPhysicalDrivesSupported();

  const std::string parentType = parent.GetValueFor(ATTR_NAME_TYPE);
  const bool onController = parentType == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
  const bool onCage = parentType == Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
  auto* cage = onCage ? dynamic_cast<Schema::DriveCage*>(&parent) : nullptr;
  PhysicalDriveMap candidates;
  if (cage != nullptr) {
    candidates = facts.bDrivesPerBus == 0 ? cage->GetPhysicalDriveMap()
                                          : CageBlock(facts.bDrivesPerBus, cage->GetFirstIdByte(),
                                                      cage->GetSecondIdByte(), maxPhysical);
  } else {
    candidates = BoxedDrives(transport, facts.bEnclosureCount, maxPhysical);
  }

  const bool longNames = controller->IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
  const bool multiPath =
      controller->HasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE);

  Interface::CommandMod::AddressList listed;
  Interface::CommandMod::DiscoverUnmaskedPhysicalDevicesOfKind(DeviceAddressOf(*controller),
                                                               Core::SysMod::kKindCodeTapeDrive, listed);
  if (listed.empty()) return result;
  for (auto it = listed.begin(); it != listed.end(); ++it) {
    Core::SysMod::AddressFields fields;
    Core::SysMod::ParseDeviceAddress(*it, fields);
    const auto number = static_cast<std::uint16_t>(Core::SysMod::ReadDecimal(fields[Core::SysMod::kFieldDeviceNumber]));
    const bool inMap = number < candidates.GetCapacity() && candidates.IsSet(number);
    if (onController ? inMap : !(onCage && inMap)) continue;

    SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, false> inquiry(number);
    if (!inquiry.Execute(&transport) || inquiry.GetBufferSize() < kSpecialInquirySize) continue;
    const std::uint8_t* reply = inquiry.GetBytes();
    const std::uint8_t type = reply[kDeviceInformation] & 0x7F;
    if (type != 0 && type != kSequentialAccess && type != kMediumChangerOrTape) continue;

    // The identify's result is not looked at: its buffer, zero-filled
    // before the command, is read as the command left it.
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> status;
    (void)Schema::PhysicalDrive::IdentifyPhysicalDrive(transport, number, status);
    PHYSICAL_DRIVE_STATUS none{};
    const PHYSICAL_DRIVE_STATUS& data = status.get() != nullptr ? *status : none;

    if (type == 0) {
      if (data.wLogicalBlockSize == 0) continue;
      parent.AddChild(Common::shared_ptr<Core::Device>(
          new Schema::PhysicalDrive4KN(*it, number, Schema::PhysicalDrive::kKind4KN)));
      continue;
    }

    Common::shared_ptr<Core::Device> tape(new Schema::TapeDrive(*it, number));
    PublishLocation(*tape, data, longNames, multiPath);
    const std::uint8_t* standard = reply + kStandardInquiry;
    const std::uint8_t* maker = reply + kMakerPage;
    Publish(*tape, DC::ATTR_NAME_PRODUCT_ID, Common::DeviceText(standard + 16, 16));
    Publish(*tape, TD::ATTR_NAME_VENDOR_ID, Common::DeviceText(standard + 8, 8));
    Publish(*tape, TD::ATTR_NAME_REVISION_LEVEL, Common::DeviceText(standard + 32, 4));
    Publish(*tape, TD::ATTR_NAME_TOLVAN_PRODUCT_ID, Common::DeviceText(maker + 16, 16));
    Publish(*tape, TD::ATTR_NAME_TOLVAN_VENDOR_ID, Common::DeviceText(maker + 8, 8));
    Publish(*tape, TD::ATTR_NAME_TOLVAN_REVISION_LEVEL, Common::DeviceText(maker + 32, 4));
    Publish(*tape, TD::ATTR_NAME_SERIAL_NUMBER, Common::DeviceText(reply + kDeviceInformation + 4, 64));
    const char* ktvm = KtvmModeOf(standard);
    Publish(*tape, TD::ATTR_NAME_KTVM_MODE, ktvm);
    Publish(*tape, TD::ATTR_NAME_STATUS,
            ktvm == TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED ? TD::ATTR_VALUE_STATUS_OK_KTVM_MODE
                                                               : AC::ATTR_VALUE_STATUS_OK);
    // The paths' state comes last, set on the drive itself.
    if ((data.bRedundantPathPresentMap | data.bRedundantPathFailureMap) != 0) {
      tape->SetAttribute(Core::Attribute(TD::ATTR_NAME_MULTI_DOMAIN_STATUS,
                                         Choice(data.bRedundantPathFailureMap != 0,
                                                TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE,
                                                TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK)));
    }
    parent.AddChild(tape);
  }
  return result;
}

}  // namespace Operations
