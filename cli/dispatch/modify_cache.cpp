// The cache keywords of "modify" (see modify_cache.h) and the two
// per-device routines behind them: the array accelerator of one logical
// drive and the no-battery write cache of one controller.
//
// The array-accelerator operation runs on the controller and carries the
// logical drives as device arguments: action 1 puts a drive into the set
// whose accelerator is on, action 4 takes it out; the other drives keep
// their setting. The no-battery change sends back the drives whose
// accelerator is on, so that it changes nothing else.

#include "cli/dispatch/modify_cache.h"

#include <cstdint>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "operations/framework/change_record.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CA = Interface::ConfigMod::Array;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace FUOR = Interface::FlashMod::UnavailableOperationReason;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace LD = Interface::StorageMod::LogicalDrive;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

const char* const kType = Dev::ATTR_NAME_TYPE;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
// Each target type is paired with the message that goes with it: the keyword routines hand both to
// RequireTargetType, so a type and its text have to be changed together.
const char* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char kControllerMessage[] = "The specified target must be a controller.";
const char* const kLogicalDriveType = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char kLogicalDriveMessage[] = "The specified target must be a logicaldrive.";
const char* const kArrayType = A::ATTR_VALUE_TYPE_ARRAY;
const char kArrayMessage[] = "The specified target must be an array.";

const char* const kControllerParameters = Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
const char* const kArrayAccelerator = Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR;
const char* const kSsdCachingParameters = Config::OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS;
const char* const kAcceleration = CA::OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION;
// Never performed here: ModifyArrayAccelerator only tests that the logical drive has it, as one of
// the conditions for changing the accelerator.
const char* const kReadLogicalDriveInfo = LD::OPERATION_READ_LOGICAL_DRIVE_INFO;

const char* const kAccelerator = LD::ATTR_NAME_ARRAY_ACCELERATOR;
const char* const kAcceleratorEnabled = LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED;
const char* const kAcceleratorDisabled = LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED;
const char* const kCachingAssociation = LD::ATTR_NAME_CACHING_ASSOCIATION;
const char* const kCacheLun = LD::ATTR_NAME_CACHE_LUN;
// The two sides of an SSD caching pair: the volume that does the caching and the volume it caches
// for. Both sides are tied together by an equal cache LUN, which is how ModifySsdCachingKeyword
// finds the cache volume of a drive.
const char* const kCacheVolume = LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN;
const char* const kCachedVolume = LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN;
// A drive counts as unpaired when it has this value, and also when it has no caching association
// attribute at all.
const char* const kNoAssociation = LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE;
const char* const kNoBatteryWriteCache = LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE;
const char* const kCacheStatus = AC::ATTR_NAME_CACHE_STATUS;
const char* const kAdapterType = HBA::ATTR_NAME_ADAPTER_TYPE;
const char* const kHbaAdapter = AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA;
const char* const kControllerMode = AC::ATTR_NAME_CONTROLLER_MODE;
const char* const kCacheBoardPresent = AC::ATTR_NAME_CACHE_BOARD_PRESENT;
const char* const kCacheDisabled = AC::ATTR_NAME_CACHE_DISABLED;

// The logical drives of controller, depth first.
Core::DeviceFinder::DeviceList LogicalDrivesOf(const DeviceHandle& controller) {
  Core::DeviceFinder::DeviceList drives;
  // A null controller gives an empty list, so callers can loop over the result without testing the
  // controller first.
  if (!controller) return drives;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(kType, kLogicalDriveType));
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return drives;
}

// The class of the operation's tree for attributeName, anywhere in it.
CapabilityHandle FindClass(const DeviceHandle& device, const OperationHandle& operation,
                           const std::string& attributeName) {
  // The operation is dereferenced untested, so callers check it beforehand. The result is a null
  // handle when the operation has no capability tree for this device.
  const CapabilityHandle root = operation->pCapabilities(device);
  if (!root) return CapabilityHandle();
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  return finder.FindFirst();
}

// Sends the controller's accelerator operation for the one logical drive
// id: on (action 1) or off (action 4); the other drives keep theirs.
Core::OperationReturn SendAccelerator(const DeviceHandle& controller, const OperationHandle& operation,
                                      const std::string& id, bool on) {
  // Arguments stay on the operation object between runs. An id left over from an earlier drive
  // would be sent along with this one and change that drive too.
  operation->ClearArguments();
  SetActionArgument(*operation,
                    on ? Core::DeviceOperation::ACTION_RELATIVE_DEFAULT : Core::DeviceOperation::ACTION_RELATIVE_OTHER,
                    kUniqueId, id);
  const Core::OperationReturn result = controller->Perform(operation);
  // The outcome is already held in result, so the operation can be emptied for its next user
  // whether the send succeeded or failed.
  operation->ClearArguments();
  return result;
}

