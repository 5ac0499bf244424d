// "create type=ldcache": a caching logical drive for one data logical
// drive, on the controller's cache array, which the command builds from
// "drives" when the controller has none.
//
// A refusal of the new logical drive's settings, a "datald" that matches
// no offered logical drive, or a "?" about the new logical drive, deletes
// the cache array when it holds no logical drive; other stops, and a
// failed creation, leave it in place. A cache array without logical drives
// lives in the device tree only (nothing is sent to build or to delete
// it), so a query given with "drives" builds the array, answers from it and
// deletes it again with the controller and its saved state untouched.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/create_command.h"
#include "cli/dispatch/create_op.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/size_format.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/controller_warnings.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_ssd_caching.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/change_record.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CAC = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

typedef Common::shared_ptr<Core::Device> Handle;
typedef Common::shared_ptr<Core::Capability> Node;
typedef Common::shared_ptr<Core::DeviceOperation> Operation;

char const* const kCreateArray = CAC::OPERATION_WRITE_CREATE_CACHING_ARRAY;
char const* const kCreateLun = Interface::ConfigMod::Array::OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE;
char const* const kAttributeName = Cap::ATTR_NAME_ATTRIBUTE_NAME;
const char kCacheExists[] = "A Cache Array already exists. A new Cache LUN may be created on the existing Cache Array.";
const char kZephcacheNotice[] =
    "QMK Zephcache is currently enabled on this controller and certain operations are not available until QMK "
    "Zephcache is disabled. These operations include, but are not limited to expansion, migration, and heal array. "
    "To disable QMK Zephcache, delete the QMK Zephcache array on the controller.";

