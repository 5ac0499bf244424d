#include "operations/flash/component_flash.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_drive_quix_carrier.h"
#include "core/attributes/flashmod_fbwc.h"
#include "core/attributes/flashmod_storage_enclosure.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/flash/flash_frame.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::FlashMod::UnavailableOperationReason;

constexpr std::uint32_t kBackplaneBlock = 0x20000;
constexpr std::uint32_t kCarrierBlock = 0x10000;

bool TorvikOrKesto(const Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK) ||
         controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                      AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO);
}

// The array controller a backplane image goes through: the enclosure's
// own, never a failed one's stand-in.
Schema::ArrayController* EnclosureController(const Common::shared_ptr<Core::Device>& enclosure) {
  return dynamic_cast<Schema::ArrayController*>(FindParentArrayController(enclosure).get());
}

// The array controller a carrier image goes through: the first array
// controller at or below the drive's controller.
Common::shared_ptr<Core::Device> CarrierController(const Common::shared_ptr<Core::Device>& drive) {
  const Common::shared_ptr<Core::Device> start = FindParentController(drive);
  if (!start) return start;
  Core::DeviceFinder finder(start);
  finder.AddCriterion(
      Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

// The device's attribute name as a decimal number of T, as far as its
// digits go; an absent attribute reads as 0. (Discovery gives every
// enclosure its box index and every drive its device number.)
template <typename T>
T ReadAddress(const Core::Device& device, const char* name) {
  return Common::StringToNumber<T>(device.GetValueFor(name));
}

Common::shared_ptr<Core::Capability> FileCapabilities(const char* fileName) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> file =
      FlashParameter(fileName, Cap::ATTR_VALUE_INSTANCE_TYPE_FILE, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  AddFlashInstance(*file, "", true, false);
  root->AddChild(file);
  return root;
}

// Sends image with the component's Trait to the component that block and
// driveHigh name, through controller; a refusal is recorded in result.
template <typename Trait>
void SendImage(Schema::ArrayController& controller, std::uint32_t block, std::uint8_t driveHigh,
               const FirmwareImage& image, Core::OperationReturn& result) {
  const auto size = static_cast<unsigned int>(image.Size());
  SetControllerCommand<Trait> command(block);
  command.SetDriveNumber(driveHigh);
  command.SetBuffer(Common::copy_ptr<typename Trait::Structure>::ByteArray(size));
  if (size != 0) std::memcpy(command.GetBytes(), image.Data(), size);
  ExecuteAndRecordCommand(command, controller, result);
}

class WriteFlashFBWCFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterControllerStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (!TorvikOrKesto(*device))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
    else if (!device->HasAttributeAndIs(AC::ATTR_NAME_TORVIK_CACHE_SUPPORTED, AC::ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_SUPPORTED);
    else if (!device->HasAttributeAndIs(AC::ATTR_NAME_TORVIK_CACHE_INSTALLED, AC::ATTR_VALUE_TORVIK_CACHE_INSTALLED_TRUE))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_WRITE_CACHE_NOT_INSTALLED);
    return result;
  }
};

class WriteFlashBackplanePICFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device->HasAttributeAndIs(SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
      result.SetComment("The operation is only supported for when the backplane has PIC present.");
    } else if (EnclosureController(device) == nullptr) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
      result.SetComment("The enclosure has no array controller to send the image through.");
    }
    return result;
  }
};

class WriteFlashDriveQuixCarrierFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const Common::shared_ptr<Core::Device> controller = CarrierController(device);
    if (!controller || dynamic_cast<Schema::ArrayController*>(controller.get()) == nullptr) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE);
      result.SetComment("The drive has no array controller to send the image through.");
    } else if (!TorvikOrKesto(*controller)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED);
      result.SetComment("The operation is only supported for FW families TORVIK and KESTO");
    } else if (!device->HasAttributeAndIs(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                                          PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK)) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_CARRIER_AUTHENTICATION_STATUS_NOT_OK);
      result.SetComment("The carrier authentication status is not OK - pPhysicalDriveStatus->bDriveAuthenticati");
    }
    return result;
  }
};

