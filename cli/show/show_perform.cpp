// CShowOp::Perform: the choice of the printer by the device's type. It
// never hands an operation back to the perform road, so a show runs no
// device operation and changes nothing.

#include "cli/show/show_op.h"

#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"

namespace {

namespace StorageMod = Interface::StorageMod;

constexpr char kNotSupportedMessage[] = "Cannot show this device. Not supported by show command.";

}  // namespace

bool CShowOp::Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>&) {
  // Each type test (CMFacade::IsDeviceOfType) is made only when the ones
  // before it failed; a device without a type is of none of them.
  const auto is = [this, &device](const char* type) { return m_facade.IsDeviceOfType(device, type); };
  if (is(StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
      is(StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)) {
    ShowPhysicalDrive(device, !m_bPhysicalView);
  } else if (is(StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE)) {
    ShowNonCorvexPhysicalDrive(device);
  } else if (is(StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE)) {
    ShowTapeDrive(device);
  } else if (is(StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    ShowLogicalDrive(device);
  } else if (is(StorageMod::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME)) {
    ShowRemoteVolume(device);
  } else if (is(StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)) {
    ShowArray(device);
  } else if (is(StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    ShowController(device);
  } else if (is(StorageMod::Port::ATTR_VALUE_TYPE_PORT)) {
    ShowPort(device);
  } else if (is(StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)) {
    ShowFailedController(device);
  } else if (is(StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA)) {
    ShowNonCorvexController(device);
  } else if (is(StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
    ShowStorageEnclosure(device);
  } else if (is(StorageMod::SEP::ATTR_VALUE_TYPE_SEP) || is(StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER)) {
    ShowSEPOrExpander(device);
  } else {
    CError::PrintError(m_printer, kNotSupportedMessage, "", 1);
  }
  return false;
}
