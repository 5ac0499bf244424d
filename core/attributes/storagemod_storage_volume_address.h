// Interface::StorageMod::StorageVolume: the operating system's disk number
// and SCSI address of a disk that the host sees.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_VOLUME_ADDRESS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_VOLUME_ADDRESS_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_storage_volume.h"

namespace Interface {
namespace StorageMod {
namespace StorageVolume {

QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_DISK_ID)

}  // namespace StorageVolume
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_STORAGE_VOLUME_ADDRESS_H_
