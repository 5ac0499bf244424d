#include "schema/external_array_controller.h"

#include "core/attributes/storagemod_external_array_controller.h"

namespace Schema {

namespace Names = Interface::StorageMod::ExternalArrayController;

ExternalArrayController::ExternalArrayController(const std::string& address)
    : AddressedDevice(address, Names::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER, Names::ATTR_NAME_DEVICE_NUMBER) {}

}  // namespace Schema
