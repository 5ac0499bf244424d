#include "cli/dispatch/storage_utils.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

#include "cli/dispatch/drive_state_refusal.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/targets/drive_lists.h"
#include "cli/session/executor_state.h"
#include "cli/words/cli_error.h"
#include "cli/targets/display_order.h"
#include "cli/targets/drive_list.h"
#include "cli/words/keyword_tables.h"
#include "cli/words/prompts.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/capability_finder.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "cli/words/secret_parameters.h"
#include "common/secure_zero.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/removable_media.h"

namespace {

namespace Drive = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

bool IsUsableStatus(const Common::shared_ptr<Core::Device>& d) {
  return d->HasAttributeAndIs(Drive::ATTR_NAME_STATUS, Drive::ATTR_VALUE_STATUS_OK) ||
         d->HasAttributeAndIs(Drive::ATTR_NAME_STATUS, Drive::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE);
}

}  // namespace

std::string MaskSecretValues(const std::string& commandText) {
  std::vector<std::string> words = SplitQuoted(commandText, true, ' ');
  for (std::string& word : words) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos && IsSecretWord(word, 0, word.size())) word = word.substr(0, equals + 1) + "********";
  }
  return JoinWords(words.begin(), words.end(), " ");
}

std::string MaskParameterValues(const std::string& commandText) {
  std::vector<std::string> words = SplitQuoted(commandText, true, ' ');
  bool command = false;
  for (std::string& word : words) {
    const size_t equals = word.find('=');
    if (command && equals != std::string::npos) word = word.substr(0, equals + 1) + "********";
    if (!command && IsCommandWord(word)) command = true;
  }
  return JoinWords(words.begin(), words.end(), " ");
}

StorageUTILS::StorageUTILS(const CLIPrinter& printer, bool errorFlag)
    : m_printer(printer), m_errorFlag(errorFlag), m_interactive(VLKSCL_PRIVATE::_gEnableCommandLineHistory) {}

StorageUTILS::~StorageUTILS() {
  Common::SecureClear(m_commandText);
  for (auto& parameter : m_parameters)
    if (IsSecretParameterName(parameter.first)) Common::SecureClear(parameter.second);
}

bool StorageUTILS::ReportUnusedParameters(bool maskEveryValue) {
  if (m_parameters.empty()) return false;
  m_printer.PrintLine("");
  m_printer.PrintLine("Command Line Entered: ");
  // The echo masks secret values: echoed as typed, "ctrl slot=0 login
  // user=crypto password=Secret1 masterkey=x extra" would print the
  // password on the screen and into any captured output.
  m_printer.PrintLine("   " + ShownCommandText(maskEveryValue ? MaskParameterValues(m_commandText) : MaskSecretValues(m_commandText)));
  CError::PrintError(m_printer, "\"" + m_parameters.front().first + "\"  See help for usage.", "", 1);
  return true;
}

void StorageUTILS::CheckUnusedParameters(bool& failed, bool maskEveryValue) {
  if (!failed && ReportUnusedParameters(maskEveryValue)) failed = true;
}

void StorageUTILS::RequireTargetType(bool& failed, const std::string& type, const std::string& message) {
  if (failed) return;
  if (!m_selectedDevices.empty() && m_selectedDevices.front().first &&
      m_selectedDevices.front().first->HasAttributeAndIs(ATTR_NAME_TYPE, type)) {
    return;
  }
  CError::PrintError(m_printer, message, "", 1);
  failed = true;
}

void StorageUTILS::CheckAllowedValue(bool& failed, const std::string& value, const std::string& a,
                                     const std::string& b, const std::string& c, const std::string& d) {
  if (failed) return;
  for (const std::string* allowed : {&a, &b, &c, &d}) {
    if (!allowed->empty() && value == *allowed) return;
  }
  CError::PrintError(m_printer, value, "", 1);
  failed = true;
}

bool StorageUTILS::ListOptions(const std::string& value, bool restrict, const std::string& header,
                               const std::string& name, const OptionList& options) {
  if (value != "?" && restrict) return false;
  m_printer.PrintLine(header);
  for (const auto& [optionName, text] : options) {
    if (optionName == name) m_printer.PrintLine(text);
  }
  return true;
}

