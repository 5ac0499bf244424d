// What tape drives and remote volumes report for display beyond their
// modules' own constants: the SCSI address and identity of a tape drive
// (named as the physical-drive attributes), and the enclosure of the
// external array that holds a remote volume.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_AND_REMOTE_DETAILS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_AND_REMOTE_DETAILS_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_physical_drive_details.h"

namespace Interface {
namespace StorageMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(ATTR_NAME_REVISION_LEVEL)
QMVLK_NAME_CONSTANT(ATTR_NAME_TOLVAN_PRODUCT_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_VENDOR_ID)

}  // namespace PhysicalDrive

namespace RemoteVolume {

QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_ENCLOSURE_PRODUCT_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_VOLUME_ENCLOSURE_WWID)
QMVLK_NAME_CONSTANT(ATTR_VALUE_LOCATION_REMOTE)

}  // namespace RemoteVolume
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_TAPE_AND_REMOTE_DETAILS_H_
