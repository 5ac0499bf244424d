#include "cli/dispatch/modify_reshape.h"

#include <cstdint>
#include <string>

#include "cli/dispatch/free_text_query.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/label_warnings.h"
#include "cli/words/prompts.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "operations/framework/change_record.h"
#include "operations/framework/device_lookup.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;

const char* const kLogicalDriveType = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char kLogicalDriveMessage[] = "The specified target must be a logicaldrive.";
const char* const kArrayType = A::ATTR_VALUE_TYPE_ARRAY;
const char kArrayMessage[] = "The specified target must be an array.";

const char* const kMigrate = CLD::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE;
const char* const kExtend = CLD::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE;
const char* const kSetName = CLD::OPERATION_WRITE_SET_LOGICAL_DRIVE_NAME;
const char* const kReorder = CLD::OPERATION_WRITE_REORDER_LOGICAL_DRIVE;
const char* const kReenable = CLD::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE;
const char* const kRemoveGaps = CA::OPERATION_WRITE_REMOVE_ARRAY_GAPS;

const char* const kStatus = LD::ATTR_NAME_STATUS;
const char* const kStatusOk = LD::ATTR_VALUE_STATUS_OK;
const char* const kRaid = LD::ATTR_NAME_RAID;
const char* const kRaid0 = LD::ATTR_VALUE_RAID_0;
const char* const kRaid50 = LD::ATTR_VALUE_RAID_50;
const char* const kRaid60 = LD::ATTR_VALUE_RAID_60;
const char* const kStripeSize = LD::ATTR_NAME_STRIPE_SIZE;
const char* const kParityGroups = LD::ATTR_NAME_PARITY_GROUP_COUNT;

const char kStateError[] =
    "The logical drive is in a state which prevents this operation from completing. Use the \"show\" command for more "
    "information.";
const char kFullStripeError[] =
    "The logical drive full stripe size exceeds the transformation capabilities of this controller. Migration is not "
    "be available for this logical drive or its parent array.";
const char kSpareQuestion[] =
    "Please note any spare(s) assigned to this array will become unassigned drive(s) after the logical drive "
    "migration has completed. Continue? (y/n)";
const char kExtendQuestion[] =
    "Extension may not be supported on certain operating systems. Performing extension on these operating systems "
    "can cause data to become inaccessible. See QMVLK documentation for details. Continue? (y/n) ";
const char kReenableQuestion[] =
    "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) ";
const char kConsolidateQuestion[] =
    "This operation will relocate some or all of the existing logical drives in the array. The consolidation "
    "operation may take a long time depending on the size and number of logical drives that need to be "
    "relocated.\n\n\tWhile the consolidation is in progress, the logical drives in the array are fully accessible.  "
    "However, both read and write caching will be disabled on all drives in the controller until the process is "
    "finished.\n\nContiue(y/n)?";

DeviceHandle FirstSelected(const StorageUTILS& utils) {
  return utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
}

void Error(StorageUTILS& utils, const std::string& message) { CError::PrintError(utils.m_printer, message, "", 1); }

// The current data stripe of a logical drive: its strip times its data
// drives as its RAID level counts them (the total ComputeRaidCapacity
// sets, not its kilobyte text: RAID 5 of strip 256 on five data drives is
// 1024). False for RAID 50 or 60 whose group count reads 0: the count
// divides by the groups, and no groups would divide by zero.
bool CurrentDataStripe(const DeviceHandle& logicalDrive, std::uint64_t& stripe) {
  const std::string raid = logicalDrive->GetValueFor(kRaid);
  const bool grouped = raid == kRaid50 || raid == kRaid60;
  const std::uint32_t groups = grouped ? Common::StringToNumber<std::uint32_t>(logicalDrive->GetValueFor(kParityGroups)) : 0;
  if (grouped && groups == 0) return false;
  const std::uint64_t strip = Common::StringToNumber<std::uint64_t>(logicalDrive->GetValueFor(kStripeSize));
  const std::uint32_t n = static_cast<std::uint32_t>(CountArrayDataDrives(GetArrayOfDevice(logicalDrive)));
  stripe = strip * n;
  ComputeRaidCapacity(raid, stripe, strip, n, groups);
  return true;
}

// The spare count of a migration: when the array has spares, the
// controller has predictive spare rebuild disabled and a drive that is not
// RAID 0 is to become RAID 0 ("raid=0" as typed), the array's logical
// drives that are not RAID 0 (the drive itself is one of them); else 0.
std::size_t SpareCount(const DeviceHandle& logicalDrive, const std::string& raid) {
  const DeviceHandle array = logicalDrive->GetParent();
  const DeviceHandle controller = GetControllerOfDevice(logicalDrive);
  const bool warns = array && array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE) && controller &&
                     controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                   AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED);
  if (!warns || raid != "0" || logicalDrive->HasAttributeAndIs(kRaid, kRaid0)) return 0;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, kLogicalDriveType));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  std::size_t count = 0;
  for (const DeviceHandle& drive : found)
    if (!drive->HasAttributeAndIs(kRaid, kRaid0)) ++count;
  return count;
}

