#include "operations/diagnostic/bus_parameters_dump.h"

#include <string>

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/diagnosticmod_drive_cage.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/diagnostic/bus_parameters_extensions.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/framework/structure_bytes.h"
#include "schema/sep.h"

namespace Ret = Interface::NIMBMod::OperationReturn;

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DC = Interface::DiagnosticMod::DriveCage;

constexpr char kStructure[] = "SENSE_BUS_PARAMETERS";
constexpr std::size_t kControllerFlagsByte = 145;
constexpr std::uint8_t kSasSupported = 0x20;
constexpr std::size_t kConnectionFlags = 128;
constexpr std::size_t kMoreConnectionFlags = 265;
constexpr std::size_t kExpanderCount = 267;
constexpr std::size_t kSepCount = 324;
constexpr std::size_t kSepDeviceTypes = 325;
constexpr std::size_t kSepDeviceNumbers = 341;
constexpr std::size_t kExpanderDeviceNumbers = 373;
constexpr std::size_t kIOModuleFailureMap = 422;
constexpr std::size_t kRedundantPathFailureMap = 424;
constexpr std::size_t kZonedBayMap = 450;
constexpr std::uint16_t kZonedBays = 128;

// A flag's meaning; status null for none. Bits 0 and 1 are critical only
// together, which the caller decides.
struct Flag {
  std::uint8_t bit;
  const char* meaning;
  const char* status;
};

const char* const kCritical = Composite::ATTR_VALUE_STATUS_CRITICAL;
const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;

const Flag kLowerFlags[] = {
    {0, DC::ATTR_VALUE_CONNECTION_FLAG_EXTERNAL_CONNECTOR_IS_USED, nullptr},
    {1, DC::ATTR_VALUE_CONNECTION_FLAG_INTERNAL_CONNECTOR_IS_USED, nullptr},
    {2, DC::ATTR_VALUE_CONNECTION_FLAG_DOWNGRADED_FROM_WIDE_TO_NARROW, kWarning},
    {3, DC::ATTR_VALUE_CONNECTION_FLAG_MORVANTE_STORAGE_DETECTED, nullptr},
    {4, DC::ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_BACKPLANE_ATTACHED_TO_BUS, kWarning},
    {5, DC::ATTR_VALUE_CONNECTION_FLAG_ENCLOSURE_INTERRUPT_TEST_FAILED, kWarning},
    {6, DC::ATTR_VALUE_CONNECTION_FLAG_PROTOCOL_CHIP_NOT_PRESENT, kWarning},
    {7, DC::ATTR_VALUE_CONNECTION_FLAG_BACKPLANE_SELECTION_ERROR, kWarning},
};

const Flag kSasUpperFlags[] = {
    {8, DC::ATTR_VALUE_CONNECTION_FLAG_PSOC_OUT_OF_REVISION, kCritical},
    {9, DC::ATTR_VALUE_CONNECTION_FLAG_PSOC_ERROR, kCritical},
    {10, DC::ATTR_VALUE_CONNECTION_FLAG_PHY_ERRORS_DETECTED, kWarning},
    {11, DC::ATTR_VALUE_CONNECTION_FLAG_SGPIO_ERROR, kCritical},
    {12, DC::ATTR_VALUE_CONNECTION_FLAG_SINGLE_PORTED_DEVICE_WHERE_ONLY_IO_MODULE_2_PRESENT, kCritical},
    {13, DC::ATTR_VALUE_CONNECTION_FLAG_REDUNDANT_IO_MODULES_NOT_CABLED_FOR_GOOD_FAULT_TOLERANCE, kWarning},
    {14, DC::ATTR_VALUE_CONNECTION_FLAG_IO_MODULES_HAVE_MULTIPLE_PATHS_TO_CONTROLLER, kWarning},
    {15, DC::ATTR_VALUE_CONNECTION_FLAG_BOX_FAILURE_DUE_TO_PRIMARY_IO_MODULE, kCritical},
};

