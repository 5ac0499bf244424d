/*
 * Sends one MODE SENSE(10) to a drive and writes the answer into the record tree. The structure
 * record receives a header member and one nested "ModePage" record, which in turn holds an
 * instance per page with its number and its data. The local helpers only build and attach records;
 * the command object parses the answer and supplies the pages through its iterators.
 */
#include "operations/diagnostic/mode_sense_dump.h"

#include <string>

#include "command/scsi_mode_log_commands.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/value_printers.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// Used for the failure record as well as the structure record, so both outcomes carry the same
// name.
constexpr char kStructure[] = "MODE_SENSE_10";

Core::AttributeValue Text(const char* text) { return Core::AttributeValue::Of<const char*>(text); }

// Returns the attached node so that the caller can go on nesting records below it.
RecordNode Append(const RecordNode& parent, const char* name, const RecordMap& map) {
  const RecordNode node = NewRecordNode(name, map);
  parent->AddChild(node);
  return node;
}

// The header and the page data state size 0 however many bytes they
// show; the page number states 1.
void AppendMember(const RecordNode& parent, const char* name, const char* type, std::uint8_t size,
                  const std::string& value) {
  RecordMap map;
  map[ATTR_NAME_TYPE] = Text(type);
  // Stored as an unsigned char, so a stated size cannot exceed 255.
  map[Composite::ATTR_NAME_SIZE] = Core::AttributeValue::Of<unsigned char>(size);
  map[Composite::ATTR_NAME_NAME] = Text(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  Append(parent, Composite::ATTR_NAME_MEMBER, map);
}

// The string is a container of raw bytes here; its length is passed along, so zero bytes within it
// do not end the data.
std::string Bytes(const std::string& bytes) {
  return FormatBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

}  // namespace

void DumpModeSense10(SCSIDevice& device, RecordNode parent) {
  ModeSense10 command;
  // A failed send returns before any structure record is made, so a structure record in the tree
  // means that the drive answered.
  if (!command.Send(device)) {
    DumpCommandStatus(command, kStructure, parent);
    return;
  }
  RecordMap structureMap;
  structureMap[Composite::ATTR_NAME_NAME] = Text(kStructure);
  const RecordNode structure = Append(parent, Composite::ATTR_NAME_STRUCTURE, structureMap);
  AppendMember(structure, "bHeader", "BYTE []", 0, Bytes(command.GetHeader()));
  RecordMap nestedMap;
  nestedMap[ATTR_NAME_TYPE] = Text("MODE_SENSE_PAGE []");
  nestedMap[Composite::ATTR_NAME_NAME] = Text("ModePage");
  // Created once, ahead of the loop: an answer without pages still shows the "ModePage" record,
  // just with no instances.
  const RecordNode nested = Append(structure, "ATTR_NAME_MEMBER_STRUCTURE", nestedMap);
  for (auto it = command.Begin(); it != command.End(); ++it) {
    RecordMap instanceMap;
    // The offset is 0 for every instance and does not tell where the page stood in the answer.
    instanceMap["ATTR_NAME_OFFSET"] = UInt32Value(0);
    const RecordNode instance = Append(nested, "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", instanceMap);
    // The formatter takes an address, so the page code is first copied into a byte of its own.
    const std::uint8_t code = it->first;
    AppendMember(instance, "bPageNumber", "BYTE", 1, FormatByte(&code));
    AppendMember(instance, "bPageData", "BYTE []", 0, Bytes(it->second));
  }
}

}  // namespace Operations
