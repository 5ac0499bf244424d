/*
 * Builds the structure record for a controller buffer and runs the walk that hangs member records
 * under it. DumpMNPStatus is the plainest use: it sends its command through the header's template
 * and ignores the node it gets back.
 */
#include "operations/diagnostic/controller_dump_frame.h"

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"

namespace Operations {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;

RecordNode AppendStructureWithMembers(const char* structureName, const void* bytes, const RecordNode& parent,
                                 const char* valueWithheld) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(structureName);
  RecordNode structure = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
  parent->AddChild(structure);
  DumpStructureMembers(structureName, bytes, structure, valueWithheld);
  // Handed back so that callers can look up members and annotate them.
  return structure;
}

void DumpMNPStatus(BMICDevice& device, RecordNode parent) {
  SenseControllerCommand<SenseMNPStatusTrait> command;
  SenseStructureRecord(command, device, "MNP_STATUS", parent);
}

}  // namespace Operations
