// CCreateOp::Perform, the drive selection of a controller target, the new
// array and the check that named drives are exactly an array's data drives.
#include "cli/dispatch/create_op.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/session/operation_arguments.h"
#include "common/interruption.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"

#include "cli/dispatch/drive_state_refusal.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_port.h"
#include "core/capability_finder.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/change_record.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace ConfigController = Interface::ConfigMod::ArrayController;
typedef Common::shared_ptr<Core::Device> Handle;

const char kHbaRaid[] =
    "This operation is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform RAID operations.";
const char kHbaEncryption[] =
    "This operation is not supported in HBA mode, or while HBA mode is pending. If HBA mode is pending, cancel the "
    "pending HBA mode to perform RAID or encryption operations.";
const char kDataDrivesMessage[] =
    "One or more of the drives specified are data drives which suggest an array is being targeted. When targeting "
    "an array, make sure to target only the drives within the array. Do not specify unassigned or spare drives. When "
    "creating a logical drive on a new array, do not specify any physical drives or spares that already belong to "
    "another array.";
const char kExactMatchMessage[] = "The drives specified must match the drives in the targeted array exactly.";
const char kDifferingTypes[] =
    "The array could not be created because drives of differing types were specified (e.g. you can't mix sas, sata, "
    "solid state sas (ss_sas), or solid state sata (ss_sata) etc). Use the \"drivetype\" parameter to specify drive "
    "type.";
const char kNotCreated[] = "Array not created.";

using Operations::FindDevices;
using Operations::FindFirstDevice;
using Operations::Criterion;

bool HasType(const Handle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

// HBA mode in force or waiting on controller, or an HBA port behind device.
bool InOrNearHbaMode(const Handle& controller, const Handle& device) {
  if (IsHBAModeActiveOrPending(controller)) return true;
  if (controller && controller->IsTrue(AC::ATTR_NAME_HBA_MODE_ENABLED)) return true;
  const Handle port = GetPortAssociatedDevice(device);
  return port && port->HasAttributeAndIs(Port::ATTR_NAME_PORT_MODE, Port::ATTR_VALUE_PORT_MODE_HBA);
}

void PrintHba(CLIPrinter& printer, const Handle& controller) {
  const bool encrypting =
      controller && controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
  CError::PrintError(printer, encrypting ? kHbaEncryption : kHbaRaid, "", 1);
}

// The relation table of GetRelatedDevices: owner type + member type +
// association name, for each relation in which a member belongs to its
// owner. Made on first use and never changed.
const std::set<std::string>& RelationTable() {
  static const std::set<std::string> table = {
      "ATTR_VALUE_TYPE_STORAGE_SYSTEM" "ATTR_VALUE_TYPE_INITIATOR" "ASSOCIATION_INITIATOR_WITH_ACCESS",
      "ATTR_VALUE_TYPE_STORAGE_SYSTEM" "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE",
      "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" "ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE",
      "ATTR_VALUE_TYPE_ARRAY" "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" "ASSOCIATION_SPARE_DRIVE",
      "ATTR_VALUE_TYPE_ARRAY" "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" "ASSOCIATION_DATA_DRIVE",
      "ATTR_VALUE_TYPE_ARRAY" "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" "ASSOCIATION_TRANSIENT_DATA_DRIVE",
      "ATTR_VALUE_TYPE_LOGICAL_DRIVE" "ATTR_VALUE_TYPE_INITIATOR" "ASSOCIATION_INITIATOR_WITH_ACCESS",
  };
  return table;
}

std::size_t CountDataDrives(const CCreateOp::DriveList& drives) {
  std::size_t count = 0;
  for (const Handle& drive : drives)
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_DATA)) ++count;
  return count;
}

}  // namespace

