// Where the operation sets find what they register: the creator of each
// operation class, keyed by the operation's name, and the operation list
// of each device type, keyed by the type's name.
//
// Adding an operation class to the sets is one line in the creator table
// of operation_creators.cpp:
//
//   {"OPERATION_DISCOVER_ARRAYS", &Creator<Operations::DiscoverArray>},
//
// after which every row of the set tables (operation_set_tables.cpp) that
// names the operation is registered with that class.

#ifndef QMVLK_OPERATIONS_REGISTRATION_OPERATION_CREATORS_H_
#define QMVLK_OPERATIONS_REGISTRATION_OPERATION_CREATORS_H_

#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device_operation_creator.h"
#include "core/operation_registry.h"

namespace Operations {

// A new creator of the class that implements operationName; empty when
// no class implements it yet.
Common::shared_ptr<DeviceOperationCreatorBase> MakeOperationCreator(
    const std::string& operationName);

// The names the creator table holds, in table order.
std::vector<std::string> CreatorTableNames();

// The operation list of the device type of that name (an ATTR_VALUE_TYPE_...
// text); null for a type no device class has.
Core::OperationRegistry::OperationList* FindDeviceTypeOperations(
    const std::string& typeName);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_REGISTRATION_OPERATION_CREATORS_H_
