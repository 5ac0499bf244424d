#include "operations/diagnostic/vpd_page_dumps.h"

#include <string>

#include "command/scsi_inquiry_commands.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/value_printers.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// The serial number starts at byte 4 of the page.
constexpr std::size_t kSerialNumber = 4;
// The size the identifier member states, whatever the identifier's length.
constexpr std::uint8_t kIdentifierSize = 124;

Core::AttributeValue Text(const char* text) { return Core::AttributeValue::Of<const char*>(text); }
Core::AttributeValue Size8(std::uint8_t size) { return Core::AttributeValue::Of<unsigned char>(size); }

RecordNode Append(const RecordNode& parent, const char* name, const RecordMap& map) {
  const RecordNode node = NewRecordNode(name, map);
  parent->AddChild(node);
  return node;
}

RecordNode AppendStructure(const RecordNode& parent, const char* name) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Text(name);
  return Append(parent, Composite::ATTR_NAME_STRUCTURE, map);
}

void AppendMember(const RecordNode& parent, const char* name, const char* type, std::uint8_t size,
                  const std::string& value) {
  RecordMap map;
  map[ATTR_NAME_TYPE] = Text(type);
  map[Composite::ATTR_NAME_SIZE] = Size8(size);
  map[Composite::ATTR_NAME_NAME] = Text(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  Append(parent, Composite::ATTR_NAME_MEMBER, map);
}

}  // namespace

void DumpVpdPage80(SCSIDevice& device, RecordNode parent) {
  std::uint8_t page[VPDPage80::kLength] = {};
  VPDPage80 command(page);
  if (!command.Send(device)) {
    DumpCommandStatus(command, "VPD_PAGE_80", parent);
    return;
  }
  const RecordNode structure = AppendStructure(parent, "VPD_PAGE_80");
  std::size_t length = page[3];
  if (length > sizeof page - kSerialNumber) length = sizeof page - kSerialNumber;
  AppendMember(structure, "bProductSerialNumber", "char []", static_cast<std::uint8_t>(length),
               std::string(reinterpret_cast<const char*>(page + kSerialNumber), length));
}

void DumpVpdPage83(SCSIDevice& device, RecordNode parent) {
  VPDPage83 command;
  if (!command.Send(device)) {
    DumpCommandStatus(command, "VPD_PAGE_83", parent);
    return;
  }
  const RecordNode structure = AppendStructure(parent, "VPD_PAGE_83");
  RecordMap nestedMap;
  nestedMap[ATTR_NAME_TYPE] = Text("DEVICE_IDENTIFICATION []");
  nestedMap[Composite::ATTR_NAME_NAME] = Text("array");
  const RecordNode nested = Append(structure, "ATTR_NAME_MEMBER_STRUCTURE", nestedMap);
  for (auto it = command.Begin(); it != command.End(); ++it) {
    RecordMap instanceMap;
    instanceMap["ATTR_NAME_OFFSET"] = UInt32Value(0);
    const RecordNode instance = Append(nested, "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE", instanceMap);
    AppendMember(instance, "bCodeSet", "BYTE", 1, FormatByte(&it->codeSet));
    AppendMember(instance, "bIdentifierType", "BYTE", 1, FormatByte(&it->designatorType));
    AppendMember(instance, "bAssociation", "BYTE", 1, FormatByte(&it->association));
    AppendMember(instance, "bIdentifierLength", "BYTE", 1, FormatByte(&it->designatorLength));
    AppendMember(instance, "bIdentifier", "BYTE []", kIdentifierSize,
                 FormatBytes(it->designator.data(), static_cast<std::uint32_t>(it->designator.size())));
  }
}

}  // namespace Operations