CCreateOp::DriveList GetRelatedDevices(const Handle& owner, const std::string& type) {
  CCreateOp::DriveList related;
  if (!owner) return related;
  const std::string ownerType = owner->GetValueFor(Dev::ATTR_NAME_TYPE);
  for (auto association = owner->AssociationsBegin(); association != owner->AssociationsEnd(); ++association) {
    for (auto it = (*association)->Begin(); it != (*association)->End(); ++it) {
      const Handle& member = *it;
      if (!member) continue;
      const std::string memberType = member->GetValueFor(Dev::ATTR_NAME_TYPE);
      if (memberType != type) continue;
      // A 4K-native drive relates to its array as a physical drive does.
      // The table holds the plain type only: an array of 4K-native drives
      // would have no related drives, and "create type=ld drives=" naming
      // exactly its data drives would be refused with "The drives
      // specified must match the drives in the targeted array exactly."
      const std::string keyType =
          memberType == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ? PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE : memberType;
      if (RelationTable().count(ownerType + keyType + (*association)->GetName()) != 0) related.push_back(member);
    }
  }
  return related;
}

Handle CheckCreateDriveList(CLIPrinter& printer, const CCreateOp::DriveList& drives, std::string& message) {
  Handle result;
  if (drives.empty()) {
    message = kDataDrivesMessage;
    return result;
  }
  std::set<std::string> seen;
  for (const Handle& drive : drives) {
    if (drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
        drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE)) {
      message = kDataDrivesMessage;
      return result;
    }
    const Handle array = GetArrayOfDevice(drive);
    if (result && result->HasAttribute(A::ATTR_NAME_ARRAY_NUMBER) && array->HasAttribute(A::ATTR_NAME_ARRAY_NUMBER) &&
        result->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER) != array->GetValueFor(A::ATTR_NAME_ARRAY_NUMBER)) {
      message = "Not all specified drives belong to the same array. Both array " +
                array->GetValueFor(A::ATTR_NAME_ARRAY_LABEL) + " and array " +
                result->GetValueFor(A::ATTR_NAME_ARRAY_LABEL) +
                " are being referred to. When targeting an array, make sure to target only the drives within the "
                "array.";
      return result;
    }
    if (!drive->HasAttribute(PD::ATTR_NAME_DEVICE_NUMBER) || !seen.insert(drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER)).second) {
      message = kExactMatchMessage;
      return result;
    }
    result = array;
  }
  // The data drives among the array's related drives (the 4K-native ones
  // too, as GetRelatedDevices says). A drive outside every array is its
  // own "array", which relates no drive.
  const std::size_t dataDrives = CountDataDrives(GetRelatedDevices(result, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) +
                                 CountDataDrives(GetRelatedDevices(result, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN));
  if (dataDrives == drives.size()) return result;
  const Handle controller = GetControllerOfDevice(result);
  // A data drive outside every array (one the host is handed in HBA mode)
  // is told about HBA mode as an array's drives are.
  if (InOrNearHbaMode(controller, result)) {
    PrintHba(printer, controller);
    return result;
  }
  message = kExactMatchMessage;
  return result;
}

CCreateOp::CCreateOp(const Texts& texts, const CLIPrinter& printer)
    : CPerformOp(printer), m_texts(texts), m_facade(m_printer) {}

// The password the op was given goes with it.
CCreateOp::~CCreateOp() { Common::SecureClear(m_texts.password); }

void CCreateOp::PrintHbaRefusal(const Handle& controller) { PrintHba(m_printer, controller); }