bool IsDigits(const std::string& text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The devices of type below root, root included, in depth-first order.
Core::DeviceFinder::DeviceList DevicesOfType(const Handle& root, const char* type) {
  Core::DeviceFinder::DeviceList found;
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

Handle FindCacheArray(const Handle& controller) {
  for (const Handle& array : DevicesOfType(controller, A::ATTR_VALUE_TYPE_ARRAY))
    if (array->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE)) return array;
  return Handle();
}

bool SameDevice(const Handle& a, const Handle& b) {
  return a && b && a->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == b->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
}

Node ChildFor(const Node& root, const std::string& attribute) {
  if (!root) return Node();
  for (Core::Capability::Iterator it = root->Begin(); it != root->End(); ++it)
    if ((*it)->GetValueFor(kAttributeName) == attribute) return *it;
  return Node();
}


class CachingLogicalDriveCreator {
 public:
  CachingLogicalDriveCreator(StorageUTILS& utils, CLIPrinter& printer)
      : m_utils(utils), m_printer(printer), m_facade(printer) {}

  bool Run();

 private:
  void Fail(const std::string& text) {
    CError::PrintError(m_printer, text, "", 1);
    m_failed = true;
  }
  void BuildCacheArray(const Handle& controller);
  void CheckExistingCacheArray();
  bool ChooseDataLogicalDrive();
  void CreateLogicalDrive();
  // A refusal or a query deletes the cache array when it holds no logical
  // drive (CMFacade::DeleteArray), the one this command built or one left
  // in the tree by an earlier command of the same line (a caching logical
  // drive the controller refused). Such an array is the tool's alone, so
  // nothing is sent and the controller keeps what it had.
  void RemoveEmptyCacheArray();

  StorageUTILS& m_utils;
  CLIPrinter& m_printer;
  CMFacade m_facade;
  bool m_failed = false;
  bool m_forced = false;
  std::string m_size, m_drives, m_driveType, m_datald, m_raid, m_writePolicy;
  Handle m_target;
  Handle m_cacheArray;
  Handle m_existingCacheArray;
  Handle m_dataDrive;
};

bool CachingLogicalDriveCreator::Run() {
  // A change under way: an interruption waits for the next controller
  // command and then names the arrays and logical drives made so far.
  const Operations::ChangeRecord underWay;
  ParameterList& p = m_utils.m_parameters;
  m_forced = TakeFlagParameter(p, "forced");
  m_size = TakeParameterValue(p, "size", "default");
  const std::string typedDrives = TakeParameterValue(p, "drives", "");
  m_driveType = TakeParameterValue(p, "drivetype", "");
  m_datald = TakeParameterValue(p, "datald", "");
  m_raid = TakeParameterValue(p, "raid", "default");
  m_writePolicy = TakeParameterValue(p, "writepolicy", "default");
  // "cachealgorithm" is not taken: given, it is reported as a leftover.
  if (!m_datald.empty() && m_datald != "?" && !IsDigits(m_datald))
    Fail("Invalid parameters. \"datald=" + m_datald + "\"");
  // The drive list is read whatever "datald" was: each says its own error.
  m_drives = typedDrives.empty() ? typedDrives : ParsePhysicalDriveList(typedDrives, m_printer, false);
  if (CError::GetErrorCode() != 0) return false;
  m_utils.CheckUnusedParameters(m_failed);
  m_target = m_utils.m_selectedDevices.empty() ? Handle() : m_utils.m_selectedDevices.front().first;
  const bool isArray = m_facade.IsDeviceOfType(m_target, A::ATTR_VALUE_TYPE_ARRAY);
  if (!m_failed && !isArray && !m_facade.IsDeviceOfType(m_target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    Fail("The specified target must either be a controller or an array.");
  if (!m_failed) {
    if (!m_drives.empty() && isArray) {
      Fail("If you target an array when creating a logical drive, you cannot specify any physical drive parameters. "
           "This is because the logical drive will be created using the physical drives contained in the array.");
    } else if (!m_driveType.empty() && isArray) {
      Fail("If you target an array when creating a logical drive, you cannot specify the drive type parameters. This "
           "is because the logical drive will be created using the physical drives contained in the array.");
    } else if (ReportUnsupportedConfiguration(m_printer, m_target, true)) {
      // Declined, the target is still looked at below, and nothing made.
      ConfirmUnlessForced(m_failed, m_forced,
                          "Any previously existing data on the logical drive may not be valid or recoverable. "
                          "Continue? (y/n) ");
    }
  }
  if (isArray)
    m_cacheArray = m_target;
  else if (m_drives.empty())
    Fail("If no drives are specified, you must specify the Cache Array as the target");
  const Handle controller = GetControllerOfDevice(m_target);
  m_existingCacheArray = FindCacheArray(controller);
  if (m_failed) return false;
  if (!m_drives.empty()) {
    BuildCacheArray(controller);
    if (m_failed) return false;
  }
  // Told as not supported, with the error flag clear.
  if (!m_cacheArray) return !m_failed;
  if (m_existingCacheArray && !SameDevice(m_existingCacheArray, m_cacheArray)) {
    Fail(kCacheExists);
    return false;
  }
  if (!ChooseDataLogicalDrive()) return false;
  CreateLogicalDrive();
  return !m_failed;
}

// The drives are checked against the controller as it is now: read again
// whole, then refreshed.
void CachingLogicalDriveCreator::BuildCacheArray(const Handle& controller) {
  if (controller) {
    Core::Device::ReenumeratePredicate everything;
    (void)controller->Reenumerate(everything);
    (void)controller->Refresh();
    m_existingCacheArray = FindCacheArray(controller);
  }
  if (controller && !m_forced &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING,
                                    AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE) &&
      !ConfirmUnlessForced(m_failed, m_forced,
                           MapString(AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE) + " Continue? (y/n) ")) {
    // Declined: nothing is built and nothing more is said.
    return;
  }
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const DeviceList drives = ParseDriveList(controller, error, m_drives, "", unassigned, wildcard);
  const bool canBuild = controller && controller->HasOperation(kCreateArray);
  if (!error.empty()) {
    if (!ToldUnreadDriveList(m_printer, controller, error)) CError::PrintError(m_printer, error, "", 1);
    m_failed = true;
    return;
  }
  if (!canBuild) {
    // Told as not supported; no cache array is chosen, so the command
    // ends there.
    if (m_existingCacheArray)
      CheckExistingCacheArray();
    else
      CError::PrintOperationNotSupported(m_printer, controller, kCreateArray);
    return;
  }
  // A new cache array: its drive options first.
  const std::string driveType = CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, m_driveType);
  const Operation operation = controller->GetOperation(kCreateArray);
  if (!operation) {
    CError::PrintOperationNotSupported(m_printer, controller, kCreateArray);
    m_failed = true;
    return;
  }
  std::string drivesText = "\n\"drives\" Available options are:\n";
  std::string typeText = "\n\"drivetype\" Available options are:\n";
  const Node root = operation->pCapabilities(controller);
  const Node interfaces = root ? Core::CapabilityFinder(root).FindFirst() : Node();
  if (interfaces) {
    for (Core::Capability::Iterator kind = interfaces->Begin(); kind != interfaces->End(); ++kind) {
      const std::string interfaceText = (*kind)->GetValueFor(PD::ATTR_NAME_INTERFACE);
      if (!driveType.empty() && driveType != "?" && driveType != interfaceText) continue;
      drivesText.append("\n").append(MapString(interfaceText)).append("\n");
      typeText.append("   ").append(CMFacade::GetParameterWord(interfaceText)).append("\n");
      for (Core::Capability::Iterator cls = (*kind)->Begin(); cls != (*kind)->End(); ++cls)
        drivesText.append(FormatPhysicalDriveList(controller, *cls));
    }
  }
  if (m_drives == "?") {
    m_printer.PrintLine(drivesText);
    (void)ToldUnreadUnassignedDrives(m_printer, controller);
    m_failed = true;
  }
  if (driveType == "?") {
    m_printer.PrintLine(typeText);
    m_failed = true;
  }
  if (m_failed) return;
  // The drive walk: a drive type the user named filters quietly (drives of
  // another interface, or not offered, are left out without a word);
  // without one, the first drive's interface is the drive type and such
  // drives are errors.
  const bool typeGiven = !driveType.empty();
  std::string wantedType = driveType;
  std::size_t counted = 0;
  operation->ClearArguments();
  for (const Handle& drive : drives) {
    if (!drive) {
      Fail("Invalid drive(s) specified");
      return;
    }
    const std::string id = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    const std::string interfaceText = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
    if (wantedType.empty()) wantedType = interfaceText;
    if (CMFacade::IsCapabilityInstanceAvailable(controller, operation, id)) {
      SetExplicitArgument(operation, PD::ATTR_NAME_INTERFACE, interfaceText);
      if (interfaceText == wantedType) {
        SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, id);
        ++counted;
      } else if (!typeGiven) {
        Fail("Could not add drive " + GetPhysicalDriveDisplayName(drive, 0, true) + " due to drive mixing.");
        return;
      }
    } else if (ToldUnreadDrive(m_printer, drive)) {
      // Not offered for its failed identify, whatever drive type was named.
      m_failed = true;
      return;
    } else if (!typeGiven) {
      Fail("Invalid drive specified: " + GetPhysicalDriveDisplayName(drive, 0, true));
      return;
    }
  }
  if (counted == 0) {
    Fail("No valid drives specified.");
    return;
  }
  const Core::OperationReturn result = controller->Perform(operation);
  operation->ClearArguments();
  // A refused cache array is told as the caching logical drive's failure
  // is.
  if (!result.IsSuccess()) {
    m_facade.CheckOperationReturn(result);
    m_failed = true;
    return;
  }
  m_cacheArray = FindCacheArray(controller);
  // The drives as the controller has them now, in the new array.
  std::string again;
  (void)ParseDriveList(controller, again, m_drives, "", unassigned, wildcard);
  if (!again.empty()) {
    Fail(again);
    return;
  }
}

