// Interface::StorageMod::Device: the in-process pass-through operations
// that several device types offer, and their pointer-valued arguments;
// the re-enumeration on demand.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace Device {

// One ATA command to a SATA drive: the argument holds either an
// ATARequest* (a bare request block) or an ATACommand*, never owned.
QMVLK_NAME_CONSTANT(OPERATION_SEND_ATA_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_ATA_REQUEST)
QMVLK_NAME_CONSTANT(ATTR_NAME_ATA_COMMAND)

// Controller (BMIC) commands to an array controller: the argument holds a
// BmicCommand* or, for the write, a BMICRequest*.
QMVLK_NAME_CONSTANT(OPERATION_READ_BMIC_COMMAND)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_BMIC_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_BMIC_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_BMIC_REQUEST)

// CDB-based SCSI commands to any device with a SCSI transport: a
// ScsiCommand* or, for the write, a SCSIRequest*.
QMVLK_NAME_CONSTANT(OPERATION_READ_SCSI_COMMAND)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SCSI_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_SCSI_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_SCSI_REQUEST)

// One SAS management request to an expander: an SMPRequest* or an
// SMPCommand*.
QMVLK_NAME_CONSTANT(OPERATION_SEND_SMP_COMMAND)
QMVLK_NAME_CONSTANT(ATTR_NAME_SMP_REQUEST)
QMVLK_NAME_CONSTANT(ATTR_NAME_SMP_COMMAND)

// Re-enumeration on demand: the whole subtree, the logical side of a
// controller, or its own information and its storage enclosures.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_REENUMERATE)
QMVLK_NAME_CONSTANT(ATTR_NAME_REENUMERATE_TYPE)
QMVLK_NAME_CONSTANT(ATTR_VALUE_REENUMERATE_TYPE_DEFAULT)
QMVLK_NAME_CONSTANT(ATTR_VALUE_REENUMERATE_TYPE_LOGICAL)
QMVLK_NAME_CONSTANT(ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL)

}  // namespace Device
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_DEVICE_H_