bool CCreateOp::Perform(Handle target, Common::shared_ptr<Core::DeviceOperation>&) {
  // A change under way: an interruption waits for the next controller
  // command and then names the arrays and logical drives made so far.
  const Operations::ChangeRecord underWay;
  std::string number;
  const Handle controller = GetControllerOfDevice(target);
  if (!m_texts.driveType.empty() && !ProcessDriveTypeParameter(m_facade, controller, m_texts.driveType, false))
    return false;
  m_texts.driveType = CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, m_texts.driveType);
  if (InOrNearHbaMode(controller, target)) {
    PrintHbaRefusal(controller);
    return false;
  }
  const Handle original = target;
  if (!ProcessDrivesParameter(target)) return false;
  const bool replaced = target != original;
  // Named beside the new logical drive in the words of a setting that
  // could not be applied: an array this command made.
  const bool madeArray = replaced && HasType(original, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
                         CountArrayLogicalDrives(target) == 0 && m_madeArray;
  const bool created = CreateLogicalDrive(target, number);
  const bool holdsLogicalDrive =
      static_cast<bool>(FindFirstDevice(target, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)}));
  if (!created) {
    // The array the drives gave goes again only when the failed creation
    // left no logical drive on it; one that holds a logical drive stays.
    // A failed result that carries a drive number names a drive the
    // controller took, which the tree, not read again after a failure,
    // does not hold: judged by the tree alone, "create type=ld
    // drives=1I:1:1,1I:1:2 raid=1" whose caching write (0xC0) is refused
    // would go to the deletion and say only that the command did not
    // complete, while array A and logicaldrive 1 stay on the controller (a
    // half-done change hidden).
    if (replaced && !holdsLogicalDrive && number.empty())
      (void)m_facade.DeleteArray(target);
    else if (!number.empty())
      PrintKeptLogicalDrive(target, number, madeArray);
    return false;
  }
  bool bypassChanged = false;
  if (m_texts.ssdFlintpath != "?") ApplyBypass(controller, target, bypassChanged);
  // A Corvex-mode HBA adapter keeps its own cache choice.
  if (controller->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA) &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX))
    m_texts.caching.clear();
  if (number.empty()) return false;
  if (!FindFirstDevice(target, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE), Criterion(LD::ATTR_NAME_DRIVE_NUMBER, number)}))
    return false;
  if (!m_texts.caching.empty()) {
    const int before = CError::GetErrorCode();
    ApplyAccelerator(controller, target, number, bypassChanged);
    // Said beyond the failure's own block, which alone reads as a create
    // that failed: caching=disable refused by 0xC0 leaves the new drive in
    // place, half-done. A choice the administrator did not type is not quoted back.
    if (before == 0 && CError::GetErrorCode() != 0)
      PrintUnappliedSetting(controller, number,
                            m_texts.caching == "default" ? "its caching could not be enabled"
                                                         : "its setting caching=" + m_texts.caching + " could not be applied",
                            madeArray);
  }
  if (m_texts.volatileEncryptionKeys.empty()) return false;
  const Handle logicalDrive = FindFirstDevice(
      controller, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE), Criterion(LD::ATTR_NAME_DRIVE_NUMBER, number)});
  const int before = CError::GetErrorCode();
  bool loginRefused = false;
  if (logicalDrive)
    loginRefused = ApplyVolatileKeys(controller, logicalDrive, original);
  else
    CError::PrintError(m_printer, CMFacade::kCommandFailedMessage, "", 1);
  // The login refusal is the whole report of a failed login: it names the
  // newly created logical drive itself.
  if (before == 0 && CError::GetErrorCode() != 0 && !loginRefused)
    PrintUnappliedSetting(controller, number,
                          "its setting volatileencryptionkeys=" + m_texts.volatileEncryptionKeys + " could not be applied",
                          madeArray);
  return false;
}

void CCreateOp::PrintUnappliedSetting(const Handle& controller, const std::string& number, const std::string& clause,
                                      bool newArray) {
  const Handle made = FindFirstDevice(
      controller, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE), Criterion(LD::ATTR_NAME_DRIVE_NUMBER, number)});
  const std::string name = made ? GetDeviceTypeText(made, 0) : std::string("The new logical drive");
  const Handle array = made && newArray ? GetArrayOfDevice(made) : Handle();
  const std::string created =
      array ? GetDeviceTypeText(array, 0) + " and " + name + " were created" : name + " was created";
  CError::PrintError(m_printer, created + ", but " + clause + ".", "", 1);
}