std::string StorageUTILS::JoinDriveAddress(const std::vector<std::string>& parts) {
  std::string result = JoinWords(parts.begin(), parts.end(), ":");
  if (result.empty() || result == "*") return result;
  while (!result.empty() && result.back() == '*') result.pop_back();
  return result;
}

bool StorageUTILS::FilterByDriveType(const std::string& word) {
  // A drive-type word is one that the value word table translates into an
  // interface, the shingled-recording ones included: the "?" listing offers
  // them, so they are taken. Refused, "pd all show status drivetype=?" on a
  // controller with a shingled SAS drive would list "sas_smr_dm", and
  // "drivetype=sas_smr_dm" would then be told an invalid drive type.
  const std::string interface = CMFacade::TranslateParameterValue(Drive::ATTR_NAME_INTERFACE, word);
  if (word != "?" && interface == word) {
    m_printer.PrintLine("Invalid drive type specified.");
    // The command cannot do what was asked: left at 0, "pd all show status
    // drivetype=xyz" would end in exit 0 having shown nothing, which a
    // script reads as done.
    CError::SetErrorCode(1);
    return false;
  }
  if (word == "?") {
    if (!m_selectedDevices.empty()) {
      CMFacade facade(m_printer);
      ProcessDriveTypeParameter(facade, GetControllerOfDevice(m_selectedDevices.front().first), word, true);
    }
    return false;
  }
  SelectedDevices kept;
  for (const TargetEntry& entry : m_selectedDevices) {
    if (!entry.first || !entry.first->HasAttributeAndIs(ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)) {
      CError::PrintError(m_printer, "The specified target must be a physical drive.", "", 1);
      return false;
    }
    if (entry.first->HasAttributeAndIs(Drive::ATTR_NAME_INTERFACE, interface)) kept.push_back(entry);
  }
  m_selectedDevices.swap(kept);
  return true;
}

