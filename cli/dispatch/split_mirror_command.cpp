// "splitmirror action=splitwithbackup": splits the target mirrored array
// with the operation the array offers, a hidden RAID 0 backup
// (OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP, confirmed unless "forced")
// or, where that is not offered, two arrays (OPERATION_WRITE_SPLIT_ARRAY).
// The drives that leave are the defaults of the operation's drive classes.
// "remirror", "rollback" and "activatebackup" end a split-mirror backup
// set (OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP); on a split half that
// offers only the join, "remirror" joins it with its default partner
// (OPERATION_WRITE_JOIN_ARRAY), the joined volume exposed.

#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_split_mirror.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "operations/framework/device_lookup.h"

namespace A = Interface::StorageMod::Array;
namespace CA = Interface::ConfigMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;

const char* const kArrayType = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kCreateBackup = CA::OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP;
const char* const kSplitArray = CA::OPERATION_WRITE_SPLIT_ARRAY;
const char* const kManageBackup = CA::OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP;
const char* const kJoinArray = CA::OPERATION_WRITE_JOIN_ARRAY;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
char const* const kAction = Interface::ConfigMod::Array::ATTR_NAME_SPLIT_MIRROR_ACTION;
char const* const kExpose = Interface::ConfigMod::Array::ATTR_NAME_EXPOSE_JOIN_VOLUME;
char const* const kExposeTrue = Interface::ConfigMod::Array::ATTR_VALUE_EXPOSE_JOIN_VOLUME_TRUE;
const char kInvalidAction[] = "Invalid parameters.\"action\"\n";
const char kNotValid[] = "Split mirror operations are not valid for the specified target";
const char kBackupQuestion[] =
    "Please note that any spare drives assigned to this array will become unassigned drives after the split. A RAID 0 "
    "backup array will be created from this mirrored array. This backup array will not be visible to the operating "
    "system. Please note that a minor delay may occur while the data for each logical drive in this array is flushed "
    "from the cache. Continue? (y/n)";

// The unique ids of the default instances of each drive class of the
// operation's tree for device, class by class; a class without a default
// adds an empty list.
std::vector<std::vector<std::string> > DefaultDrives(const OperationHandle& operation, const DeviceHandle& device) {
  std::vector<std::vector<std::string> > classes;
  const CapabilityHandle root = operation ? operation->pCapabilitiesImpl(device) : CapabilityHandle();
  if (!root) return classes;
  for (auto it = root->Begin(); it != root->End(); ++it) {
    // Only the drive classes name drives; the hide choice keeps its
    // default in the operation.
    if (!*it || !(*it)->HasAttributeAndIs(Cap::ATTR_NAME_ATTRIBUTE_NAME, kUniqueId)) continue;
    std::vector<std::string> ids;
    for (auto instance = (*it)->Begin(); instance != (*it)->End(); ++instance)
      if (*instance && (*instance)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE))
        ids.push_back((*instance)->GetValueFor(kUniqueId));
    classes.push_back(ids);
  }
  return classes;
}

// A failure that changed nothing keeps the message of an operation that
// could not run; one that came after the controller had split or joined
// some logical drives says which were done and which were left.
void TellFailure(CLIPrinter& printer, const ChangeNames& names, const DeviceHandle& array, const char* operation,
                 const Core::OperationReturn& result, const char* done) {
  if (names.Describe(result, done).empty()) {
    CError::PrintOperationNotSupported(printer, array, operation);
    return;
  }
  names.CheckChangeReturn(printer, result, done);
}

}  // namespace

void StorageCLI::RunManageBackup(const Common::shared_ptr<Core::Device>& array, const std::string& action) {
  const OperationHandle operation = array->GetOperation(kManageBackup);
  if (!operation) {
    CError::PrintOperationNotSupported(m_printer, array, kManageBackup);
    return;
  }
  SetExplicitArgument(operation, kAction, CMFacade::TranslateParameterValue(kAction, action));
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  operation->ClearArguments();
  if (!result.IsSuccess())
    TellFailure(m_printer, names, array, kManageBackup, result,
                action == "activatebackup" ? "activated" : action == "rollback" ? "rolled back" : "remirrored");
}