const Flag kPlainUpperFlags[] = {
    {12, DC::ATTR_VALUE_CONNECTION_FLAG_TERMINATION_POWER_ERROR, kCritical},
    {15, DC::ATTR_VALUE_CONNECTION_FLAG_CONNECTION_ERROR, kCritical},
};

// Bit 2 has a meaning either way and is handled apart.
const Flag kMoreFlags[] = {
    {0, DC::ATTR_VALUE_CONNECTION_FLAG_RUNNING_IN_LVD_MODE, nullptr},
    {1, DC::ATTR_VALUE_CONNECTION_FLAG_DAUGHTERCARD_ATTACHED, nullptr},
    {3, DC::ATTR_VALUE_CONNECTION_FLAG_UNSUPPORTED_FLASH_ROM, kCritical},
    {4, DC::ATTR_VALUE_CONNECTION_FLAG_U160_DISABLED, kCritical},
    {5, DC::ATTR_VALUE_CONNECTION_FLAG_BLINK_NOT_SUPPORTED, Composite::ATTR_VALUE_STATUS_INFORMATIONAL},
    {6, DC::ATTR_VALUE_CONNECTION_FLAG_INCORRECT_CABLING, kCritical},
    {7, DC::ATTR_VALUE_CONNECTION_FLAG_BOX_SUPPORTS_IO_MODULE_REDUNDANCY, nullptr},
};
constexpr std::uint8_t kNumberingBit = 2;

Core::AttributeValue Text(const char* text) { return Core::AttributeValue(std::string(text)); }

void AppendFlag(const RecordNode& member, std::uint8_t bit, const char* meaning, const char* status) {
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = UInt8Value(bit);
  map["ATTR_NAME_META_VALUE"] = MetaValue(DC::ATTR_NAME_CONNECTION_FLAG, Text(meaning));
  if (status != nullptr) map[Ret::ATTR_NAME_STATUS] = Text(status);
  member->AddChild(NewRecordNode("ATTR_NAME_BIT_POSITION", map));
}

bool ControllerSupportsSas(BMICDevice& device) {
  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!identify.Execute(&device)) return false;
  return identify.GetBufferSize() > kControllerFlagsByte &&
         (identify.GetBytes()[kControllerFlagsByte] & kSasSupported) != 0;
}

void AnnotateConnectionFlags(const StructureBytes& fields, const RecordNode& structure, bool sas) {
  RecordNode member = FindChildByName(structure, "wConnectionFlags");
  const std::uint16_t flags = fields.U16(kConnectionFlags);
  const bool bothConnectors = (flags & 0x0003) == 0x0003;
  auto take = [&](const Flag& flag, const char* status) {
    if ((flags >> flag.bit & 1u) != 0) AppendFlag(member, flag.bit, flag.meaning, status);
  };
  for (const Flag& flag : kLowerFlags) take(flag, flag.bit <= 1 ? (bothConnectors ? kCritical : nullptr) : flag.status);
  if (sas) {
    for (const Flag& flag : kSasUpperFlags) take(flag, flag.status);
  } else {
    for (const Flag& flag : kPlainUpperFlags) take(flag, flag.status);
  }
}

void AnnotateMoreConnectionFlags(const std::uint8_t* bytes, const RecordNode& structure) {
  RecordNode member = FindChildByName(structure, "bMoreConnectionFlags");
  const std::uint8_t flags = bytes[kMoreConnectionFlags];
  const Flag* next = kMoreFlags;
  const Flag* end = kMoreFlags + sizeof kMoreFlags / sizeof kMoreFlags[0];
  for (std::uint8_t bit = 0; bit < 8; ++bit) {
    if (bit == kNumberingBit) {
      AppendFlag(member, bit,
                 (flags >> bit & 1u) != 0 ? DC::ATTR_VALUE_CONNECTION_FLAG_USING_BAY_NUMBERING
                                          : DC::ATTR_VALUE_CONNECTION_FLAG_USING_ID_NUMBERING,
                 nullptr);
      continue;
    }
    if (next == end || next->bit != bit) continue;
    if ((flags >> bit & 1u) != 0) AppendFlag(member, bit, next->meaning, next->status);
    ++next;
  }
}

