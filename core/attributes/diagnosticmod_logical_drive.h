// Interface::DiagnosticMod::LogicalDrive: the cache statistics of a logical
// drive, in percent.

#ifndef QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_LOGICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_LOGICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace DiagnosticMod {
namespace LogicalDrive {

QMVLK_NAME_CONSTANT(ATTR_NAME_READ_CACHE_HIT_RATE)
QMVLK_NAME_CONSTANT(ATTR_NAME_WRITE_CACHE_HIT_RATE)

// The SSD cache statistics read and the hit and miss counters it returns.
QMVLK_NAME_CONSTANT(OPERATION_READ_SSD_CACHE_STATS)
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_CACHE_HITS)
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_CACHE_MISSES_TOTAL)
QMVLK_NAME_CONSTANT(ATTR_NAME_WRITE_CACHE_HITS)
QMVLK_NAME_CONSTANT(ATTR_NAME_WRITE_CACHE_MISSES_TOTAL)

}  // namespace LogicalDrive
}  // namespace DiagnosticMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_LOGICAL_DRIVE_H_
