#include "operations/discovery/discover_storage_enclosure.h"

#include <map>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"
#include "core/read_failures.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/product_identification.h"
#include "schema/storage_enclosure.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace Status = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint8_t kMaxBoxIndex = 15;
constexpr std::size_t kSerialWidth = 24;
constexpr std::uint8_t kBackplanePicType = 5;
constexpr std::size_t kMostSepTypes = 16;
constexpr std::uint16_t kExternalBox = 0x0001;
constexpr std::uint16_t kCablingNotRecommended = 0x6000;
constexpr std::uint8_t kMultiDomainPathsByte = 2;  // of dwYetMoreControllerFlags: bit 17
constexpr std::uint8_t kMultiDomainPathsBit = 0x02;

// alarmData and rulvanBackplaneInfo, as offsets into their blocks.
constexpr std::size_t kAlarmStatus = 0;
constexpr std::size_t kTempStatus = 1;
constexpr std::size_t kValidAlarmBits = 2;
constexpr std::size_t kPicApplicationVersion = 0;
constexpr std::size_t kPicBootloaderVersion = 1;
constexpr std::size_t kPicInBootloader = 3;
constexpr std::size_t kPicProductString = 4;
constexpr std::size_t kPicProductStringWidth = 16;

// The values of one box's environment; empty where the box's bits are not
// valid.
struct BoxStatus {
  std::string location;
  std::string fan;
  std::string power;
  std::string temperature;
  std::string status;
};

std::string StatusOf(const std::string& fan, const std::string& power, const std::string& temperature) {
  if (fan == SE::ATTR_VALUE_FAN_STATUS_FAILURE || temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION)
    return SE::ATTR_VALUE_STATUS_CRITICAL;
  if (fan == SE::ATTR_VALUE_FAN_STATUS_DEGRADED || power == SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
      temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION)
    return SE::ATTR_VALUE_STATUS_DEGRADED;
  return SE::ATTR_VALUE_STATUS_OK;
}

BoxStatus ReadBoxStatus(const _SENSE_BUS_PARAMETERS& data) {
  const std::uint8_t alarm = data.alarmData[kAlarmStatus];
  const std::uint8_t temp = data.alarmData[kTempStatus];
  const std::uint8_t valid = data.alarmData[kValidAlarmBits];
  BoxStatus box;
  box.location = (data.wConnectionFlags & kExternalBox) != 0 ? SE::ATTR_VALUE_LOCATION_EXTERNAL
                                                             : SE::ATTR_VALUE_LOCATION_INTERNAL;
  if ((valid & 0x01) != 0) {
    box.fan = (alarm & 0x10) != 0   ? SE::ATTR_VALUE_FAN_STATUS_DEGRADED
              : (alarm & 0x01) != 0 ? SE::ATTR_VALUE_FAN_STATUS_FAILURE
                                    : SE::ATTR_VALUE_FAN_STATUS_OK;
  }
  box.power = (valid & 0x08) == 0   ? SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT
              : (alarm & 0x08) != 0 ? SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED
                                    : SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT;
  if ((valid & 0x02) != 0) {
    box.temperature = (temp & 0x01) != 0   ? SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION
                      : (temp & 0x02) != 0 ? SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION
                                           : SE::ATTR_VALUE_TEMPERATURE_STATUS_OK;
  }
  box.status = StatusOf(box.fan, box.power, box.temperature);
  return box;
}

// The status of an enclosure made of several boxes, from the values it
// holds after a further box: the degraded causes are tested before the
// critical ones; with neither, the further box's own status stands.
std::string MergedStatusOf(const std::string& fan, const std::string& power, const std::string& temperature,
                           const std::string& boxStatus) {
  if (fan == SE::ATTR_VALUE_FAN_STATUS_DEGRADED || power == SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED ||
      temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION)
    return SE::ATTR_VALUE_STATUS_DEGRADED;
  if (fan == SE::ATTR_VALUE_FAN_STATUS_FAILURE || temperature == SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION)
    return SE::ATTR_VALUE_STATUS_CRITICAL;
  return boxStatus;
}

void Publish(Core::Device& device, const char* name, const std::string& value) {
  PublishAttribute(device, Core::Attribute(name, value));
}

