// The VPD_PAGE_80 and VPD_PAGE_83 records of a device that answers SCSI
// itself (a drive, logical drive, tape drive or controller): the unit
// serial number as one text member, and the device identification page as
// one instance record per identification descriptor. A failed INQUIRY
// leaves only its command-status record.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_VPD_PAGE_DUMPS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_VPD_PAGE_DUMPS_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// The serial number is cut at the end of the 255-byte page: a length
// byte above 251 shows the 251 bytes that were read, with that size.
void DumpVpdPage80(SCSIDevice& device, RecordNode parent);
void DumpVpdPage83(SCSIDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_VPD_PAGE_DUMPS_H_