void SetLogicalDriveName(StorageUTILS& utils, const DeviceHandle& device, const std::string& label) {
  if (!device || !device->HasOperation(kSetName)) {
    CError::PrintOperationNotSupported(utils.m_printer, device, kSetName);
    return;
  }
  const OperationHandle operation = device->GetOperation(kSetName);
  if (!operation || utils.m_errorFlag) return;
  if (!label.empty()) {
    Core::CapabilityFinder finder(operation->pCapabilitiesImpl(device));
    finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, LD::ATTR_NAME_LOGICAL_DRIVE_NAME));
    const Common::shared_ptr<Core::Capability> name = finder.FindFirst();
    PrintLabelWarnings(utils.m_printer, label,
                       name ? Common::StringToNumber<std::uint64_t>(name->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE))
                            : UINT64_MAX);
  }
  SetExplicitArgument(operation, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, label);
  utils.PerformAndReport(device, operation);
}

void ReenableLogicalDrive(StorageUTILS& utils, const DeviceHandle& device) {
  if (!CMFacade(utils.m_printer).IsDeviceOfType(device, kLogicalDriveType)) {
    Error(utils, kLogicalDriveMessage);
    return;
  }
  if (!device->HasOperation(kReenable)) {
    CError::PrintOperationNotSupported(utils.m_printer, device, kReenable);
    return;
  }
  const OperationHandle operation = device->GetOperation(kReenable);
  if (operation && !utils.m_errorFlag) utils.PerformAndReport(device, operation);
}

}  // namespace

void ModifyMigration(StorageUTILS& utils, bool forced) {
  const std::string raid = TakeParameterValue(utils.m_parameters, "raid", "current");
  const std::string groups = TakeParameterValue(utils.m_parameters, "numberparitygroups", "default");
  std::string strip = TakeParameterValue(utils.m_parameters, "stripesize", "");
  if (strip.empty()) strip = TakeParameterValue(utils.m_parameters, "stripsize", "default");
  else utils.m_printer.Print("Warning: stripesize is deprecated. Use stripsize instead.\n");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kLogicalDriveType, kLogicalDriveMessage);
  if (failed) return;
  const DeviceHandle drive = FirstSelected(utils);
  // The array's last logical drive that is not RAID 0 becoming RAID 0
  // leaves its spares unassigned.
  if (SpareCount(drive, raid) == 1 && !ConfirmUnlessForced(failed, forced, kSpareQuestion)) return;
  // A drive that is not OK is refused with code 1, also after the spare
  // question: ended in silence, the command would exit 0 with nothing
  // migrated.
  if (!drive->HasAttributeAndIs(kStatus, kStatusOk)) {
    Error(utils, kStateError);
    return;
  }
  if (drive->HasAttribute(kStripeSize) && drive->HasAttribute(kRaid)) {
    // A RAID 50 or 60 drive whose group count reads 0 is told as the
    // drive's state: its data stripe would divide by zero groups (a
    // crash). A data stripe of 0 passes: it exceeds no limit.
    std::uint64_t stripe = 0;
    if (!CurrentDataStripe(drive, stripe)) {
      Error(utils, kStateError);
      return;
    }
    const DeviceHandle controller = GetControllerOfDevice(drive);
    const auto exceeds = [&](const char* limit) {
      return controller->HasAttribute(limit) &&
             2 * stripe > Common::StringToNumber<std::uint64_t>(controller->GetValueFor(limit));
    };
    if (controller && controller->HasAttribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) &&
        (exceeds(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE) || exceeds(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE))) {
      Error(utils, kFullStripeError);
      return;
    }
  }
  // Only RAID 50 and 60 have parity groups: a level without them offers no
  // group count, so an untyped one is not handed on (its "default" would
  // have nothing to resolve to, and "ld 1 modify raid=5" would be refused
  // as an invalid "default").
  const std::string level = raid == "current" ? drive->GetValueFor(kRaid) : CMFacade::TranslateParameterValue(kRaid, raid);
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(kRaid, raid));
  if (groups != "default" || raid == "?" || level == kRaid50 || level == kRaid60)
    parameters.push_back(Common::pair<std::string, std::string>(kParityGroups, groups));
  parameters.push_back(Common::pair<std::string, std::string>(kStripeSize, strip));
  utils.PerformOperation(kMigrate, parameters);
}

void ModifyExtension(StorageUTILS& utils, bool forced) {
  const std::string size = TakeParameterValue(utils.m_parameters, "size", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kLogicalDriveType, kLogicalDriveMessage);
  if (failed) return;
  const DeviceHandle drive = FirstSelected(utils);
  if (!drive->HasAttributeAndIs(kStatus, kStatusOk)) {
    // A drive that is not OK is never extended, whether or not it still
    // offers the operation: the command says why and fails.
    if (!drive->HasOperation(kExtend)) CError::PrintOperationNotSupported(utils.m_printer, drive, kExtend);
    else Error(utils, kStateError);
    return;
  }
  if (size != "?" && !ConfirmUnlessForced(failed, forced, kExtendQuestion)) return;
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(LD::ATTR_NAME_USEABLE_BLOCKS, size));
  utils.PerformOperation(kExtend, parameters);
}