void CCreateOp::PrintKeptLogicalDrive(const Handle& array, const std::string& number, bool newArray) {
  // The controller took the new logical drive, but a command sent for it
  // afterwards was refused: the drive stays on its array, and is named by
  // the number the failed result carries (the tree is not read again).
  const std::string name =
      "logicaldrive " + FormatAttributeValue(LD::ATTR_NAME_DRIVE_NUMBER, number, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  const std::string created = newArray ? GetDeviceTypeText(array, 0) + " and " + name + " were created"
                                       : name + " was created";
  // The caching step comes after the creation: a creation that failed
  // never reached it.
  const std::string caching =
      m_texts.caching == "disable" || m_lastFailedSetting == "caching" ? "" : ", and its caching was not enabled";
  CError::PrintError(m_printer,
                     m_lastFailedSetting.empty()
                         ? created + ", but it could not be read back" + caching + "."
                         : created + ", but its " + m_lastFailedSetting + " setting could not be applied" +
                               caching + ".",
                     "", 1);
}

void CCreateOp::ApplyAccelerator(const Handle& controller, const Handle& array, const std::string& number,
                                 bool bypassChanged) {
  const bool bypassOn =
      array->HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH);
  const bool apply = (!bypassChanged && !bypassOn) ||
                     ((m_texts.caching == "enable" || m_texts.caching == "default") && m_texts.ssdFlintpath == "disable");
  if (!apply) {
    if (bypassOn && m_texts.caching == "enable")
      m_printer.PrintLine(
          "Caching cannot be enabled on this logical drive because the QMK SSD Flintpath feature is currently enabled "
          "on the array. - Ignoring caching=enable");
    return;
  }
  (void)Operations::ReenumerateAll(controller);
  const bool asked = m_texts.caching == "enable" || m_texts.caching == "disable";
  const Handle logicalDrive = FindFirstDevice(
      controller, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE), Criterion(LD::ATTR_NAME_DRIVE_NUMBER, number)});
  // A caching choice the administrator named is applied or refused aloud,
  // never dropped because the controller or the drive was not read again:
  // on a controller without a cache board, which offers no array
  // accelerator change, "create ... caching=enable" would otherwise end
  // with exit 0 and the new logical drive's caching disabled.
  if (!controller->HasOperation(ConfigController::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR)) {
    if (asked)
      CError::PrintOperationNotSupported(m_printer, controller, ConfigController::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR);
    return;
  }
  if (!logicalDrive) {
    if (asked) CError::PrintError(m_printer, CMFacade::kCommandFailedMessage, "", 1);
    return;
  }
  StorageUTILS utils(m_printer, false);
  StorageCLI::ModifyArrayAccelerator(utils, logicalDrive, m_texts.caching);
  array->Refresh();
}

std::vector<std::string> NamesOfArraysAndLogicalDrives(const std::vector<Common::shared_ptr<Core::Device> >& arrays) {
  std::vector<std::string> names;
  for (const Handle& array : arrays) {
    names.push_back(GetDeviceTypeText(array, 0));
    for (const Handle& drive : FindDevices(array, {Criterion(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)}))
      names.push_back(GetDeviceTypeText(drive, 0));
  }
  return names;
}

namespace {

// The words for what a failed command made and its clean-up left: "array A
// and logicaldrive 1 were created, but " and the clause, its "it" form for
// one name.
void PrintMadeLeftBehind(CLIPrinter& printer, const std::vector<std::string>& names, const std::string& forOne,
                         const std::string& forMany) {
  const bool one = names.size() == 1;
  CError::PrintError(printer, ListOfNames(names) + (one ? " was created, but " : " were created, but ") +
                                  (one ? forOne : forMany),
                     "", 1);
}

}  // namespace

bool ToldMadeArraysUnread(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                          const std::vector<std::string>& names) {
  if (!ToldUnreadDriveList(printer, controller, "")) return false;
  // What the read would have shown is not known: what was made is named
  // as possibly there still, never as gone.
  if (!names.empty())
    PrintMadeLeftBehind(printer, names, "the controller could not be read again: it may stay on the controller.",
                        "the controller could not be read again: they may stay on the controller.");
  CError::SetErrorCode(1);
  return true;
}

