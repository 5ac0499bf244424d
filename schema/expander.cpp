#include "schema/expander.h"

#include "core/attributes/storagemod_expander.h"

namespace Schema {

namespace Names = Interface::StorageMod::Expander;

Expander::Expander(const std::string& address)
    : AddressedDevice(address, Names::ATTR_VALUE_TYPE_EXPANDER, Names::ATTR_NAME_DEVICE_NUMBER) {}

}  // namespace Schema
