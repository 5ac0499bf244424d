#include "operations/diagnostic/drive_visits.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/information_sense_commands.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/logical_drive_records.h"
#include "operations/diagnostic/logical_drive_status_records.h"
#include "operations/diagnostic/mode_sense_dump.h"
#include "operations/diagnostic/physical_drive_status_dump.h"
#include "operations/diagnostic/ssd_wear_gauge.h"
#include "operations/diagnostic/vpd_page_dumps.h"
#include "operations/framework/device_lookup.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

constexpr std::uint8_t kCheckCondition = 2;
constexpr std::uint8_t kSenseKeyIllegalRequest = 5;
constexpr std::uint8_t kAscCachedCopy = 0x3A;

// Sends command; on success its walked record (returned), else its
// command-status record (and an empty handle).
template <typename Command>
RecordNode SenseStructure(Command& command, BMICDevice& transport, const char* name, const RecordNode& root) {
  if (!command.Execute(&transport)) {
    DumpCommandStatus(command, name, root);
    return RecordNode();
  }
  RecordNode record = AppendEmptyStructureRecord(root, name);
  DumpStructureMembers(name, command.GetBytes(), record);
  return record;
}

// The first array controller at or below the drive's controller; null
// when there is none or what is found is no array controller.
Schema::ArrayController* OwningArrayController(Core::Device& drive, Common::shared_ptr<Core::Device>& holder) {
  const Common::shared_ptr<Core::Device> self = drive.GetSelf();
  const Common::shared_ptr<Core::Device> parent = self ? FindParentController(self) : self;
  if (!parent) return nullptr;
  Core::DeviceFinder finder(parent);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  holder = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return holder ? dynamic_cast<Schema::ArrayController*>(holder.get()) : nullptr;
}

bool MirrorConditionHolds(Schema::LogicalDrive& drive) {
  Common::shared_ptr<Core::Device> holder;
  const Schema::ArrayController* controller = OwningArrayController(drive, holder);
  if (controller == nullptr || !controller->IsJoinSplitSupported()) return false;
  if (!drive.HasAttribute(LD::ATTR_NAME_RAID)) return false;
  for (const char* level : {LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10, LD::ATTR_VALUE_RAID_1VOZ,
                            LD::ATTR_VALUE_RAID_10VOZ, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60})
    if (drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, level)) return true;
  return false;
}

// One statistics set: the live record, or the command-status record, then
// for the cached answer the cached record.
void DumpStatistics(BMICDevice& transport, std::uint16_t number, std::uint8_t selector, const char* live,
                    const char* cached, const RecordNode& root) {
  static const char kName[] = "SENSE_MNP_STATISTICS";
  SenseMNPStatistics command(number, selector, SenseMNPStatistics::kReadStatistics);
  if (command.Execute(&transport)) {
    DumpStructureMembers(kName, command.GetBytes(), AppendEmptyStructureRecord(root, kName, live));
    return;
  }
  DumpCommandStatus(command, kName, root, live);
  if (IsCachedAnswer(command)) DumpStructureMembers(kName, command.GetBytes(), AppendEmptyStructureRecord(root, kName, cached));
}

void DumpErrorLog(BMICDevice& transport, std::uint16_t number, const RecordNode& root) {
  static const char kName[] = "SERIAL_SCSI_PHYSICAL_DRIVE_ERROR_LOG";
  SenseSerialSCSIErrorLog command(number);
  if (command.Execute(&transport)) {
    DumpStructureMembers(kName, command.GetBytes(), AppendEmptyStructureRecord(root, kName));
  } else if (IsCachedAnswer(command)) {
    DumpStructureMembers(kName, command.GetBytes(),
                         AppendEmptyStructureRecord(root, kName, Composite::ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED));
  } else {
    DumpCommandStatus(command, kName, root);
  }
}

}  // namespace

bool IsCachedAnswer(const SCSIStatus& status) {
  return status.GetSCSIStatus() == kCheckCondition &&
         status.GetSenseKey() == kSenseKeyIllegalRequest && status.GetASC() == kAscCachedCopy && status.GetASCQ() == 0;
}

void DumpLogicalDriveDiagnostics(Schema::LogicalDrive& drive, const RecordNode& root) {
  BMICDevice& transport = drive;
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);

  SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(number);
  if (const RecordNode record = SenseStructure(identify, transport, "IDENTIFY_LOGICAL_DRIVE", root))
    AnnotateLogicalDriveIdentify(record, identify.GetBytes());

  const std::uint32_t maxPhysicalDrives = transport.GetMaxPhysicalDrivesSupported();
  MemberDriveMap members{};
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
  const RecordNode configRecord = SenseStructure(config, transport, "LOGICAL_DRIVE_CONFIG", root);
  if (configRecord) {
    AnnotateLogicalDriveConfig(configRecord, config.GetBytes(), config.GetBufferSize(), maxPhysicalDrives,
                               members);
    AnnotateLogicalDriveCache(configRecord, config.GetBytes());
  }

  SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
  if (const RecordNode record = SenseStructure(status, transport, "LOGICAL_DRIVE_STATUS", root))
    AnnotateLogicalDriveStatus(record, status.GetBytes(), status.GetBufferSize(), maxPhysicalDrives, members);

  if (MirrorConditionHolds(drive)) {
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> mirror(number);
    if (const RecordNode record = SenseStructure(mirror, transport, "MIRROR_DRIVE_PAIR_INFO", root))
      AnnotateMirrorDrivePairs(record, mirror.GetBytes(), mirror.GetBufferSize(), maxPhysicalDrives,
                               drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1) ||
                                   drive.HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10),
                               members);
  }

  SCSIDevice& scsi = drive;
  DumpVpdPage80(scsi, root);
  DumpVpdPage83(scsi, root);
}

void DumpPhysicalDriveDiagnostics(Schema::PhysicalDrive& drive, const RecordNode& root) {
  BMICDevice& transport = drive;
  const Common::shared_ptr<Core::Device> parent = drive.GetParent();
  const Common::shared_ptr<Core::Device> controller = parent ? FindParentController(parent) : parent;
  const bool zamfir = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY,
                                                                  AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR);
  const std::uint16_t number = drive.GetDriveNumber();

  DumpPhysicalDriveStatus(transport, root, &number);
  if (drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SAS_SSD) ||
      drive.HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD))
    DumpSsdWearGauge(drive, root);
  DumpStatistics(transport, number, SenseMNPStatistics::kSinceFactory,
                 Composite::ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY,
                 Composite::ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED, root);
  DumpStatistics(transport, number, SenseMNPStatistics::kSinceReset, Composite::ATTR_VALUE_VARIATION_MNP_SINCE_RESET,
                 Composite::ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED, root);
  DumpErrorLog(transport, number, root);
  if (zamfir) return;
  SCSIDevice& scsi = drive;
  DumpModeSense10(scsi, root);
  DumpVpdPage80(scsi, root);
  DumpVpdPage83(scsi, root);
}

}  // namespace Operations