// A path's port is its two bytes up to the first NUL, as the enclosure's
// own port is read. Taken as they stand, a one-character port ("A" and a
// NUL) would show as "A?" (the NUL made printable), a port that no
// connector of the controller has.
Core::AttributeValue PathRecord(const _SENSE_BUS_PARAMETERS& data, unsigned int path) {
  Common::map<std::string, Core::AttributeValue> record;
  record[SE::ATTR_NAME_PORT] = Core::AttributeValue(Common::DeviceText(data.sMultiPathPorts + 2 * path, 2));
  record[SE::ATTR_NAME_BOX] = Core::AttributeValue(ByteToString(data.bMultiPathBoxes[path]));
  const bool failed = (data.bRedundantPathFailureMap & (1u << path)) != 0;
  record[SE::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue::Of<char const*>(
      failed ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
  record[SE::ATTR_NAME_IS_PATH_ACTIVE] = Core::AttributeValue::Of<char const*>(
      path == data.bActivePathNumber ? SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : SE::ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
  return Core::AttributeValue::Of(record);
}

class DiscoverStorageEnclosureFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device->GetValueFor(ATTR_NAME_TYPE) == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) {
      FilterControllerStatusNoEncryptionLockoutCheck status;
      TakeFilterResult(result, status, device);
      return result;
    }
    if (device->GetValueFor(ATTR_NAME_TYPE) == HBA::ATTR_VALUE_TYPE_HBA &&
        device->HasAttributeAndIs(HBA::ATTR_NAME_ADAPTER_TYPE, HBA::ATTR_VALUE_ADAPTER_TYPE_CSMI_HBA))
      return result;
    result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

// Product identification (16 characters with their trailing blanks) to the
// name shown to the user.
const std::map<std::string, std::string>& MarketingNames() {
  static const std::map<std::string, std::string> kNames = {
      {"CVX E1200 SAS   ", "Corvex E1200 12-Bay Storage Enclosure"},
      {"CVX E1225 SAS   ", "Corvex E1225 25-Bay Storage Enclosure"},
      {"CVX E1260 SAS   ", "Corvex E1260 60-Bay Storage Enclosure"},
      {"CVX E1270 SAS   ", "Corvex E1270 70-Bay Storage Enclosure"},
      {"MORRAST 9       ", "Corvex M9 Disk Enclosure"},
      {"MORRAST M25     ", "Corvex M9 25-Bay Disk Enclosure"},
      {"FENNORY N       ", "Corvex N-Series Storage Enclosure"},
      {"FENNORY N LFF   ", "Corvex N-Series 12-Bay Storage Enclosure"},
      {"SELVEN T7       ", "Corvex T7 Storage Enclosure"},
      {"SELVEN T7 12GB  ", "Corvex T7 Storage Enclosure"},
      {"CVX E3400 12G   ", "Corvex E3400 Storage Enclosure"},
      {"CVX B1100 Blade ", "Corvex B1100 Storage Blade"},
      {"CVX B1200 Blade ", "Corvex B1200 Storage Blade"},
      {"CVX B1200 BLD   ", "Corvex B1200 Storage Blade"},
      {"CVX B2100 Blade ", "Corvex B2100 Storage Blade"},
      {"CVX B2200 Blade ", "Corvex B2200 Storage Blade"},
      {"CVX X6000 SASX  ", "Corvex X6000 SAS Expander Card"},
      {"CVX X6100 SASX  ", "Corvex X6100 SAS Expander Card"},
      {"CVX HD900", "Corvex HD900 High-Density Server"},
  };
  return kNames;
}

// The table's row for a product identification, the two compared with
// their trailing blanks and NULs trimmed, as the processor's own model
// compares are: held as sent, an enclosure that pads its identification
// with NULs ("CVX E1200 SAS" and three NULs) would match no row and be
// shown as a "Storage Enclosure" of no known model. Every text the table
// holds still finds its own row.
std::map<std::string, std::string>::const_iterator FindMarketingName(const std::string& productId) {
  const std::string wanted = Common::TrimRight(productId);
  for (auto it = MarketingNames().begin(); it != MarketingNames().end(); ++it) {
    if (Common::TrimRight(it->first) == wanted) return it;
  }
  return MarketingNames().end();
}

}  // namespace

std::string DiscoverStorageEnclosure::nameImpl() const { return AC::OPERATION_DISCOVER_STORAGE_ENCLOSURES; }

Common::shared_ptr<Core::Filter> DiscoverStorageEnclosure::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DiscoverStorageEnclosureFilter());
}

