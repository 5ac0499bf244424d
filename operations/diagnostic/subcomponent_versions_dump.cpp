/*
 * Sends read commands to a SEP, has them parse the answer into version texts, and adds one member
 * record per non-empty text to a SUBCOMPONENT_VERSIONS record. Each command works on a buffer that
 * the dump owns and passes as a bare pointer, so the vector has to outlive the command. The
 * command must be sent and parsed before its versions are asked for. The name tables are indexed
 * by the same numbers as the parsed versions, which also fixes the member order.
 */
#include "operations/diagnostic/subcomponent_versions_dump.h"

#include <string>
#include <vector>

#include "command/ses_commands.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "schema/storage_enclosure.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;

constexpr char kStructure[] = "SUBCOMPONENT_VERSIONS";
// The configuration page is read into four bytes more than it transfers.
constexpr std::size_t kConfigurationBuffer = ReadEnclosureConfigurationDiagnosticPage::kLength + 4;

// Indexed by component type, so the order must match the one GetVersion uses. If kComponentTypes
// grew without a new name here, the last entries would be null pointers.
const char* const kComponentNames[ReadEnclosureSubcomponentVersions::kComponentTypes] = {
    "SEP", "BackplaneModule(BPM)", "FanControlModule(FCM)", "HealthMonitorModule(HMM)", "SevenSegmentLEDDisplay",
    "ISMIC(BladeEnclosureSwitchModule)", "PowerSupply"};

// Indexed by element group position: the text of position 0 is recorded as "DriveBay", that of
// position 2 as "Enclosure".
const char* const kPositionNames[ReadEnclosureSubcomponentVersions2::kPositions] = {
    "DriveBay",
    "DriveBayConnector",
    "Enclosure",
    "PowerSupply",
    "FanModule1",
    "FanModule2",
    "PortAEnclosureLinkModule",
    "PortA1 SASExternalConnector",
    "PortA2 SASExternalConnector",
    "PortA SASExpander",
    "PortAAlphanumericDisplay",
    "PortATemperatureSensor",
    "PortBEnclosureLinkModule",
    "PortB1 SASExternalConnector",
    "PortB2 SASExternalConnector",
    "PortB SASExpander",
    "PortBAlphanumericDisplay",
    "PortBTemperatureSensor",
    "MidplaneLogic",
    "LEDControlPSOC",
    "MidplaneTemperatureSensor",
    "PowerConverterBox",
};

// The node is under parent before it has members, so whatever is added later shows in the tree and
// an early return keeps what is already there.
RecordNode AppendStructure(const RecordNode& parent) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kStructure);
  RecordNode structure = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
  parent->AddChild(structure);
  return structure;
}

void AppendVersion(const RecordNode& structure, const char* name, const std::string& version) {
  RecordMap map;
  map[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE");
  map[Composite::ATTR_NAME_SIZE] = UInt8Value(1);
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(version);
  structure->AddChild(NewRecordNode(Composite::ATTR_NAME_MEMBER, map));
}

}  // namespace

void DumpSubcomponentVersions(SCSIDevice& sep, RecordNode parent) {
  std::vector<std::uint8_t> buffer(ReadEnclosureSubcomponentVersions::kLength, 0);
  ReadEnclosureSubcomponentVersions read(buffer.data());
  if (!read.Send(sep)) {
    DumpCommandStatus(read, kStructure, parent);
    return;
  }
  // The record is made only after a successful parse, so an answer that does not parse leaves
  // nothing under parent, not even a command status.
  if (!read.ParseVersions()) return;
  RecordNode structure = AppendStructure(parent);
  for (std::size_t type = 0; type < ReadEnclosureSubcomponentVersions::kComponentTypes; ++type)
    if (!read.GetVersion(type).empty()) AppendVersion(structure, kComponentNames[type], read.GetVersion(type));
}

void DumpEnclosureSubcomponentVersions(SCSIDevice& sep, RecordNode parent) {
  std::vector<std::uint8_t> configuration(kConfigurationBuffer, 0);
  ReadEnclosureConfigurationDiagnosticPage page(configuration.data());
  if (!page.Send(sep)) {
    DumpCommandStatus(page, kStructure, parent);
    return;
  }
  RecordNode structure = AppendStructure(parent);
  // Added without a test for empty text: a revision of "2.10" gives "(1) 2.10", an empty one still
  // gives a member.
  AppendVersion(structure, "SEP", "(1) " + page.GetProductRevision());

  std::vector<std::uint8_t> elements(ReadEnclosureSubcomponentVersions2::kLength, 0);
  ReadEnclosureSubcomponentVersions2 read(elements.data());
  if (!read.Send(sep)) {
    DumpCommandStatus(read, kStructure, parent);
    return;
  }
  // Parsing takes the configuration page as well, so that page must be read first and its buffer
  // kept until here. When parsing fails, the record stays with its "SEP" member alone.
  if (!read.ParseVersions(configuration.data())) return;
  for (std::size_t position = 0; position < ReadEnclosureSubcomponentVersions2::kPositions; ++position)
    if (!read.GetVersion(position).empty())
      AppendVersion(structure, kPositionNames[position], read.GetVersion(position));
}

Common::shared_ptr<Core::Device> FindFirstSepOfEnclosure(Core::Device& device) {
  if (dynamic_cast<Schema::StorageEnclosure*>(&device) == nullptr) return Common::shared_ptr<Core::Device>();
  Core::DeviceFinder finder(device.GetSelf());
  finder.AddCriterion(
      Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace Operations