// "logicaldrivelabel" with no value never reaches here: the command's
// parser, which owns how words are read, refuses a parameter word without a
// value with a syntax error.
void ModifyLogicalDriveLabel(StorageUTILS& utils) {
  const std::string label = TakeParameterValue(utils.m_parameters, "logicaldrivelabel", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kLogicalDriveType, kLogicalDriveMessage);
  if (failed) return;
  // "?" answers with the label's form and changes nothing. Taken as the
  // label, "ctrl slot=0 ld 1 modify logicaldrivelabel=?" typed to ask for
  // the form would overwrite the label the drive holds, which is lost.
  if (label == "?") {
    std::string syntax = "logicaldrivelabel=<STRING>";
    const DeviceHandle first = FirstSelected(utils);
    const OperationHandle operation = first && first->HasOperation(kSetName) ? first->GetOperation(kSetName) : OperationHandle();
    if (operation) {
      Core::CapabilityFinder finder(operation->pCapabilitiesImpl(first));
      finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, LD::ATTR_NAME_LOGICAL_DRIVE_NAME));
      const Common::shared_ptr<Core::Capability> name = finder.FindFirst();
      if (name && name->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE))
        syntax += " (at most " + name->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE) + " bytes)";
    }
    AnswerFreeTextQuery(utils.m_printer, syntax, {});
    return;
  }
  for (const auto& selected : utils.m_selectedDevices) SetLogicalDriveName(utils, selected.first, label);
}

void ModifyLogicalDriveNumber(StorageUTILS& utils) {
  const DeviceHandle first = FirstSelected(utils);
  const DeviceHandle controller = first ? GetControllerOfDevice(first) : first;
  const std::string text = TakeParameterValue(utils.m_parameters, "number", "");
  const std::string limitText = controller && controller->HasAttribute(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES)
                                    ? controller->GetValueFor(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES)
                                    : "32";
  if (!utils.m_parameters.empty()) {
    Error(utils, "Syntax error at \"" + utils.m_parameters.front().first + "\"");
    return;
  }
  // "?" is no number: it is refused with the range, as any word is.
  // The leading number counts ("+1", " 1" and "1abc" are 1). One too
  // large for 32 bits is refused, not wrapped: "4294967297" would be 1.
  std::int32_t number = 0;
  const std::int32_t limit = Common::StringToNumber(limitText);
  if (!Common::TryStringToNumber(text, number) || number < 1 || number > limit) {
    Error(utils, "Value must be between 1 and " + limitText);
    return;
  }
  if (utils.TargetDeviceCount() != 1) {
    Error(utils, "Must specify only one device for this operation.");
    return;
  }
  // No kind check: a device that is no logical drive does not offer the
  // reorder, and is told so with its reason.
  if (!first->HasOperation(kReorder)) {
    CError::PrintOperationNotSupported(utils.m_printer, first, kReorder);
    return;
  }
  const OperationHandle operation = first->GetOperation(kReorder);
  if (!operation) return;
  SetExplicitArgument(operation, LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(number - 1));
  // The drive that holds the number now takes the other's: both change
  // with the one write, and a signal once the controller took it tells
  // each by the name it has now (the same command again would swap them
  // back).
  const DeviceHandle* holder = nullptr;
  const Operations::DeviceList drives = Operations::FindLogicalDrives(controller);
  for (const DeviceHandle& other : drives)
    if (other != first && other->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER) == std::to_string(number - 1)) holder = &other;
  const std::string renamed = Operations::ChangeRecord::kHowRenamedTo;
  Operations::OwnWrite renumber(first->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID),
                                holder != nullptr ? renamed + GetDeviceTypeText(*holder, 0) : std::string());
  if (holder != nullptr) {
    const DeviceHandle& other = *holder;
    renumber.Also(other->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), renamed + GetDeviceTypeText(first, 0));
    // Arrays are lettered by the numbers of their logical drives: the
    // arrays of two drives of two arrays change places too (told by their
    // letters now once the controller was read again).
    const DeviceHandle arrays[] = {GetArrayOfDevice(first), GetArrayOfDevice(other)};
    if (arrays[0] && arrays[1] && arrays[0] != arrays[1])
      for (const DeviceHandle& array : arrays) renumber.Also(array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  }
  utils.PerformAndReport(first, operation);
}

void ModifyReenable(StorageUTILS& utils, bool forced) {
  bool failed = false;
  if (!ConfirmUnlessForced(failed, forced, kReenableQuestion)) return;
  for (const auto& selected : utils.m_selectedDevices) ReenableLogicalDrive(utils, selected.first);
}

void ModifyConsolidateSpace(StorageUTILS& utils, bool forced) {
  TakeFlagParameter(utils.m_parameters, "consolidatespace");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kArrayType, kArrayMessage);
  if (failed) return;
  if (!ConfirmUnlessForced(failed, forced, kConsolidateQuestion)) return;
  utils.PerformOperation(kRemoveGaps, CMFacade::ParameterList());
}