Core::OperationReturn DiscoverStorageEnclosure::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Status::ATTR_VALUE_STATUS_SUCCESS);
  DeviceList stale;
  {
    Core::DeviceFinder finder(controller.GetSelf());
    finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (auto it = found.begin(); it != found.end(); ++it) stale.push_back(*it);
  }
  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (ExecuteAndRecordCommand(identify, controller, result)) {
    const unsigned int wanted = identify.GetData()->bEnclosureCount;
    KeyList keys;
    unsigned int found = 0;
    int unread = -1;
    for (unsigned int box = 0; found < wanted && box <= kMaxBoxIndex; ++box) {
      bool answered = true;
      if (DiscoverBox(controller, static_cast<std::uint8_t>(box), 0, keys, stale, *identify.GetData(), answered)) {
        ++found;
      } else if (!answered && unread < 0) {
        unread = static_cast<int>(box);
      }
    }
    // Fewer boxes than the controller counts, and a box description
    // unanswered: an enclosure may be missing for want of a read. It is
    // reported, and the enclosures of earlier reads stay. Skipped silently,
    // on enclosures.json with the second box's SENSE BUS PARAMETERS (0x65)
    // refused, "ctrl slot=2 show config" would list the enclosure at port
    // 1I alone and end 0, as if the one at port 2E were not there.
    if (found < wanted && unread >= 0) {
      Core::MarkReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCLOSURES,
                            "The description of box " + std::to_string(unread) + " (SENSE BUS PARAMETERS)");
      stale.clear();
    } else {
      // Every box the controller counts was read again: the mark of an
      // earlier failed read goes with it, and only then.
      Core::ClearReadFailure(controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ENCLOSURES);
    }
  }
  for (auto it = stale.begin(); it != stale.end(); ++it) {
    Common::shared_ptr<Core::Device> parent = (*it)->GetParent();
    if (parent) parent->RemoveChild(*it);
  }
  return result;
}

bool DiscoverStorageEnclosure::DiscoverBox(Schema::ArrayController& controller, std::uint8_t box, std::uint8_t upper,
                                           KeyList& keys, DeviceList& stale, const _IDENTIFY_CONTROLLER& identify,
                                           bool& answered) {
  SenseControllerCommand<SenseBusParametersTrait> bus(static_cast<std::uint32_t>(upper) * 256u + box);
  answered = bus.Execute(&controller);
  if (!answered) return false;
  const _SENSE_BUS_PARAMETERS& data = *bus.GetData();
  if (data.bInquiryValid == 0 && data.bBayCount == 0 && data.bExpanderCount == 0) return false;

  const std::uint8_t target = static_cast<std::uint8_t>(((box + 1) << 4) | data.bSCSITargetID);
  const std::string serial = Common::DeviceText(data.sChassisSerialNumber, kSerialWidth);
  const BoxStatus status = ReadBoxStatus(data);
  std::string key = Common::Trim(serial);
  if (key.empty()) key = controller.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  // Separated by ':': run together, chassis "AB1" at box 12 and "AB11" at
  // box 2 both give "AB1120", and the second enclosure is merged into the
  // first, its drives and state shown under the other.
  key += ':' + ByteToString(box) + ':' + ByteToString(upper);

  bool known = false;
  for (auto it = keys.begin(); it != keys.end(); ++it) known = known || *it == key;
  if (known) {
    // A further box of an enclosure made in this visit: one more cage. A
    // fan or temperature value the enclosure already holds stays, as does
    // a power supply value other than not redundant; otherwise this box's
    // value is taken.
    Core::DeviceFinder finder(controller.GetSelf());
    finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (auto it = found.begin(); it != found.end(); ++it) {
      auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(it->get());
      if (enclosure == nullptr || enclosure->GetAddress() != key) continue;
      enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(box, upper));
      std::string fan = status.fan;
      if (enclosure->HasAttribute(SE::ATTR_NAME_FAN_STATUS))
        fan = enclosure->GetValueFor(SE::ATTR_NAME_FAN_STATUS);
      else
        Publish(*enclosure, SE::ATTR_NAME_FAN_STATUS, fan);
      std::string power = enclosure->GetValueFor(SE::ATTR_NAME_POWER_SUPPLY_STATUS);
      if (power == SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT) {
        power = status.power;
        Publish(*enclosure, SE::ATTR_NAME_POWER_SUPPLY_STATUS, power);
      }
      std::string temperature = status.temperature;
      if (enclosure->HasAttribute(SE::ATTR_NAME_TEMPERATURE_STATUS))
        temperature = enclosure->GetValueFor(SE::ATTR_NAME_TEMPERATURE_STATUS);
      else
        Publish(*enclosure, SE::ATTR_NAME_TEMPERATURE_STATUS, temperature);
      Publish(*enclosure, SE::ATTR_NAME_STATUS, MergedStatusOf(fan, power, temperature, status.status));
      enclosure->SetAttribute(Core::Attribute(SE::ATTR_NAME_BOX_INDEX, Core::AttributeValue::Of<unsigned char>(box)));
      return true;
    }
    return false;
  }

  keys.push_back(key);
  auto* fresh = new Schema::StorageEnclosure(data.bPhysicalBox, serial, key, target);
  Common::shared_ptr<Core::Device> enclosure(fresh);
  fresh->AddDriveCage(Schema::StorageEnclosure::DriveCageId(box, upper));
  Publish(*fresh, SE::ATTR_NAME_LOCATION, status.location);
  Publish(*fresh, SE::ATTR_NAME_FAN_STATUS, status.fan);
  Publish(*fresh, SE::ATTR_NAME_POWER_SUPPLY_STATUS, status.power);
  Publish(*fresh, SE::ATTR_NAME_TEMPERATURE_STATUS, status.temperature);
  Publish(*fresh, SE::ATTR_NAME_STATUS, status.status);

  const std::uint8_t present = data.bRedundantPathPresentMap;
  const std::uint8_t failed = data.bRedundantPathFailureMap;
  if (present != 0 || failed != 0) {
    const char* domain = failed != 0                                         ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                         : (data.wConnectionFlags & kCablingNotRecommended) != 0 ? SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED
                                                                                 : SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK;
    fresh->SetAttribute(Core::Attribute(SE::ATTR_NAME_MULTI_DOMAIN_STATUS, domain));
  }

  std::string port;
  if (controller.IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED)) {
    port = Common::Trim(Common::DeviceText(data.bLongConnectorName, sizeof data.bLongConnectorName));
  }
  if (port.empty()) port = Common::DeviceText(data.sPhysicalPort, sizeof data.sPhysicalPort);
  Publish(*fresh, SE::ATTR_NAME_PORT, port);
  fresh->SetAttribute(Core::Attribute(SE::ATTR_NAME_BOX_INDEX, Core::AttributeValue::Of<unsigned char>(box)));
  if (data.bInquiryValid != 0) {
    fresh->SetAttribute(Core::Attribute(SE::ATTR_NAME_PRODUCT_ID, Common::DeviceText(data.boxInquiryData + 16, 16)));
    fresh->SetAttribute(Core::Attribute(SE::ATTR_NAME_VENDOR_ID, Common::DeviceText(data.boxInquiryData + 8, 8)));
    fresh->SetAttribute(Core::Attribute(SE::ATTR_NAME_FIRMWARE_REVISION, Common::DeviceText(data.boxInquiryData + 32, 4)));
  }
  const std::uint8_t* flags = reinterpret_cast<const std::uint8_t*>(&identify.dwYetMoreControllerFlags);
  if ((flags[kMultiDomainPathsByte] & kMultiDomainPathsBit) != 0) {
    Common::list<Core::AttributeValue> paths;
    for (unsigned int path = 0; path < 8; ++path) {
      if (((present | failed) & (1u << path)) != 0) paths.push_back(PathRecord(data, path));
    }
    if (paths.size() >= 2) {
      PublishAttribute(*fresh, Core::Attribute(SE::ATTR_NAME_MULTI_DOMAIN_PATHS, Core::AttributeValue::Of(paths)),
                       true);
    }
  }
  PublishBackplanePIC(*fresh, data);
  for (auto it = stale.begin(); it != stale.end(); ++it) {
    if (fresh->IsEqual(it->get())) {
      stale.erase(it);
      break;
    }
  }
  PublishMarketingName(enclosure);
  controller.AddChild(enclosure);
  return true;
}

