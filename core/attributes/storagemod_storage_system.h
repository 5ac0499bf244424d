// Interface::StorageMod::StorageSystem: a storage system that holds
// controllers of its own.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_SYSTEM_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_SYSTEM_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace StorageSystem {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_STORAGE_SYSTEM)

}  // namespace StorageSystem
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_SYSTEM_H_