void RemoveMadeArrays(CMFacade& facade, CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                      const std::vector<Common::shared_ptr<Core::Device> >& arrays) {
  // What the command made is named before it goes: should the controller
  // refuse to take it off again, the words say that it stays.
  std::vector<std::pair<std::string, std::vector<std::string> > > made;
  std::vector<std::string> all;
  for (const Handle& array : arrays) {
    const std::vector<std::string> names = NamesOfArraysAndLogicalDrives({array});
    made.emplace_back(array->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), names);
    // An array without a logical drive is in the tree only.
    if (names.size() > 1) all.insert(all.end(), names.begin(), names.end());
  }
  const int code = CError::GetErrorCode();
  {
    // The clean-up runs whole, as an undo does: a signal that comes
    // meanwhile is taken once the controller was read again, and then
    // finds what the clean-up left.
    const Common::Interruption::Hold hold;
    for (const Handle& array : arrays) facade.DeleteArray(array);
    (void)Operations::ReenumerateAll(controller);
  }
  // An array missing from a read that failed may be on the controller
  // still: with every command refused from the deletions on ("after": 184
  // on create-lab.json's slot 1, "create type=arrayr0
  // drives=1I:1:1-1I:1:3"), arrays A and B stayed with their logical
  // drives while the failed re-read held neither, and nothing was said.
  if (ToldMadeArraysUnread(printer, controller, all)) return;
  std::vector<std::string> stay;
  for (const auto& [arrayId, names] : made)
    if (FindFirstDevice(controller, {Criterion(Dev::ATTR_NAME_UNIQUE_ID, arrayId)}))
      stay.insert(stay.end(), names.begin(), names.end());
  if (!stay.empty())
    PrintMadeLeftBehind(printer, stay, "could not be deleted again: it stays on the controller.",
                        "could not be deleted again: they stay on the controller.");
  CError::SetErrorCode(code == 0 ? 1 : code);
}

std::string CCreateOp::GetUnassignedDriveList(const Handle& controller) const {
  std::vector<Core::Attribute> criteria{Criterion(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE),
                                        Criterion(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)};
  if (!m_texts.driveType.empty()) criteria.push_back(Criterion(PD::ATTR_NAME_INTERFACE, m_texts.driveType));
  Handle first = controller;
  const bool located = ResolveDriveWithLocation(first, false);
  std::string text;
  for (const Handle& drive : FindDevices(controller, criteria)) {
    if (!text.empty()) text += ",";
    if (drive->HasAttribute(PD::ATTR_NAME_PORT)) text += drive->GetValueFor(PD::ATTR_NAME_PORT) + ":";
    if (located && drive->HasAttribute(PD::ATTR_NAME_BOX)) text += drive->GetValueFor(PD::ATTR_NAME_BOX);
    text += ":";
    if (located && drive->HasAttribute(PD::ATTR_NAME_BAY)) text += drive->GetValueFor(PD::ATTR_NAME_BAY);
  }
  return text;
}

Common::pair<std::string, std::string> SplitAtSeparator(const std::string& text, const std::string& separator) {
  const std::size_t cut = separator.empty() ? std::string::npos : text.find(separator);
  if (cut == std::string::npos) return Common::pair<std::string, std::string>(text, std::string());
  const std::size_t rest = cut + separator.size();
  const std::size_t next = text.find(separator, rest);
  return Common::pair<std::string, std::string>(text.substr(0, cut),
                                                text.substr(rest, next == std::string::npos ? std::string::npos : next - rest));
}