// A count of up to 255 entries reads on past the 16 of its array, as the
// controller lays the structure out; every entry still lies inside the
// fixed 1536 bytes.
void AppendDeviceLinks(const StructureBytes& fields, const RecordNode& structure, const char* name, std::size_t count,
                       std::size_t numbers) {
  RecordNode member = FindChildByName(structure, name);
  for (std::uint16_t i = 0; i < count; ++i) {
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(i);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(fields.U16(numbers + 2u * i)));
    member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
  }
}

void AppendSepTypes(const std::uint8_t* bytes, const RecordNode& structure) {
  RecordNode member = FindChildByName(structure, "bSEPDeviceTypes");
  for (std::uint16_t i = 0; i < bytes[kSepCount]; ++i) {
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(i);
    map["ATTR_NAME_META_VALUE"] =
        MetaValue("ATTR_NAME_SEP_TYPE", Text(Schema::SEP::GetSEPTypeText(bytes[kSepDeviceTypes + i])));
    member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
  }
}

void MarkCriticalWhenSet(const std::uint8_t* bytes, const RecordNode& structure, const char* name, std::size_t at) {
  if (bytes[at] == 0) return;
  RecordNode member = FindChildByName(structure, name);
  const RecordMap* held = RecordMapOf(*member);
  RecordMap map = held == nullptr ? RecordMap() : *held;
  map[Ret::ATTR_NAME_STATUS] = Text(kCritical);
  member->second = MapValue(map);
}

void AppendZonedBays(const std::uint8_t* bytes, const RecordNode& structure) {
  RecordNode member = FindChildByName(structure, "pbZonedInEnclosureBayMap");
  for (std::uint16_t bay = 0; bay < kZonedBays; ++bay) {
    const bool zoned = (bytes[kZonedBayMap + bay / 8] >> (bay % 8) & 1u) != 0;
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(bay);
    map["ATTR_NAME_META_VALUE"] =
        MetaValue(DC::ATTR_NAME_ZONED_IN_ENCLOSURE_BAY, Text(zoned ? DC::ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_TRUE
                                                                  : DC::ATTR_VALUE_ZONED_IN_ENCLOSURE_BAY_FALSE));
    member->AddChild(NewRecordNode("ATTR_NAME_BIT_POSITION", map));
  }
}

}  // namespace

void DumpSenseBusParameters(BMICDevice& device, RecordNode parent, const std::uint8_t* high,
                            const std::uint8_t* low) {
  const bool sas = ControllerSupportsSas(device);
  SenseControllerCommand<SenseBusParametersTrait> command(static_cast<std::uint32_t>(*high) * 256u + *low);
  if (!command.Execute(&device)) {
    DumpCommandStatus(command, kStructure, parent);
    return;
  }
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kStructure);
  RecordNode structure = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
  parent->AddChild(structure);
  const std::uint8_t* bytes = command.GetBytes();
  const StructureBytes fields(bytes, command.GetBufferSize());
  DumpStructureMembers(kStructure, bytes, structure);
  AnnotateConnectionFlags(fields, structure, sas);
  AppendDeviceLinks(fields, structure, "wSEPDeviceNumbers", bytes[kSepCount], kSepDeviceNumbers);
  AppendDeviceLinks(fields, structure, "wExpanderDeviceNumbers", bytes[kExpanderCount], kExpanderDeviceNumbers);
  AnnotateMoreConnectionFlags(bytes, structure);
  AppendSepTypes(bytes, structure);
  MarkCriticalWhenSet(bytes, structure, "bIOModuleFailureMap", kIOModuleFailureMap);
  MarkCriticalWhenSet(bytes, structure, "bRedundantPathFailureMap", kRedundantPathFailureMap);
  AppendZonedBays(bytes, structure);
  // The maximum number of physical devices (BMICDevice::GetMaximumPhysicalDevices).
  DumpBusParametersExtensions(bytes, command.GetBufferSize(), structure, device.GetMaxPhysicalDrivesSupported());
}

}  // namespace Operations
