#include "operations/diagnostic/read_configuration_data.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"
#include "operations/framework/ris_reader.h"

namespace Operations {

namespace {

namespace Diag = Interface::DiagnosticMod;
namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;

// The area's signatures: one at byte 8, two variants at byte 1.
constexpr char kRisSignature[] = "QMRA_RIS";
constexpr char kPilnexSignature[] = "PILNEX";
constexpr char kTraskelSignature[] = "TRASKEL";
// A content shorter than this carries no signature member.
constexpr std::size_t kMinSignedContent = 21;

class ReadConfigurationDataFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!device) return result;
    const char* notApplicable = Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    if (device->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                  AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR) ||
        !device->HasAttribute(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT)) {
      result.SetUnavailableReason(notApplicable);
      return result;
    }
    if (Common::StringToNumber<unsigned short>(device->GetValueFor(AC::ATTR_NAME_PHYSICAL_DRIVE_COUNT)) == 0)
      result.SetUnavailableReason(Diag::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_PHYSICAL_DRIVE_COUNT_ZERO);
    return result;
  }
};

// What the drives gave: the groups by content (the empty content first,
// drive numbers in reading order) and the creation IDs by drive number.
struct DriveContents {
  std::map<std::string, std::vector<std::uint16_t>> groups;
  std::map<std::uint16_t, std::string> creationIds;
};

// The signature of a content, decided on its first 20 bytes; "" for none.
std::string SignatureOf(const std::string& content) {
  if (content.size() < kMinSignedContent) return std::string();
  if (content.compare(8, 8, kRisSignature) == 0) return kRisSignature;
  if (content.compare(1, 6, kPilnexSignature) == 0) return kPilnexSignature;
  if (content.compare(1, 7, kTraskelSignature) == 0) return kTraskelSignature;
  return std::string();
}

// The area's first piece holds at least one of the signature characters;
// an area without them is read no further.
bool HoldsSignatureCharacter(const std::uint8_t* piece, std::size_t length) {
  return length > 8 &&
         (piece[8] == kRisSignature[0] || piece[1] == kPilnexSignature[0] || piece[1] == kTraskelSignature[0]);
}

void ReadDrive(Schema::ArrayController& controller, std::uint16_t number, DriveContents& contents) {
  Core::DeviceFinder finder(controller.GetSelf());
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, std::to_string(number)));
  const Common::shared_ptr<Core::Device> drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  auto* physical = dynamic_cast<Schema::PhysicalDrive*>(drive.get());
  if (physical == nullptr) {
    contents.groups[std::string()].push_back(number);
    return;
  }
  // The reader reads no area larger than it can hold: such a drive counts
  // as one without readable data, like one that does not identify.
  RISReader ris(physical, false, &HoldsSignatureCharacter);
  if (!ris.IsIdentified() || ris.GetRISSize() == 0 || ris.GetRISSize() > RISReader::kMaxRISBlocks) {
    contents.groups[std::string()].push_back(number);
    return;
  }
  // A failed read, or a first piece without a signature character, drops
  // the drive.
  if (!ris.IsReadComplete()) return;
  std::string content(ris.GetData().begin(), ris.GetData().end());
  content[0] = '\0';
  content[content.size() - 1] = '\0';
  content[content.size() - 2] = '\0';
  // An area that ends before the creation ID has none.
  if (content.size() >= ReadConfigurationData::kCreationIdOffset + ReadConfigurationData::kCreationIdLength)
    contents.creationIds[number] =
        content.substr(ReadConfigurationData::kCreationIdOffset, ReadConfigurationData::kCreationIdLength);
  contents.groups[content].push_back(number);
}

RecordNode Member(const char* type, std::uint32_t size, const std::string& name, const std::string& value) {
  RecordMap map;
  map[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue(type);
  map[Composite::ATTR_NAME_SIZE] = UInt32Value(size);
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  return NewRecordNode(Composite::ATTR_NAME_MEMBER, map);
}

RecordNode Structure(const char* name) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue(name);
  return NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
}

RecordNode BuildTree(const DriveContents& contents) {
  RecordNode root = NewRecordNode(Diag::ArrayController::ATTR_NAME_DIAGNOSTIC_DATA, RecordMap());
  RecordNode created = Structure("CREATED_BY_DATA");
  for (const auto& [number, id] : contents.creationIds)
    created->AddChild(Member("char []", static_cast<std::uint32_t>(id.size()),
                             "DeviceNumber " + std::to_string(number) + " controller creation ID", id));
  root->AddChild(created);
  for (const auto& [content, numbers] : contents.groups) {
    RecordNode group = Structure("CONFIGURATION_DATA");
    std::vector<std::uint8_t> words;
    for (std::uint16_t number : numbers) {
      words.push_back(static_cast<std::uint8_t>(number & 0xFF));
      words.push_back(static_cast<std::uint8_t>(number >> 8));
    }
    const auto wordBytes = static_cast<std::uint32_t>(words.size());
    RecordNode devices = Member("WORD []", wordBytes, "wDeviceNumber", FormatWords(words.data(), wordBytes));
    for (std::uint16_t number : numbers) {
      RecordMap index;
      index[Composite::ATTR_NAME_VALUE] = UInt16Value(number);
      index[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(number));
      devices->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, index));
    }
    group->AddChild(devices);
    const std::string signature = SignatureOf(content);
    if (!signature.empty())
      group->AddChild(Member("char []", static_cast<std::uint32_t>(signature.size()), "sRISSignature", signature));
    const auto contentBytes = static_cast<std::uint32_t>(content.size());
    group->AddChild(Member("BYTE []", contentBytes, "bBuffer", FormatBytes(content.data(), contentBytes)));
    root->AddChild(group);
  }
  return root;
}

}  // namespace

std::string ReadConfigurationData::nameImpl() const { return Diag::ArrayController::OPERATION_READ_CONFIGURATION_DATA; }

Common::shared_ptr<Core::Filter> ReadConfigurationData::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadConfigurationDataFilter());
}

Core::OperationReturn ReadConfigurationData::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SenseControllerCommand<IdentifyControllerTrait> identify;
  if (!ExecuteAndRecordCommand(identify, controller, result)) return result;

  BMICDevice& transport = controller;
  DriveMap present;
  DrivePresentMapView::Read(identify.GetBytes(), identify.GetBufferSize(), transport.GetMaxPhysicalDrivesSupported(),
                            present);
  DriveContents contents;
  const std::uint32_t capacity = present.GetCapacity();
  for (std::uint32_t d = 0; d < capacity && d <= 0xFFFF; ++d)
    if (present.IsSet(d)) ReadDrive(controller, static_cast<std::uint16_t>(d), contents);

  PublishAttribute(result, Core::Attribute(Diag::ArrayController::ATTR_NAME_DIAGNOSTIC_DATA,
                                           ShareRecordNode(BuildTree(contents))));
  return result;
}

}  // namespace Operations