void DiscoverStorageEnclosure::PublishBackplanePIC(Core::Device& enclosure, const _SENSE_BUS_PARAMETERS& data) {
  bool present = false;
  const std::size_t count = data.bSEPCount < kMostSepTypes ? data.bSEPCount : kMostSepTypes;
  for (std::size_t k = 0; k < count; ++k) present = present || data.bSEPDeviceTypes[k] == kBackplanePicType;
  Publish(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRESENT,
          present ? SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE : SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE);
  if (!present) return;
  const std::uint8_t* pic = data.rulvanBackplaneInfo;
  Publish(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, ByteToString(pic[kPicApplicationVersion]));
  Publish(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, ByteToString(pic[kPicBootloaderVersion]));
  Publish(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER,
          pic[kPicInBootloader] == 1 ? SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE
                                     : SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_FALSE);
  Publish(enclosure, SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME,
          Common::Trim(Common::DeviceText(pic + kPicProductString, kPicProductStringWidth)));
}

void DiscoverStorageEnclosure::PublishMarketingName(const Common::shared_ptr<Core::Device>& enclosure) {
  std::string name = "Storage Enclosure";
  if (enclosure->HasAttribute(SE::ATTR_NAME_PRODUCT_ID)) {
    auto it = FindMarketingName(enclosure->GetValueFor(SE::ATTR_NAME_PRODUCT_ID));
    // A variant the table does not list goes by its family's product id.
    if (it == MarketingNames().end()) it = FindMarketingName(GetProductID(enclosure));
    if (it != MarketingNames().end()) name = it->second;
  }
  enclosure->SetAttribute(Core::Attribute(SE::ATTR_NAME_MARKETING_NAME, name));
}

}  // namespace Operations
