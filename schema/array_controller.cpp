#include "schema/array_controller.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/typed_accept.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::ArrayController;

// The identify bytes that carry the capability flags.
constexpr std::size_t kFeaturesSupportedRaid1VozByte = 5;  // structure byte 123
static_assert(offsetof(_IDENTIFY_CONTROLLER, pbFeaturesSupported) +
                  kFeaturesSupportedRaid1VozByte == 123);
static_assert(offsetof(_IDENTIFY_CONTROLLER, bMoreControllerFlags) == 145);
static_assert(offsetof(_IDENTIFY_CONTROLLER, dwYetMoreControllerFlags) == 184);

bool IsArray(const Common::shared_ptr<Core::Device>& device) {
  return device && device->HasAttributeAndIs(
                       Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                       Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY);
}

}  // namespace

const char ArrayController::WriteSetEncryptionOneButtonSetupQuestion[256] =
    "This controller was set up for encryption by the one-step setup of the Corvex "
    "configuration tools. The answer to this question was chosen by that setup and is"
    " known to no user; set a recovery question and answer of your own to be able to "
    "recover it later.";

ArrayController::ArrayController(const std::string& address,
                                 const std::uint16_t& maxLogicalDrives,
                                 const std::uint16_t& maxPhysicalDrives,
                                 const std::string& controllerKey)
    : ConcreteBMICDevice(address, maxLogicalDrives, maxPhysicalDrives),
      ConcreteSCSIDevice(address),
      m_controllerKey(controllerKey) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
}

ArrayController::ArrayController(const std::string& address, bool /*unused*/,
                                 const std::uint16_t& maxLogicalDrives,
                                 const std::uint16_t& maxPhysicalDrives,
                                 const std::string& controllerKey)
    : ArrayController(address, maxLogicalDrives, maxPhysicalDrives,
                      controllerKey) {}

bool ArrayController::IsEqual(Core::Device* other) {
  ArrayController* controller = Common::DownCast<ArrayController>(other);
  return controller != nullptr &&
         controller->m_controllerKey == m_controllerKey;
}

bool ArrayController::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.text = m_controllerKey;
  return true;
}

void ArrayController::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  ArrayController* source = dynamic_cast<ArrayController*>(fresh.get());
  if (source == nullptr || source == this) return;
  ClearAttributes();
  m_raid5Supported = source->m_raid5Supported;
  m_raid1VozSupported = source->m_raid1VozSupported;
  m_extendedDriveMapSupported = source->m_extendedDriveMapSupported;
  m_largeLogicalDriveSupported = source->m_largeLogicalDriveSupported;
  m_subsystemPortInfo = source->m_subsystemPortInfo;
  m_joinSplitSupported = source->m_joinSplitSupported;
  m_cacheWord = source->m_cacheWord;
  m_cacheBoardPresent = source->m_cacheBoardPresent;
  // The key and the transports stay: the address and the transfer sizes
  // learned so far. The drive limits are taken all the same: a controller
  // whose identify failed at its first discovery holds the stand-ins 32 and
  // 128, and keeping them after a later identify succeeds would leave every
  // drive above 127 of a 256-drive controller out of each drive map for as
  // long as the tool runs (identify refused at start-up, then "rescan").
  SetMaxDrivesSupported(source->GetMaxLogicalDrivesSupported(),
                        source->GetMaxPhysicalDrivesSupported());
}

void ArrayController::KeepIdentifyStateOf(const ArrayController& earlier) {
  ArrayController& source = const_cast<ArrayController&>(earlier);
  SetMaxDrivesSupported(source.GetMaxLogicalDrivesSupported(),
                        source.GetMaxPhysicalDrivesSupported());
  m_raid5Supported = earlier.m_raid5Supported;
  m_raid1VozSupported = earlier.m_raid1VozSupported;
  m_extendedDriveMapSupported = earlier.m_extendedDriveMapSupported;
  m_largeLogicalDriveSupported = earlier.m_largeLogicalDriveSupported;
  m_subsystemPortInfo = earlier.m_subsystemPortInfo;
  m_joinSplitSupported = earlier.m_joinSplitSupported;
}

std::string ArrayController::MakeUniqueId() const {
  return "AC:" + m_controllerKey;
}

bool ArrayController::LinkChild(Common::shared_ptr<Core::Device> child) {
  // The arrays are the tail of the list, so the first array is found from
  // the end, past the arrays alone: a controller's drives and enclosures
  // are never looked at, however many there are.
  ChildIterator position = m_children.end();
  if (!IsArray(child)) {
    while (position != m_children.begin()) {
      const ChildIterator before = std::prev(position);
      if (!IsArray(*before)) break;
      position = before;
    }
  }
  InsertChild(position, child);
  return true;
}

Core::OperationReturn ArrayController::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorArrayController>(*this, visitor);
}

void ArrayController::UpdateIdentifyFlags(
    const _IDENTIFY_CONTROLLER& identify) {
  const std::uint8_t more = identify.bMoreControllerFlags;
  std::uint32_t yetMore = 0;
  std::memcpy(&yetMore, &identify.dwYetMoreControllerFlags, sizeof yetMore);
  m_raid5Supported = (yetMore & 0x1u) == 0;
  m_extendedDriveMapSupported = (more & 0x40u) != 0;
  m_largeLogicalDriveSupported = (more & 0x80u) != 0;
  m_subsystemPortInfo = (more & 0x20u) != 0;
  m_joinSplitSupported = (more & 0x10u) != 0;
  m_raid1VozSupported =
      (identify.pbFeaturesSupported[kFeaturesSupportedRaid1VozByte] & 0x02u) !=
      0;
}

void ArrayController::MarkNotOK(const std::string& state) {
  SetAttribute(Core::Attribute(Names::ATTR_NAME_STATUS,
                               Names::ATTR_VALUE_STATUS_NOT_OK));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_CONTROLLER_STATE, state));
}

}  // namespace Schema