bool CCreateOp::ProcessDrivesParameter(Handle& target) {
  if (!HasType(target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return true;
  if (m_texts.drives.empty()) m_texts.drives = "allunassigned";
  const Handle controller = GetControllerOfDevice(target);
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const DeviceList found = ParseDriveList(controller, error, m_texts.drives, m_texts.driveType, unassigned, wildcard);
  if (!error.empty()) {
    // The drives before a refused address are not used: nothing is made.
    if (!ToldUnreadDriveList(m_printer, controller, error)) CError::PrintError(m_printer, error, "", 1);
    return false;
  }
  DriveList drives = found;
  if (!drives.empty()) {
    if (unassigned || wildcard) {
      const Handle array = CreateArray(target, drives);
      if (!array) return false;
      target = array;
      return true;
    }
    std::string message;
    const Handle array = CheckCreateDriveList(m_printer, drives, message);
    if (!message.empty()) {
      CError::PrintError(m_printer, message, "", 1);
      return false;
    }
    // An HBA refusal printed by the check ends the command: nothing is made.
    // Going on with the array, the logical drive would be made right after
    // the error said the operation is not supported, and exit 1 would hide
    // a change.
    if (CError::GetErrorCode() != 0) return false;
    target = array;
    return true;
  }
  const bool offered = controller && controller->HasOperation(ConfigController::OPERATION_WRITE_CREATE_ARRAY);
  if (m_texts.drives == "allunassigned") {
    CError::PrintError(m_printer, "The specified controller does not have any unassigned physical drives on it.", "", 1);
    return false;
  }
  if (m_texts.drives == "?" && offered) {
    std::string text = "\n\"drives\" Available options are:\n";
    const std::string filter = CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, m_texts.driveType);
    const Common::shared_ptr<Core::DeviceOperation> operation =
        controller->GetOperation(ConfigController::OPERATION_WRITE_CREATE_ARRAY);
    std::size_t counted = 0;
    const Common::shared_ptr<Core::Capability> root = operation ? operation->pCapabilities(controller) : Common::shared_ptr<Core::Capability>();
    const Common::shared_ptr<Core::Capability> first = root ? Core::CapabilityFinder(root).FindFirst() : Common::shared_ptr<Core::Capability>();
    if (first) {
      for (Core::Capability::Iterator group = first->Begin(); group != first->End(); ++group) {
        const std::string kind = (*group)->GetValueFor(PD::ATTR_NAME_INTERFACE);
        if (!filter.empty() && filter != kind && filter != "?") continue;
        text.append("\n").append(MapString(kind)).append("\n");
        for (Core::Capability::Iterator child = (*group)->Begin(); child != (*group)->End(); ++child) {
          text.append(FormatPhysicalDriveList(controller, *child));
          ++counted;
        }
      }
    }
    if (counted == 0) text.append(MapString(filter)).append("\n None");
    m_printer.PrintLine(text);
    (void)ToldUnreadUnassignedDrives(m_printer, controller);
    return false;
  }
  if (offered) {
    CError::PrintError(m_printer,
                       "None of the specified physical drives were detected. Use the \"show\" command on devices to "
                       "show additional details about the configuration.",
                       "", 1);
  } else if (IsHBAModeActiveOrPending(controller)) {
    PrintHbaRefusal(controller);
  } else {
    CError::PrintOperationNotSupported(m_printer, controller, ConfigController::OPERATION_WRITE_CREATE_ARRAY);
  }
  return false;
}

Handle CCreateOp::CreateArray(const Handle& target, const DriveList& drives) {
  const Handle controller = GetControllerOfDevice(target);
  if (!controller || !controller->HasOperation(ConfigController::OPERATION_WRITE_CREATE_ARRAY)) {
    if (IsHBAModeActiveOrPending(controller))
      PrintHbaRefusal(controller);
    else
      CError::PrintOperationNotSupported(m_printer, controller, ConfigController::OPERATION_WRITE_CREATE_ARRAY);
    return Handle();
  }
  const Common::shared_ptr<Core::DeviceOperation> operation =
      controller->GetOperation(ConfigController::OPERATION_WRITE_CREATE_ARRAY);
  if (controller->HasAttribute(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY)) {
    const std::string limitText = controller->GetValueFor(AC::ATTR_NAME_MAX_DRIVES_PER_ARRAY);
    const unsigned long long limit = static_cast<unsigned long long>(Common::StringToNumber<long long>(limitText));
    if (drives.size() > limit) {
      CError::PrintError(m_printer,
                         "The number of drives specified exceeds the maximum number of drives per array for this "
                         "controller which is " +
                             limitText,
                         "", 1);
      return Handle();
    }
  }
  std::string reference;
  std::size_t accepted = 0;
  std::size_t skipped = 0;
  bool predictive = false;
  bool exposed = false;
  bool refused = false;
  DriveList selected;
  for (const Handle& drive : drives) {
    if (!drive) continue;
    const bool unassignedDrive = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
    const bool usableState = drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK) ||
                             drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
    if (unassignedDrive && usableState && drive->HasAttribute(PD::ATTR_NAME_INTERFACE)) {
      const std::string kind = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
      if ((reference.empty() || kind == reference) && (m_texts.driveType.empty() || kind == m_texts.driveType)) {
        reference = kind;
        ++accepted;
      } else {
        CError::PrintError(m_printer, kDifferingTypes, "", 1);
        refused = true;
      }
      if (drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)) predictive = true;
    } else if (unassignedDrive && usableState) {
      // Without an interface the drive is neither refused nor counted: it
      // joins, and the controller judges it.
    } else if (!unassignedDrive) {
      ++skipped;
    } else {
      TellDriveStateRefusal(m_printer, drive);
      refused = true;
    }
    if (refused) break;
    if (!unassignedDrive) continue;
    selected.push_back(drive);
    const bool visible = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
    if (!m_forced && visible) exposed = true;
    if (visible && drive->HasAttributeAndIs(PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE)) {
      // Asked even with "forced": a drive the system boots from.
      if (!ConfirmUnlessForced(refused, false,
                               GetDeviceTypeText(drive, 0) +
                                   " This drive is visible to the OS and has been set as a boot target. This may "
                                   "result in data might be lost. Continue? (y/n)"))
        break;
    }
  }
  if (!refused && predictive &&
      !ConfirmUnlessForced(refused, m_forced,
                           " You have selected at least one physical drive which is in a predictive failure state. "
                           "Using a drive that is in this state is not recommended as it may increase the chance of "
                           "array failure and lead to potential data loss. Continue? (y/n)"))
    CError::PrintError(m_printer, kNotCreated, "", 1);
  if (!refused && exposed &&
      !ConfirmUnlessForced(refused, m_forced,
                           "One or more selected drive are currently exposed to the OS. This action will cause the "
                           "physical drive(s) to be removed from the operating system. Continue? (y/n)"))
    CError::PrintError(m_printer, kNotCreated, "", 1);
  if (accepted > 0 && skipped > 0)
    m_printer.PrintLine(
        "\nWarning: The specified range included drives that were previously\n         assigned and will be omitted "
        "from the resulting logical\n         drive.\n");
  if (refused) return Handle();
  operation->ClearArguments();
  for (const Handle& drive : selected)
    if (drive->HasAttribute(Dev::ATTR_NAME_UNIQUE_ID))
      SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID));
  const Core::OperationReturn result = controller->Perform(operation);
  operation->ClearArguments();
  m_facade.CheckOperationReturn(result);
  if (!result.IsSuccess()) return Handle();
  const Handle array = FindFirstDevice(controller, {Criterion(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY),
                                                    Criterion(A::ATTR_NAME_ARRAY_NUMBER, result.GetValueFor(A::ATTR_NAME_ARRAY_NUMBER))});
  // Not found by its number: nothing is said and no array is handed back
  // (the creation adds the array it numbers below the controller).
  if (!array) return Handle();
  const Core::Device::ResultList reread = array->Refresh();
  (void)reread;
  m_madeArray = true;
  return array;
}