// What a visit finds that its filter would have refused: nothing is sent.
Core::OperationReturn NotReachable() { return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE); }

}  // namespace

std::string WriteFlashFBWC::nameImpl() const { return Interface::FlashMod::FBWC::OPERATION_WRITE_FLASH_FBWC; }
std::string WriteFlashBackplanePIC::nameImpl() const {
  return Interface::FlashMod::StorageEnclosure::OPERATION_WRITE_FLASH_BACKPLANE_PIC;
}
std::string WriteFlashDriveQuixCarrier::nameImpl() const {
  return Interface::FlashMod::DriveQuixCarrier::OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER;
}

Common::shared_ptr<Core::Filter> WriteFlashFBWC::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashFBWCFilter());
}
Common::shared_ptr<Core::Filter> WriteFlashBackplanePIC::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashBackplanePICFilter());
}
Common::shared_ptr<Core::Filter> WriteFlashDriveQuixCarrier::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteFlashDriveQuixCarrierFilter());
}

Common::shared_ptr<Core::Capability> WriteFlashFBWC::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  return FileCapabilities(Interface::FlashMod::FBWC::ATTR_NAME_FIRMWARE_FILE_NAME);
}

Common::shared_ptr<Core::Capability> WriteFlashDriveQuixCarrier::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  return FileCapabilities(Interface::FlashMod::DriveQuixCarrier::ATTR_NAME_FIRMWARE_FILE_NAME);
}

Common::shared_ptr<Core::Capability> WriteFlashBackplanePIC::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  namespace Flash = Interface::FlashMod::StorageEnclosure;
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  for (const char* name : {Flash::ATTR_NAME_BUFFER_ADDRESS, Flash::ATTR_NAME_BUFFER_SIZE}) {
    Common::shared_ptr<Core::Capability> parameter =
        FlashParameter(name, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
    AddFlashInstance(*parameter, "", false, false);
    root->AddChild(parameter);
  }
  return root;
}

Core::OperationReturn WriteFlashFBWC::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  // The image in memory only: the file the capability tree offers is the
  // caller's to load, an ATTR_NAME_FIRMWARE_FILE_NAME given here is not
  // read. A length of 0 is sent as it is.
  if (!TakeMemoryImage(*this, kMaximumComponentImageSize, image, result, true)) return result;
  SendImage<FlashFBWCTrait>(controller, 0, 0, image, result);
  return result;
}

Core::OperationReturn WriteFlashBackplanePIC::visit(Schema::StorageEnclosure& enclosure) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  if (!TakeMemoryImage(*this, kMaximumComponentImageSize, image, result, true)) return result;
  const auto box = ReadAddress<std::uint8_t>(enclosure, SE::ATTR_NAME_BOX_INDEX);
  Schema::ArrayController* controller = EnclosureController(enclosure.GetSelf());
  if (controller == nullptr) return NotReachable();
  SendImage<FlashRulvanBackplaneTrait>(*controller, (std::uint32_t{box} << 24) | kBackplaneBlock, 0, image, result);
  return result;
}

Core::OperationReturn WriteFlashDriveQuixCarrier::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  FirmwareImage image;
  // As for the cache module: the image in memory only, a length of 0 sent.
  if (!TakeMemoryImage(*this, kMaximumComponentImageSize, image, result, true)) return result;
  const auto number = ReadAddress<std::uint16_t>(drive, PD::ATTR_NAME_DEVICE_NUMBER);
  const Common::shared_ptr<Core::Device> found = CarrierController(drive.GetSelf());
  auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
  if (controller == nullptr) return NotReachable();
  SendImage<FlashDriveQuixCarrierTrait>(*controller, (std::uint32_t{number} & 0xFF) << 24 | kCarrierBlock,
                                        static_cast<std::uint8_t>(number >> 8), image, result);
  return result;
}

}  // namespace Operations