void CachingLogicalDriveCreator::CheckExistingCacheArray() {
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const Handle controller = GetControllerOfDevice(m_target);
  const DeviceList drives = ParseDriveList(controller, error, m_drives, "", unassigned, wildcard);
  const CCreateOp::DriveList list = drives;
  std::string message;
  const Handle array = CheckCreateDriveList(m_printer, list, message);
  if (!message.empty()) {
    Fail(message);
  } else if (CError::GetErrorCode() != 0) {
    // The HBA refusal the check printed ends the command: going on with
    // the array, "drives=1I:1:5" (one drive of cache array C) on a
    // controller with HBA mode pending would make the caching logical
    // drive after that error and exit 1, a change told as a failure.
    m_failed = true;
  } else if (!array) {
    Fail("Invalid drive(s) specified.");
  } else if (array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) != m_existingCacheArray->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)) {
    Fail(kCacheExists);
  } else {
    m_cacheArray = m_existingCacheArray;
  }
}

// The cache array's offers are read from its controller read again whole:
// a cache array this command built is there with its free space, and each
// data logical drive's operations are judged with it.
bool CachingLogicalDriveCreator::ChooseDataLogicalDrive() {
  const Handle controller = GetControllerOfDevice(m_cacheArray);
  if (controller) {
    const std::string id = m_cacheArray->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    Core::Device::ReenumeratePredicate everything;
    (void)controller->Reenumerate(everything);
    const Handle again = Operations::FindFirstDevice(
        controller, {Operations::Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY),
                     Operations::Criterion(Dev::ATTR_NAME_UNIQUE_ID, id)});
    if (again) m_cacheArray = again;
  }
  if (!m_cacheArray->HasOperation(kCreateLun)) {
    CError::PrintOperationNotSupported(m_printer, m_cacheArray, kCreateLun);
    return false;
  }
  const Operation operation = m_cacheArray->GetOperation(kCreateLun);
  const Node root = operation ? operation->pCapabilities(m_cacheArray) : Node();
  const Node luns = ChildFor(root, LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE);
  std::string options = "\nAvailable options are:";
  std::string idToCache;
  if (luns) {
    for (Core::Capability::Iterator it = luns->Begin(); it != luns->End(); ++it) {
      const std::string id = (*it)->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE);
      const std::string shown = FormatAttributeValue(LD::ATTR_NAME_PRIMARY_LUN_TO_CACHE, id, "");
      const std::string number = GetLogicalDriveNumberTextById(m_cacheArray, shown);
      options.append("\n   ").append(number);
      if (idToCache.empty() && m_datald == number) idToCache = id;
    }
  }
  if (idToCache.empty()) {
    if (m_datald != "?") CError::PrintError(m_printer, "Invalid parameters. \"datald\"", "", 1);
    m_printer.PrintLine(options);
    m_failed = true;
    RemoveEmptyCacheArray();
    return false;
  }
  for (const Handle& drive : DevicesOfType(GetControllerOfDevice(m_cacheArray), LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE))
    if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == idToCache) {
      m_dataDrive = drive;
      break;
    }
  if (!m_dataDrive) {
    Fail("No valid drives specified.");
    return false;
  }
  if (!m_dataDrive->HasOperation(kCreateLun)) {
    CError::PrintOperationNotSupported(m_printer, m_dataDrive, kCreateLun);
    m_failed = true;
    return false;
  }
  return true;
}