// Text for "?" and for an unknown value. The flag says whether the controller's operation offers
// the drive in question; a drive it does not offer has no choices to list.
std::string AcceleratorListing(bool offered) {
  return offered ? "\nAvailable options are:\n   enable (default value)\n   disable\n"
                 : "\nThere are no options currently available.\n";
}

}  // namespace

// The keyword is taken out of the parameters first, so that the leftover check sees only words
// nobody asked for. All refusals come before the question: a user is not asked to confirm a
// command that could not run anyway.
void ModifyDriveWriteCacheKeyword(StorageUTILS& utils, bool forced) {
  const std::string value = TakeParameterValue(utils.m_parameters, "drivewritecache", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  if (failed) return;
  // Only turning the cache on carries the risk, so "disable" goes ahead without a question.
  if (value == "enable")
    ConfirmUnlessForced(
        failed, forced,
        "Without the proper safety precautions, use of write cache on physical drives could cause data loss in the "
        "event of power failure.  To ensure data is properly protected, use redundant power supplies and "
        "Uninterruptible Power Supplies. Also, if you have multiple storage enclosures, all data should be mirrored "
        "across them. Use of this feature is not recommended unless these precautions are followed. Continue? (y/n) ");
  if (failed) return;
  CMFacade::ParameterList parameters;
  // The value is passed on as typed. This routine does not judge it, so "?" and unknown words are
  // left to PerformOperation.
  parameters.push_back(Common::pair<std::string, std::string>(AC::ATTR_NAME_DRIVE_WRITE_CACHE, value));
  utils.PerformOperation(kControllerParameters, parameters);
}

// Checks the command as a whole, asks once if the change would leave the cache without a user,
// then hands the drives one by one to ModifyArrayAccelerator and keeps account of which were
// changed.
void ModifyArrayAcceleratorKeyword(StorageUTILS& utils, bool forced) {
  std::string value = TakeParameterValue(utils.m_parameters, "arrayaccelerator", "");
  // "caching" is a synonym that is looked at only when "arrayaccelerator" gave no value. With
  // "arrayaccelerator=enable caching=disable" the value is "enable", and "caching" stays among the
  // parameters for the leftover check.
  if (value.empty()) value = TakeParameterValue(utils.m_parameters, "caching", "");
  bool failed = false;
  utils.RequireTargetType(failed, kLogicalDriveType, kLogicalDriveMessage);
  utils.CheckUnusedParameters(failed);
  if (failed) return;

  // Turning the accelerator off on every logical drive that has it on
  // leaves the cache nothing to write for: the ratio goes to all read.
  const DeviceHandle controller = GetControllerOfDevice(utils.m_selectedDevices.front().first);
  // Counts the drives with the accelerator on under the first selected drive's controller, which
  // stands for the whole selection. Cache volumes are left out here, unlike in the later count,
  // because this number is compared with the drives the user selected.
  std::size_t enabled = 0;
  for (const DeviceHandle& drive : LogicalDrivesOf(controller))
    if (!drive->HasAttributeAndIs(kCachingAssociation, kCacheVolume) &&
        drive->HasAttributeAndIs(kAccelerator, kAcceleratorEnabled))
      ++enabled;
  // With three drives enabled and all three selected for "disable" the question is asked; with two
  // of the three selected it is not, since one drive still uses the cache. A controller that
  // counts cache logical drives is not asked about either.
  if (enabled == utils.m_selectedDevices.size() && value == "disable" && controller &&
      Common::StringToNumber<long long>(controller->GetValueFor(AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT)) == 0)
    ConfirmUnlessForced(failed, forced,
                              "If no logical drives are enabled for caching, the cache ratio will be set to 100% "
                              "Read/0% Write. Continue? (y/n)");
  // Last exit before the first change: a declined question leaves every drive as it was.
  if (failed) return;
  // Each drive is changed as it would be alone and read again; an error on
  // one does not stop the others. When some were refused, the end says
  // which drives were changed and which were not: the refusal's own error
  // names no drive, so "ld all modify arrayaccelerator=disable" with one
  // drive refused would hide the half-done change.
  std::vector<std::string> changedIds;
  // Both lists hold unique ids, which allNames turns into readable names for the closing message.
  std::vector<std::string> unchangedIds;
  const ChangeNames allNames(utils.m_selectedDevices.front().first);
  // The drives changed so far, for an interruption: each change is
  // recorded as soon as the controller took it, before the drive is read
  // again.
  Operations::ChangeRecord done;
  // The drives of the controller with caching on, the cache logical drives
  // too: the one turned off last takes the controller's cache off with it.
  std::size_t on = 0;
  for (const DeviceHandle& drive : LogicalDrivesOf(controller))
    if (drive->HasAttributeAndIs(kAccelerator, kAcceleratorEnabled)) ++on;
  for (const auto& selected : utils.m_selectedDevices) {
    const DeviceHandle& drive = selected.first;
    // Has to be read before the change, as the drive's attributes may show the new state
    // afterwards and the count of enabled drives would no longer go down.
    const bool wasOn = drive->HasAttributeAndIs(kAccelerator, kAcceleratorEnabled);
    // False covers more than a refusal: listing the options for "?" and ignoring "enable" on an
    // accelerated array also count as unchanged.
    const bool changed = StorageCLI::ModifyArrayAccelerator(utils, drive, value);
    if (changed) done.ChangedSetting(drive->GetValueFor(kUniqueId), Operations::ChangeRecord::kWhatCaching);
    // The order of the tests matters: the count goes down only for a drive that was on and was
    // really turned off, and the test for more than zero keeps the unsigned number from wrapping.
    // With two drives on and both turned off, it goes from 2 to 1 and then to 0, and only the
    // second step records the controller as well.
    if (changed && wasOn && value == "disable" && on > 0 && --on == 0 && controller)
      done.ChangedSetting(controller->GetValueFor(kUniqueId), Operations::ChangeRecord::kWhatCaching);
    (changed ? changedIds : unchangedIds).push_back(drive->GetValueFor(kUniqueId));
    // Runs for refused drives too, so the object tree reflects the controller's state whichever
    // way the change went.
    drive->Refresh();
  }
  // Only a mixed outcome is told here. With "?" no drive is changed, so the first list is empty
  // and the listing is not followed by an error.
  if (!changedIds.empty() && !unchangedIds.empty())
    CError::PrintError(utils.m_printer, allNames.Tell(changedIds, unchangedIds, "changed"), "", 1);
}

// Returns true only when the controller performed the change successfully. The checks run in a
// fixed order: is the accelerator available, is it a "?", is the value known, is the drive paired,
// is it offered. So "?" or a mistyped value on a controller without the operation gets the answer
// about availability, not a list of options.
bool StorageCLI::ModifyArrayAccelerator(StorageUTILS& utils, const DeviceHandle& logicalDrive,
                                        const std::string& value) {
  CLIPrinter& printer = utils.m_printer;
  std::string mapped;
  // "default" means the same as "enable", which the listing names as the default. For "?" and
  // unknown words mapped stays empty, and that is what marks a value as invalid further down.
  if (value == "enable" || value == "default") mapped = kAcceleratorEnabled;
  else if (value == "disable") mapped = kAcceleratorDisabled;

  const DeviceHandle controller = GetControllerOfDevice(logicalDrive);
  // The controller is tested first because the calls after it need one. The drive number is
  // required as well, since the error for a drive that is not offered quotes it.
  const bool available = controller && controller->HasOperation(kArrayAccelerator) &&
                         logicalDrive->HasOperation(kReadLogicalDriveInfo) &&
                         logicalDrive->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER);
  if (!available) {
    // Looks for a more telling reason before the general ones: on an array with the accelerated
    // I/O path, "enable" is ignored with an explanation. The other values, "default" among them,
    // go on to the checks below.
    const DeviceHandle array = GetArrayOfDevice(logicalDrive);
    if (array &&
        array->HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
        value == "enable") {
      // A plain line, not an error, so this branch sets no error code. The drive still counts as
      // unchanged, and if other drives of the selection were changed, the caller's closing message
      // does end in an error.
      printer.PrintLine(
          "Caching cannot be enabled on this logical drive because the QMK SSD Flintpath feature is currently enabled "
          "on the array. - Ignoring caching=enable");
      return false;
    }
    // A present cache board that is not disabled, a Corvex-mode HBA, a
    // disabled cache: not supported; no cache board: its own error; a
    // controller that tells none of these: nothing is printed.
    const bool cacheDisabled =
        controller && controller->HasAttributeAndIs(kCacheDisabled, AC::ATTR_VALUE_CACHE_DISABLED_TRUE);
    // A present cache board leads here in either state: the first test takes it when the cache is
    // not disabled, the last one when it is. The error for a missing board is therefore reached
    // only when the cache is not marked disabled and the controller is no Corvex-mode HBA.
    if (controller &&
        ((controller->HasAttributeAndIs(kCacheBoardPresent, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE) && !cacheDisabled) ||
         (controller->HasAttributeAndIs(kAdapterType, kHbaAdapter) &&
          controller->HasAttributeAndIs(kControllerMode, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX)) ||
         cacheDisabled)) {
      CError::PrintOperationNotSupported(printer, controller, kArrayAccelerator);
    } else if (controller &&
               controller->HasAttributeAndIs(kCacheBoardPresent, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_FALSE)) {
      CError::PrintError(printer, MapString(FUOR::ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_SUPPORTED), "", 1);
    }
    return false;
  }

  const OperationHandle operation = controller->GetOperation(kArrayAccelerator);
  // Having the operation by name does not replace this test: the handle is checked before it is
  // used.
  if (!operation) {
    CError::PrintOperationNotSupported(printer, controller, kArrayAccelerator);
    return false;
  }
  const std::string id = logicalDrive->GetValueFor(kUniqueId);
  // Asks whether the operation accepts this drive's id as a value. It is worked out before the
  // value is looked at, because the listing, the invalid-value error and the final refusal depend
  // on it.
  const bool offered = CMFacade::IsParameterValueOffered(controller, operation, kUniqueId, id);
  if (value == "?") {
    printer.PrintLine(AcceleratorListing(offered));
    return false;
  }
  if (mapped.empty()) {
    // Unknown words get the same listing as "?", but as an error with code 1.
    CError::PrintError(printer, "Invalid parameters.\n" + AcceleratorListing(offered), "", 1);
    return false;
  }
  // A drive of an SSD caching pair gets the error; the change is still
  // made when the operation offers the drive.
  const bool paired = logicalDrive->HasAttribute(kCachingAssociation) &&
                      !logicalDrive->HasAttributeAndIs(kCachingAssociation, kNoAssociation);
  if (paired)
    CError::PrintError(printer, "Cannot enable/disable caching on a logical drive that is \"vizar izerid\"", "", 1);
  if (!offered) {
    // A paired drive has already had its error above; a second message about an invalid drive
    // would only blur the reason.
    if (paired) return false;
    // The stored drive number is one below the number shown to the user: a stored 0 is told as
    // drive 1.
    CError::PrintError(printer,
                       "Invalid drive specified: " + IncrementNumberString(logicalDrive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER)),
                       "", 1);
    return false;
  }
  // At this point mapped is either the enabled or the disabled value, so a plain comparison is
  // enough to choose between the two actions.
  const Core::OperationReturn result = SendAccelerator(controller, operation, id, mapped == kAcceleratorEnabled);
  // Reports the result to the user; the return value below serves the caller's lists of changed
  // and unchanged drives.
  CMFacade(printer).CheckOperationReturn(result);
  return result.IsSuccess();
}

