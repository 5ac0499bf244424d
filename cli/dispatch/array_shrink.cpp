// StorageCLI::RemoveArrayDrives, the array shrink of "remove drives=".

#include "cli/dispatch/array_shrink.h"

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "cli/dispatch/array_members.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/capability_finder.h"

namespace {

namespace ConfigArray = Interface::ConfigMod::Array;
namespace A = Interface::StorageMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
using ArrayMembers::CapabilityHandle;
using ArrayMembers::DeviceHandle;

char const* const kShrink = ConfigArray::OPERATION_WRITE_SHRINK_ARRAY;
char const* const kShrinkType = ConfigArray::ATTR_NAME_SHRINK_TYPE;
char const* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;

const char kMustBeArray[] = "The specified target must be an array.";
const char kShrinkRejected[] =
    "One or more drives you explicitly indicated or which may have fallen within a specified range could not be "
    "removed because they were either invalid, did not exist within that range or the range contained drives which "
    "did not exist. Use the \"show config\" command to make sure the desired drives were removed. The "
    "\"modifyparitygroups=yes\" option may need to be added to the command for this operation to succeed.";

void Error(CLIPrinter& printer, const std::string& text) { CError::PrintError(printer, text, "", 1); }

// A cardinality limit of the removable drives' class; a limit the class
// does not give reads 0.
long CardinalityOf(const CapabilityHandle& drives, const char* name) {
  return static_cast<long>(ParseNumber(drives->GetValueFor(name)));
}

}  // namespace

void StorageCLI::RemoveArrayDrives(bool forced) {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  const std::string word = TakeParameterValue(utils.m_parameters, "modifyparitygroups", "default");
  std::string drives = TakeParameterValue(utils.m_parameters, "drives", "");
  bool doNotRun = utils.ReportUnusedParameters();
  drives = ParsePhysicalDriveList(drives, m_printer, true);
  if (CError::GetErrorCode() != 0) return;
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!first || !facade.IsDeviceOfType(first, A::ATTR_VALUE_TYPE_ARRAY)) {
    Error(m_printer, kMustBeArray);
    doNotRun = true;
  }
  if (doNotRun) return;
  const DeviceHandle array = GetArrayOfDevice(first);
  const DeviceHandle controller = GetControllerOfDevice(array);
  if (drives.empty()) {
    Error(m_printer, ArrayShrink::kRemoveUsage);
    return;
  }
  if (!array->HasOperation(kShrink)) {
    CError::PrintOperationNotSupported(m_printer, array, kShrink);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(kShrink);
  if (!operation) return;
  std::string value;
  if (word == "yes") value = ConfigArray::ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS;
  else if (word == "no" || word == "default") value = ConfigArray::ATTR_VALUE_SHRINK_TYPE_ORIGINAL;
  else if (word == "?") value = "?";
  const CapabilityHandle root = operation->pCapabilitiesImpl(array);
  const CapabilityHandle types = ArrayMembers::ChildClass(root, kShrinkType);
  // A word the table does not hold, or "?", lists the shrink types; a type
  // the array does not offer stops the command quietly, as a missing class
  // does.
  bool stop = false;
  if (value.empty() || (value == "?" && types)) {
    m_printer.PrintLine(CMFacade::FormatParameterOptions(types, kShrinkType, DeviceHandle(), "", "", false));
    stop = true;
  } else if (!types) {
    stop = true;
  }
  const CapabilityHandle instance =
      stop ? CapabilityHandle() : CMFacade::FindCapabilityInstanceForValue(types, kShrinkType, value);
  const CapabilityHandle removable = ArrayMembers::ChildClass(instance, kUniqueId);
  if (!removable) stop = true;
  // A query lists the removable drives and runs nothing.
  if (!stop && drives == "?") {
    m_printer.PrintLine("Available options are:\n" + FormatPhysicalDriveList(controller, removable));
    return;
  }
  // The pieces that name a removable drive are taken; the others (an empty
  // position of a range among them) are told by the warning below.
  std::vector<DeviceHandle> accepted;
  if (!stop) {
    for (const std::string& piece : SplitQuoted(drives, true, ',')) {
      const DeviceHandle drive = FindPhysicalDriveByAddress(controller, SplitQuoted(piece, true, ':'));
      if (!drive || !ArrayMembers::Offers(removable, drive)) {
        stop = true;
        continue;
      }
      accepted.push_back(drive);
    }
  }
  if (stop && accepted.empty() && drives != "?") Error(m_printer, kShrinkRejected);
  if (stop && !accepted.empty()) m_printer.PrintLine(WrapText(kShrinkRejected, "Warning: ", 79));
  if (!removable) return;
  const long increment = CardinalityOf(removable, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT);
  const long maximum = CardinalityOf(removable, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM);
  const long minimum = CardinalityOf(removable, Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM);
  const long count = static_cast<long>(accepted.size());
  if (increment <= 0) {
    Error(m_printer, "The array does not say how many drives may be removed from it.");
    return;
  }
  if (count % increment != 0) {
    Error(m_printer, "To shrink this array the number of physical drives must be a multiple of " +
                         std::to_string(increment) + ".");
    return;
  }
  if (count > maximum) {
    Error(m_printer, "To shrink this array please select at most " + std::to_string(maximum) +
                         " drive(s). At least one or more of the original physical drives must be specified.");
    return;
  }
  if (count < minimum) {
    Error(m_printer, "To shrink this array please select at least " + std::to_string(minimum) + " drive(s).");
    return;
  }
  double remaining = DBL_MAX;
  for (const DeviceHandle& drive : ArrayMembers::AssociationOf(array, A::ASSOCIATION_DATA_DRIVE)) {
    const bool goes = std::any_of(accepted.begin(), accepted.end(), [&](const DeviceHandle& named) {
      return named->GetValueFor(kUniqueId) == drive->GetValueFor(kUniqueId);
    });
    if (!goes) remaining = std::min(remaining, ArrayMembers::SizeInMB(drive));
  }
  for (const DeviceHandle& spare : ArrayMembers::AssociationOf(array, A::ASSOCIATION_SPARE_DRIVE)) {
    if (ArrayMembers::SizeInMB(spare) >= remaining) continue;
    if (!ArrayMembers::Ask(forced,
                           "One or more spare drives currently assigned to this array are too small to support the "
                           "new configuration. All spares will be removed. Continue(y/n)?"))
      return;
    break;
  }
  SetExplicitArgument(operation, kShrinkType, value);
  for (const DeviceHandle& drive : accepted) SetExplicitArgument(operation, kUniqueId, drive->GetValueFor(kUniqueId));
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  operation->ClearArguments();
  names.CheckChangeReturn(m_printer, result, "re-laid");
}