void StorageCLI::RunJoin(const Common::shared_ptr<Core::Device>& array) {
  const OperationHandle operation = array->GetOperation(kJoinArray);
  if (!operation) {
    CError::PrintOperationNotSupported(m_printer, array, kJoinArray);
    return;
  }
  // The partner is the default of the first class that names devices.
  const std::vector<std::vector<std::string> > classes = DefaultDrives(operation, array);
  if (classes.empty() || classes.front().empty()) {
    CError::PrintError(m_printer, kNotValid, "", 1);
    return;
  }
  for (const std::string& id : classes.front())
    SetExplicitArgument(operation, kUniqueId, id);
  SetExplicitArgument(operation, kExpose, kExposeTrue);
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  operation->ClearArguments();
  if (!result.IsSuccess()) TellFailure(m_printer, names, array, kJoinArray, result, "joined");
}

void StorageCLI::SplitMirror() {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  const DeviceHandle array = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!array) return;
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  if (!facade.IsDeviceOfType(array, kArrayType)) {
    CError::PrintError(m_printer, "The specified target must be an array.", "", 1);
    return;
  }
  const std::string action = TakeParameterValue(utils.m_parameters, "action", "");
  const bool backup = array->HasOperation(kCreateBackup);
  const bool split = array->HasOperation(kSplitArray);
  const bool manage = array->HasOperation(kManageBackup);
  const bool join = array->HasOperation(kJoinArray);
  if (!backup && !split && !manage && !join) {
    CError::PrintOperationNotSupported(m_printer, array, kCreateBackup);
    return;
  }
  if ((backup || split) && action != "splitwithbackup") {
    if (action != "?") CError::PrintError(m_printer, kInvalidAction, "", 1);
    m_printer.PrintLine("\nAvailable options are:\n   splitwithbackup\n");
    return;
  }
  const bool manageWord = action == "splitwithbackup" || action == "remirror" || action == "rollback" ||
                          action == "activatebackup";
  if (manage && !manageWord) {
    const OperationHandle operation = array->GetOperation(kManageBackup);
    if (action != "?") CError::PrintError(m_printer, kInvalidAction, "", 1);
    m_printer.PrintLine(CMFacade::FormatOperationParameterOptions(array, operation, kAction));
    return;
  }
  if (join && action != "remirror") {
    if (action != "?") CError::PrintError(m_printer, kInvalidAction, "", 1);
    m_printer.PrintLine("Available options are:\nremirror");
    return;
  }
  if (!backup && !split) {
    if (action == "splitwithbackup") {
      CError::PrintOperationNotSupported(m_printer, array, kCreateBackup);
    } else if (manage) {
      RunManageBackup(array, action);
    } else {
      RunJoin(array);
    }
    return;
  }

  const char* name = backup ? kCreateBackup : kSplitArray;
  const OperationHandle operation = array->GetOperation(name);
  if (!operation) {
    CError::PrintOperationNotSupported(m_printer, array, name);
    return;
  }
  std::vector<std::string> drives;
  bool missing = false;
  for (const std::vector<std::string>& ids : DefaultDrives(operation, array)) {
    if (ids.empty() && !backup) {
      CError::PrintError(m_printer, kNotValid, "", 1);
      missing = true;
    }
    drives.insert(drives.end(), ids.begin(), ids.end());
  }
  if (missing) return;
  bool declined = false;
  if (backup && !ConfirmUnlessForced(declined, forced, kBackupQuestion)) return;
  for (const std::string& id : drives)
    SetExplicitArgument(operation, kUniqueId, id);
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  operation->ClearArguments();
  if (!result.IsSuccess()) {
    // The devices a partial split made are named as the controller shows
    // them now.
    ChangeNames now = names;
    if (!names.Describe(result, "split").empty()) {
      const DeviceHandle controller = GetControllerOfDevice(array);
      if (controller) {
        (void)Operations::ReenumerateAll(controller);
        now.NameMade(controller);
      }
    }
    TellFailure(m_printer, now, array, name, result, "split");
  }
}
