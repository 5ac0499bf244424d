// The TELVAR_SSD_WEAR_GAUGE record of a solid-state drive, built from the
// wear and warning attributes its extended-information read stored: one
// text member per attribute present, the value constants without their
// family prefix ("ATTR_VALUE_EXINFO_SUPPORTED_TRUE" gives "TRUE"). A drive
// that does not report wear gives its status and "Supported" FALSE only; a
// tripped drive skips the remaining-life members. Sends no command.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_SSD_WEAR_GAUGE_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_SSD_WEAR_GAUGE_H_

#include "core/device.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// A text no longer than its prefix gives the empty value.
void DumpSsdWearGauge(Core::Device& drive, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_SSD_WEAR_GAUGE_H_