void CachingLogicalDriveCreator::CreateLogicalDrive() {
  const Operation operation = m_dataDrive->GetOperation(kCreateLun);
  const Node root = operation ? operation->pCapabilities(m_dataDrive) : Node();
  const Node raids = ChildFor(root, LD::ATTR_NAME_RAID);
  // Without RAID levels the command ends here: nothing is printed or
  // created, and the error flag stays as it is.
  if (!raids) return;
  // The RAID level, with the size range and the write policies it offers.
  std::string wanted = CMFacade::TranslateParameterValue(LD::ATTR_NAME_RAID, m_raid);
  std::string raidOptions = "\n\"raid\" Available options are:\n";
  Node chosen;
  for (Core::Capability::Iterator it = raids->Begin(); it != raids->End(); ++it) {
    const std::string level = (*it)->GetValueFor(LD::ATTR_NAME_RAID);
    raidOptions.append("\n\t").append(MapString(level));
    if (chosen) continue;
    if (wanted == level) chosen = *it;
    if (wanted == "default" && (*it)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)) {
      wanted = level;
      chosen = *it;
    }
  }
  if (m_raid == "?") {
    m_printer.PrintLine(raidOptions);
    m_failed = true;
    RemoveEmptyCacheArray();
    return;
  }
  // A level not offered (or none given where no level is the default) is
  // answered with the options, and exits 1: a refused value exits 1, as
  // with exit 0 "raid=6" would read as done with nothing created.
  if (!chosen) {
    m_printer.PrintLine(raidOptions);
    m_failed = true;
    CError::SetErrorCode(1);
    RemoveEmptyCacheArray();
    return;
  }
  std::uint64_t minimum = 0, maximum = 0, defaultBlocks = 0;
  std::vector<std::string> policies;
  std::string defaultPolicy;
  for (Core::Capability::Iterator it = chosen->Begin(); it != chosen->End(); ++it) {
    const std::string attribute = (*it)->GetValueFor(kAttributeName);
    if (attribute == LD::ATTR_NAME_USEABLE_BLOCKS) {
      TryParseUInt64((*it)->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE), minimum);
      TryParseUInt64((*it)->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE), maximum);
      for (Core::Capability::Iterator i = (*it)->Begin(); i != (*it)->End(); ++i)
        TryParseUInt64((*i)->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS), defaultBlocks);
    } else if (attribute == LD::ATTR_NAME_CACHE_WRITE_POLICY) {
      for (Core::Capability::Iterator i = (*it)->Begin(); i != (*it)->End(); ++i) {
        const std::string policy = (*i)->GetValueFor(LD::ATTR_NAME_CACHE_WRITE_POLICY);
        policies.push_back(policy);
        if ((*i)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)) defaultPolicy = policy;
      }
    }
  }
  // Each end in whole MB, truncated: a minimum that is no multiple of
  // 2048 blocks makes "size=min" fall below it, and the range error names it.
  const std::uint64_t minimumMB = minimum / 2048;
  const std::uint64_t maximumMB = maximum / 2048;
  const std::string range = "\n   Max: " + std::to_string(maximumMB) + " (Units in MB)\n   Min: " +
                            std::to_string(minimumMB) + " (Units in MB)";
  std::uint64_t blocks = 0;
  if (m_size == "?") {
    m_printer.PrintLine("\n\"size\" Available options are:" + range);
    m_failed = true;
  } else if (m_size == "default") {
    blocks = defaultBlocks / 2048 * 2048;
  } else if (m_size == "max") {
    blocks = maximumMB * 2048;
  } else if (m_size == "min") {
    blocks = minimumMB * 2048;
  } else if (!IsDigits(m_size)) {
    Fail("Invalid parameters. \"size=" + m_size + "\"\n\"size\" Available options are:" + range);
  } else if (!TryParseMBToBlocks(m_size.empty() ? "0" : m_size, blocks)) {
    // Out of range: wrapped to 64 bits, "size=9007199254741993" would be
    // taken as 1001 MB, a logical drive of a size nobody typed.
    blocks = maximum + 1;
  }
  // The block count, whichever way it was chosen, lies in the range.
  if (!m_failed && (blocks < minimum || blocks > maximum)) {
    Fail("Invalid parameters. \"size\" Value must be between " + std::to_string(minimumMB) + " and " +
         std::to_string(maximumMB));
  }
  // The write policy.
  std::string policy = CMFacade::TranslateParameterValue(LD::ATTR_NAME_CACHE_WRITE_POLICY, m_writePolicy);
  std::string policyOptions = "\n\"writepolicy\" Available options are:\n";
  bool offered = false;
  for (const std::string& each : policies) {
    policyOptions.append(CMFacade::GetParameterWord(each));
    if (each == defaultPolicy) policyOptions.append(" (default)");
    policyOptions.append("\n");
    if (each == policy) offered = true;
  }
  if (!m_failed && policy == "?") {
    m_printer.PrintLine(policies.empty() ? std::string("There are no options currently available.") : policyOptions);
    m_failed = true;
  } else if (!m_failed && policy != "default" && !offered) {
    Fail("Invalid parameters." + policyOptions);
  }
  if (policy == "default" && !defaultPolicy.empty()) policy = defaultPolicy;
  if (wanted == LD::ATTR_VALUE_RAID_0 && policy == LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK)
    ConfirmUnlessForced(m_failed, m_forced,
                        "Specifying the writeback cache write policy when using a RAID 0 cache volume could result in "
                        "data loss in the event of failure of the cache volume. Continue? (y/n)");
  if (m_failed) {
    RemoveEmptyCacheArray();
    return;
  }
  operation->ClearArguments();
  SetExplicitArgument(operation, LD::ATTR_NAME_RAID, wanted);
  SetExplicitArgument(operation, LD::ATTR_NAME_USEABLE_BLOCKS, std::to_string(blocks));
  if (policy != "default")
    SetExplicitArgument(operation, LD::ATTR_NAME_CACHE_WRITE_POLICY, policy);
  const Core::OperationReturn result = m_dataDrive->Perform(operation);
  operation->ClearArguments();
  // A failed creation ends with the generic failure error; the cache array
  // stays, with whatever the controller kept on it.
  if (!result.IsSuccess()) {
    m_facade.CheckOperationReturn(result);
    m_failed = true;
    return;
  }
  std::string notice("\n");
  notice.append(WrapText(kZephcacheNotice, "", 79)).append("\n\n");
  m_printer.Print(notice);
}

void CachingLogicalDriveCreator::RemoveEmptyCacheArray() {
  if (!m_cacheArray || m_cacheArray->ChildrenBegin() != m_cacheArray->ChildrenEnd()) return;
  (void)m_facade.DeleteArray(m_cacheArray);
}

}  // namespace

// StorageUTILS::CreateCachingLogicalDrive: the handler of "create type=ldcache".
bool CreateCachingLogicalDriveCommand(StorageUTILS& utils, CLIPrinter& printer) {
  CachingLogicalDriveCreator creator(utils, printer);
  return creator.Run();
}