// The value is not judged here. "?" and unknown words pass without a question to the
// per-controller routine, which answers them separately for each selected controller.
void ModifyNoBatteryWriteCacheKeyword(StorageUTILS& utils, bool forced) {
  const std::string value = TakeParameterValue(utils.m_parameters, "nobatterywritecache", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  if (failed) return;
  if (value == "enable") ConfirmUnlessForced(failed, forced, MapString("STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING"));
  if (failed) return;
  // The routine returns nothing, so a failure on one controller does not keep the next one from
  // being tried.
  for (const auto& selected : utils.m_selectedDevices)
    StorageCLI::ModifyNoBatteryWriteCache(utils, selected.first, value);
}

// The controller must not be null: it is used at once. Availability is settled before the value,
// so "?" on a controller without the operation gives an error, not a listing.
void StorageCLI::ModifyNoBatteryWriteCache(StorageUTILS& utils, const DeviceHandle& controller,
                                           const std::string& value) {
  CLIPrinter& printer = utils.m_printer;
  if (!controller->HasOperation(kArrayAccelerator)) {
    CError::PrintOperationNotSupported(printer, controller, kArrayAccelerator);
    return;
  }
  const OperationHandle operation = controller->GetOperation(kArrayAccelerator);
  if (!operation) {
    CError::PrintOperationNotSupported(printer, controller, kArrayAccelerator);
    return;
  }
  if (value == "?") {
    // The options come from the operation's own capability class, where the accelerator keyword
    // uses a fixed text.
    printer.PrintLine(CMFacade::FormatParameterOptions(FindClass(controller, operation, kNoBatteryWriteCache),
                                                       kNoBatteryWriteCache, controller, "", "", false));
    return;
  }
  if (value != "enable" && value != "disable") {
    CError::PrintError(printer, "Expecting \"nobatterywritecache=enable|disable|?\"", "", 1);
    return;
  }
  // Needed before the drives are added: leftovers of an earlier run would mix with the set built
  // below and could turn caching on for a drive that has it off.
  operation->ClearArguments();
  // The accelerator choice of every logical drive goes back as it is.
  const CapabilityHandle drives = FindClass(controller, operation, kUniqueId);
  // Without such a class there are no drives to send back, and the no-battery setting goes alone.
  if (drives) {
    for (Core::Capability::Iterator it = drives->Begin(); it != drives->End(); ++it) {
      // Skips entries that name no drive and drives whose accelerator is off. With drives A and C
      // on and B off, A and C are sent and B is left unmentioned.
      if (!(*it)->HasAttribute(kUniqueId) ||
          !(*it)->HasAttributeAndIs(Cap::ATTR_NAME_CURRENT_VALUE, Cap::ATTR_VALUE_CURRENT_VALUE_TRUE))
        continue;
      SetActionArgument(*operation, Core::DeviceOperation::ACTION_RELATIVE_DEFAULT, kUniqueId, (*it)->GetValueFor(kUniqueId));
    }
  }
  SetExplicitArgument(*operation, kNoBatteryWriteCache,
                      value == "enable" ? LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED
                                        : LD::ATTR_VALUE_NO_BATTERY_WRITE_CACHE_DISABLED);
  utils.PerformAndReport(controller, operation);
}

// Works from the first selected drive: it must belong to a caching pair, and its cache volume is
// looked up to decide whether a warning is due. The settings themselves are sent by
// PerformOperation.
void ModifySsdCachingKeyword(StorageUTILS& utils, bool forced) {
  bool failed = false;
  utils.RequireTargetType(failed, kLogicalDriveType, kLogicalDriveMessage);
  if (failed) return;
  const DeviceHandle drive = utils.m_selectedDevices.front().first;
  const char kNoCacheLun[] = "The selected logical drive does not have a cache LUN.";
  // Either side of a pair may be named, the cache volume or the drive it caches for.
  if (!drive->HasAttributeAndIs(kCachingAssociation, kCacheVolume) &&
      !drive->HasAttributeAndIs(kCachingAssociation, kCachedVolume)) {
    CError::PrintError(utils.m_printer, kNoCacheLun, "", 1);
    return;
  }
  const std::string policy = TakeParameterValue(utils.m_parameters, "writepolicy", "");
  const std::string reads = TakeParameterValue(utils.m_parameters, "maxlureadcmds", "");
  const std::string writes = TakeParameterValue(utils.m_parameters, "maxluwritecmds", "");
  CMFacade::ParameterList parameters;
  // A setting the user did not give is left out, not sent as an empty value, so only the named
  // ones are asked of the controller.
  if (!policy.empty()) parameters.push_back(Common::pair<std::string, std::string>(LD::ATTR_NAME_CACHE_WRITE_POLICY, policy));
  if (!reads.empty()) parameters.push_back(Common::pair<std::string, std::string>(LD::ATTR_NAME_MAX_LU_READ_COMMANDS, reads));
  if (!writes.empty())
    parameters.push_back(Common::pair<std::string, std::string>(LD::ATTR_NAME_MAX_LU_WRITE_COMMANDS, writes));
  // Any other parameter is ignored: no leftover check here.
  if (!drive->HasAttribute(kCacheLun)) {
    // A drive can state its association and still lack the LUN; without it the partner cannot be
    // looked up, so the command ends with the same error.
    CError::PrintError(utils.m_printer, kNoCacheLun, "", 1);
    return;
  }
  DeviceHandle cacheVolume;
  const std::string lun = drive->GetValueFor(kCacheLun);
  for (const DeviceHandle& candidate : LogicalDrivesOf(GetControllerOfDevice(drive))) {
    // Both tests are needed, because the cached drive carries the same LUN as its cache volume.
    // When the selected drive is itself the cache volume, the search finds that same drive.
    if (candidate->HasAttributeAndIs(kCachingAssociation, kCacheVolume) && candidate->HasAttributeAndIs(kCacheLun, lun)) {
      cacheVolume = candidate;
      break;
    }
  }
  // Under writeback, data can sit only in the cache volume for a while, and RAID 0 has no
  // redundancy to rebuild it from. When no cache volume was found, there is nothing to judge and
  // no question is asked.
  if (cacheVolume && policy == "writeback" && cacheVolume->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0))
    ConfirmUnlessForced(failed, forced,
                              "Specifying the writeback cache write policy when using a RAID 0 cache volume could "
                              "result in data loss in the event of failure of the cache volume. Continue? (y/n)");
  if (failed) return;
  // The policy is the pair's: the cache volume changes with the drive.
  Operations::OwnWrite pair(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  // The object is a local that lives past the PerformOperation call below, so both ids are named
  // for as long as the change is being sent.
  if (cacheVolume) pair.Also(cacheVolume->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  utils.PerformOperation(kSsdCachingParameters, parameters);
}

// Only a cache status of OK leads to the change; every other status ends in an error that gives
// the reason. Since the keyword is handled inside PerformSingleParameterOperation, even
// "cacheratio=?" gets that error and not a listing while the status is anything else.
void ModifyCacheRatioKeyword(StorageUTILS& utils) {
  bool failed = false;
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  if (failed) return;
  const DeviceHandle controller = utils.m_selectedDevices.front().first;
  // Kept as text for the message about a disabled cache, which quotes it.
  const std::string status = controller->GetValueFor(kCacheStatus);
  if (controller->HasAttributeAndIs(kCacheStatus, AC::ATTR_VALUE_CACHE_STATUS_OK)) {
    utils.PerformSingleParameterOperation("cacheratio", AC::ATTR_NAME_CACHE_RATIO_READ_PERCENT, kArrayAccelerator,
                                          kControllerType, kControllerMessage);
    return;
  }
  // Tested before the kind of controller, so an HBA whose cache is not configured gets this
  // message, not the one about the operation being not applicable.
  if (controller->HasAttributeAndIs(kCacheStatus, AC::ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED)) {
    CError::PrintError(utils.m_printer,
                       "Caching is currently disabled for all logical drives. Setting the cache ratio is not allowed "
                       "until a logical drive enables caching.",
                       "", 1);
    return;
  }
  // Either sign is enough here, the adapter type or the HBA controller mode.
  // ModifyArrayAccelerator differs: it wants the adapter type together with the Corvex mode.
  if (controller->HasAttributeAndIs(kAdapterType, kHbaAdapter) ||
      controller->HasAttributeAndIs(kControllerMode, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) {
    CError::PrintError(utils.m_printer, "The specified operation is not applicable for this controller.", "", 1);
    return;
  }
  if (controller->HasAttributeAndIs(kCacheStatus, AC::ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED) ||
      controller->HasAttributeAndIs(kCacheStatus, AC::ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED)) {
    // Builds the message from the mapped attribute name and the mapped status, so the user reads
    // which of the two disabled states applies.
    CError::PrintError(utils.m_printer, MapString(kCacheStatus) + " " + MapString(status), "", 1);
    return;
  }
  // Reached only when the status is absent or is none of the values tested above. A controller
  // without the operation is told so; the last error is for one that has it but gives no usable
  // status.
  if (!controller->HasOperation(kArrayAccelerator)) {
    CError::PrintOperationNotSupported(utils.m_printer, controller, kArrayAccelerator);
    return;
  }
  CError::PrintError(utils.m_printer,
                     "The cache status of this controller is unknown. Setting the cache ratio is not allowed.", "", 1);
}

// Sets the array's acceleration mode, the same attribute ModifyArrayAccelerator reads to explain
// why caching cannot be enabled on a drive of that array. Parsing, target check and sending are
// all left to the shared routine.
void ModifySsdBypassKeyword(StorageUTILS& utils) {
  utils.PerformSingleParameterOperation("ssdflintpath", A::ATTR_NAME_ACCELERATION_MODE, kAcceleration, kArrayType,
                                        kArrayMessage);
}
