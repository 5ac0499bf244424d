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

}  // namespace LogicalDrive
}  // namespace DiagnosticMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_LOGICAL_DRIVE_H_
