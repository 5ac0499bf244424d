// Interface::StorageMod::SEP: what an enclosure processor (and, for the
// identity part, an expander) reports for display: identity and location,
// configuration modes, the firmware versions of the enclosure's parts,
// zoning, and the module serial and part numbers.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_SEP_DETAILS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_SEP_DETAILS_H_

#include "core/attributes/name_constant.h"
#include "core/attributes/storagemod_sep.h"

namespace Interface {
namespace StorageMod {
namespace SEP {

// Identity and location.
QMVLK_NAME_CONSTANT(ATTR_NAME_STATUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_ASIC_REVISION)

// Configuration modes (values _0 to _7 show as the digits).
QMVLK_NAME_CONSTANT(ATTR_NAME_CURRENT_CONFIGURATION_MODE)
QMVLK_NAME_CONSTANT(ATTR_NAME_NVRAM_CONFIGURATION_MODE)

// Firmware versions of the parts of the enclosure.

// Zoning.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENABLE_SEP_ZONING)

// Serial and part numbers of the I/O module and the first backplane.
QMVLK_NAME_CONSTANT(ATTR_NAME_IO_MODULE_BOARD_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_IO_MODULE_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_IO_MODULE_PART_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_IO_MODULE_SPARE_PART_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_IO_MODULE_SYSTEM_SKU)
QMVLK_NAME_CONSTANT(ATTR_NAME_BACKPLANE_1_BOARD_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_BACKPLANE_1_SERIAL_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_BACKPLANE_1_PART_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_BACKPLANE_1_SPARE_PART_NUMBER)
QMVLK_NAME_CONSTANT(ATTR_NAME_BACKPLANE_1_SYSTEM_SKU)

}  // namespace SEP
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_SEP_DETAILS_H_
