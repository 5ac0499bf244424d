// The process-wide registration of operations per device type.
//
// Three tables, filled by the operation framework at start-up on one
// thread, before the first device exists, and never emptied:
//   - the device types: a type name (the text of the type's
//     ATTR_VALUE_TYPE_... constant, as devices of the type carry it under
//     ATTR_NAME_TYPE) and the address of that type's
//     DeviceOperationRegistry<T>::sm_operations;
//   - every (type, operation name) pair registered, enabled or not;
//   - a pool of creators, one per operation name.
// Enabling a pair puts one operation object, made by the pool's creator,
// into the type's list. Repeated or unknown registrations and enables are
// ignored without a word.
//
//   Core::RegisterDeviceType(ATTR_VALUE_TYPE_LOGICAL_DRIVE,
//                            &Schema::LogicalDrive::sm_operations);
//   Core::RegisterDeviceOperation(ATTR_VALUE_TYPE_LOGICAL_DRIVE, creator,
//                                 false);
//   Core::EnableDeviceOperation(ATTR_VALUE_TYPE_LOGICAL_DRIVE,
//                               OPERATION_WRITE_DELETE_LOGICAL_DRIVE);

#ifndef QMVLK_CORE_OPERATION_REGISTRATION_H_
#define QMVLK_CORE_OPERATION_REGISTRATION_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device_operation_creator.h"
#include "core/operation_registry.h"

namespace Core {

// Adds the type unless a type of that name is known already (the first
// list stays).
void RegisterDeviceType(const std::string& typeName,
                        OperationRegistry::OperationList* operations);

// Records the pair (type, the creator's operation name) and keeps the
// creator in the pool unless the pool has one for that name. With enable
// set, and the type known, a new operation from this creator joins the
// type's list. A pair recorded before makes the call do nothing at all.
void RegisterDeviceOperation(
    const std::string& typeName,
    Common::shared_ptr<DeviceOperationCreatorBase> creator, bool enable);
// The same for a creator whose operations are named operationName, as the
// caller knows: no operation is made just to ask for its name.
void RegisterDeviceOperation(
    const std::string& typeName, const std::string& operationName,
    Common::shared_ptr<DeviceOperationCreatorBase> creator, bool enable);

// Puts an operation of a recorded pair into the type's list, made by the
// pool's creator of that name (the first one registered), unless the list
// has an operation of that name already.
void EnableDeviceOperation(const std::string& typeName,
                           const std::string& operationName);

}  // namespace Core

#endif  // QMVLK_CORE_OPERATION_REGISTRATION_H_