void StorageUTILS::SelectDrivesOfferingValue(const std::string& attributeName, const std::string& operationName,
                                             const std::string& word) {
  const std::string value = CMFacade::TranslateParameterValue(attributeName, word);
  SelectedDevices kept;
  for (const TargetEntry& entry : m_selectedDevices) {
    const Common::shared_ptr<Core::Device>& device = entry.first;
    if (!device || !device->HasAttributeAndIs(ATTR_NAME_TYPE, Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
        !device->HasAttributeAndIs(Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) ||
        !device->HasOperation(operationName)) {
      continue;
    }
    const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
    if (!operation) continue;
    Core::CapabilityFinder classes(operation->GetCapabilities(device));
    classes.AddCriterion(Core::Attribute(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
    const Common::shared_ptr<Core::Capability> parameter = classes.FindFirst();
    if (parameter && CMFacade::FindCapabilityInstanceForValue(parameter, attributeName, value))
      kept.push_back(TargetEntry(device, false));
  }
  m_selectedDevices.swap(kept);
}

Common::shared_ptr<Core::Capability> StorageUTILS::FindDefaultCapabilityInstance(
    const std::string& attributeName, const Common::shared_ptr<Core::Capability>& tree) {
  namespace Cap = Interface::NIMBMod::Capability;
  if (!tree) return Common::shared_ptr<Core::Capability>();
  Core::CapabilityFinder classes(tree);
  classes.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  const Common::shared_ptr<Core::Capability> parameter = classes.FindFirst();
  if (!parameter) return parameter;
  // The default is one of the class's allowed values, its own children,
  // as a CapabilityFinder over the class searches them: a default further
  // down belongs to a parameter nested below one of those values.
  Core::CapabilityFinder values(parameter);
  values.AddCriterion(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE));
  return values.FindFirst();
}

bool StorageUTILS::CheckDrivesForNewArray(const Common::shared_ptr<Core::Device>& controller,
                                          const std::string& drives, const std::string& driveType) {
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const DeviceList list =
      ParseDriveList(controller, error, ParsePhysicalDriveList(drives, m_printer, true), "", unassigned, wildcard);
  std::string remembered;
  const std::string wanted = CMFacade::TranslateParameterValue(Drive::ATTR_NAME_INTERFACE, driveType);
  for (auto it = list.begin(); it != list.end(); ++it) {
    const Common::shared_ptr<Core::Device>& d = *it;
    if (d->HasAttribute(Drive::ATTR_NAME_INTERFACE) &&
        d->HasAttributeAndIs(Drive::ATTR_NAME_DRIVE_TYPE, Drive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
        IsUsableStatus(d)) {
      const std::string interface = d->GetValueFor(Drive::ATTR_NAME_INTERFACE);
      if ((!remembered.empty() && interface != remembered) || (!driveType.empty() && interface != wanted)) {
        CError::PrintError(m_printer,
                           "The array could not be created because drives of differing types were specified (e.g. "
                           "you can't mix sas, sata, solid state sas (ss_sas), or solid state sata (ss_sata) etc). "
                           "Use the \"drivetype\" parameter to specify drive type.",
                           "", 1);
        return true;
      }
      remembered = interface;
    } else if (!IsUsableStatus(d)) {
      TellDriveStateRefusal(m_printer, d);
      return true;
    }
  }
  return false;
}

bool StorageUTILS::DrivesDifferInCapacity(const Common::shared_ptr<Core::Device>& controller,
                                          const std::string& drives, const std::string& driveType) {
  (void)driveType;
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  const DeviceList list =
      ParseDriveList(controller, error, ParsePhysicalDriveList(drives, m_printer, true), "", unassigned, wildcard);
  if (list.empty()) return false;
  const char* const kBlocks = Drive::ATTR_NAME_MARKETING_BLOCKS;
  const Common::shared_ptr<Core::Device> first = *list.begin();
  if (!first->HasAttribute(kBlocks)) return false;
  const std::string size = first->GetValueFor(kBlocks);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if ((*it)->HasAttribute(kBlocks) && (*it)->GetValueFor(kBlocks) != size) return true;
  }
  return false;
}

void StorageUTILS::SortSelectedTargets(SelectedDevices& selection, bool physicalView) {
  DeviceList devices;
  for (const TargetEntry& entry : selection) devices.push_back(entry.first);
  SortDevicesForDisplay(devices, physicalView);
  SelectedDevices sorted;
  for (const Common::shared_ptr<Core::Device>& device : devices) {
    bool reenumerated = false;
    for (const TargetEntry& entry : selection) {
      if (entry.first.get() == device.get()) {
        reenumerated = entry.second;
        break;
      }
    }
    sorted.emplace_back(device, reenumerated);
  }
  selection.swap(sorted);
}

bool StorageUTILS::MountRemovableDevice(const std::string& device, const std::string& directory) {
  // The directory and its parents are made as the removable-media layer
  // makes a mount point's parents.
  const bool made = VLKCOMMON::MakeDirectories(directory);
  if (!made) {
    std::printf("ERROR: could not create temporary mount point\n");
    return false;
  }
  const int result = Interface::SysMod::Platform::Get().Mount(device, directory, "vfat", 0, "");
  if (result != 0 && result != -EBUSY) {
    std::printf("ERROR could not mount device\nerrno=%d\n", -result);
    return false;
  }
  return true;
}

void StorageUTILS::SortByTypeText(DeviceList& devices) {
  std::vector<Common::shared_ptr<Core::Device>> list(devices.begin(), devices.end());
  const auto keyOf = [](const Common::shared_ptr<Core::Device>& device) {
    return GetDeviceTypeText(GetControllerOfDevice(device), 0) + " " + GetDeviceTypeText(GetArrayOfDevice(device), 6) +
           " " + GetDeviceTypeText(device, 6) + " ";
  };
  for (size_t pass = 1; pass < list.size(); ++pass) {
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      if (!(keyOf(list[i]) < keyOf(list[i + 1]))) std::swap(list[i], list[i + 1]);
    }
  }
  devices.clear();
  for (const Common::shared_ptr<Core::Device>& device : list) devices.push_back(device);
}
