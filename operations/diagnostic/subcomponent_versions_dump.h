// The "SUBCOMPONENT_VERSIONS" record of a storage enclosure: the version
// texts of its enclosure processor and replaceable parts, read from the
// SEP in one of the two forms enclosures report them in, appended under
// parent (the enclosure's record). One member per component whose text is
// not empty, each of type "BYTE" and size 1, in table order:
//
//   DumpSubcomponentVersions           the vendor buffer 0xD0, by
//                                      component type ("SEP",
//                                      "BackplaneModule(BPM)", ...);
//   DumpEnclosureSubcomponentVersions  the configuration (0x01) and
//                                      element descriptor (0x07) pages:
//                                      "SEP" from the enclosure's product
//                                      revision, always first, then by the
//                                      position of each element group.
//
// A refused read leaves its command-status record: alone when it is the
// first read, after the record with its "SEP" member when it is page 0x07.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_SUBCOMPONENT_VERSIONS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_SUBCOMPONENT_VERSIONS_DUMP_H_

#include "command/protocol_devices.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

void DumpSubcomponentVersions(SCSIDevice& sep, RecordNode parent);
void DumpEnclosureSubcomponentVersions(SCSIDevice& sep, RecordNode parent);

// The first SEP below a storage enclosure in the device tree, found depth
// first; nothing is discovered. Empty for any other device or when the
// enclosure has none.
Common::shared_ptr<Core::Device> FindFirstSepOfEnclosure(Core::Device& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_SUBCOMPONENT_VERSIONS_DUMP_H_
