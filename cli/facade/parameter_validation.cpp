// The gate every configuration command passes before an operation runs
// with the user's name=value parameters: each value is checked against
// the capability tree the operation publishes for the device, a "?" is
// answered with the option listing, and accepted values are rewritten
// into the exact values the operation takes.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/strings/size_format.h"
#include "cli/words/cli_error.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/device_operation.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;

typedef Common::shared_ptr<Core::Capability> CapabilityHandle;

const char kNoOptions[] = "There are no options currently available.";
const char kUseableBlocks[] = "ATTR_NAME_USEABLE_BLOCKS";
const char kCacheRatioReadPercent[] = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
const char kCacheRatio[] = "ATTR_NAME_CACHE_RATIO";
const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";
const char kRaid[] = "ATTR_NAME_RAID";
const char kParityGroupCount[] = "ATTR_NAME_PARITY_GROUP_COUNT";
const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kParityInitialization[] = "ATTR_NAME_PARITY_INITIALIZATION_METHOD";
const char kAccelerationMode[] = "ATTR_NAME_ACCELERATION_MODE";
const char kPerformanceProfile[] = "ATTR_NAME_PERFORMANCE_PROFILE";

const char kAdvancedParameters[] = "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS";
const char kHealArray[] = "OPERATION_WRITE_HEAL_ARRAY";
const char kEraseDrive[] = "OPERATION_WRITE_ERASE_DRIVE";
const char kMoveLogicalDrive[] = "OPERATION_WRITE_MOVE_LOGICAL_DRIVE";
const char kCreateLogicalDrive[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
const char kSsdCachingParameters[] = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";

bool IsOpenRange(const CapabilityHandle& node, const char* attributeName) {
  return node && node->GetValueFor(Cap::ATTR_NAME_INSTANCE_RANGE) == Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN &&
         node->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == attributeName;
}

CapabilityHandle FindClass(const CapabilityHandle& root, const std::string& attributeName) {
  if (!root) return CapabilityHandle();
  for (Core::Capability::Iterator it = root->Begin(); it != root->End(); ++it)
    if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == attributeName) return *it;
  return CapabilityHandle();
}

// The custom performance profile, below which the advanced controller
// parameters are offered (the last one met wins).
CapabilityHandle CustomProfile(const CapabilityHandle& root, const CapabilityHandle& fallback) {
  CapabilityHandle found = fallback;
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, kPerformanceProfile));
  Core::CapabilityFinder::Result classes;
  Common::list<std::string> paths;
  finder.FindDescendantPaths(classes, paths);
  for (const CapabilityHandle& profileClass : classes)
    for (Core::Capability::Iterator it = profileClass->Begin(); it != profileClass->End(); ++it)
      if ((*it)->GetValueFor(kPerformanceProfile) == "ATTR_VALUE_PERFORMANCE_PROFILE_CUSTOM") found = *it;
  return found;
}

double Megabytes(const std::string& blocksText) {
  int unit = SIZE_UNIT_MB;
  return ConvertBlocksText(blocksText, unit, SIZE_MODE_PLAIN);
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A size in megabytes becomes blocks; the rounded bounds a listing shows
// become the exact bounds. The text is read once, digits only; false when
// it is no size or does not fit.
bool RewriteSize(const CapabilityHandle& sizeClass, std::string& value) {
  const std::string minimum = sizeClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  const std::string maximum = sizeClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  if (value == "default" || value == "max") {
    value = maximum;
    return true;
  }
  if (value == "min") {
    value = minimum;
    return true;
  }
  if (value == "maxmbr") {
    value = "4294967296";
    return true;
  }
  std::uint64_t megabytes = 0;
  if (!TryParseUInt64(value, megabytes)) return false;
  if (megabytes == static_cast<std::uint64_t>(Megabytes(minimum) + 0.5)) {
    value = minimum;
  } else if (megabytes == static_cast<std::uint64_t>(Megabytes(maximum))) {
    value = maximum;
  } else {
    std::uint64_t blocks = 0;
    if (!TryParseMBToBlocks(value, blocks)) return false;
    value = std::to_string(blocks);
  }
  return true;
}

// A read/write ratio becomes the read percentage; false when the parts
// are not digit strings.
bool RewriteCacheRatio(const CapabilityHandle& ratioClass, std::string& value) {
  if (value == "max") {
    value = ratioClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
    return true;
  }
  if (value == "default") {
    std::string percent = "0";
    for (Core::Capability::Iterator it = ratioClass->Begin(); it != ratioClass->End(); ++it) {
      if ((*it)->GetValueFor(Cap::ATTR_NAME_DEFAULT_VALUE) == Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE) {
        percent = (*it)->GetValueFor(kCacheRatioReadPercent);
        break;
      }
    }
    value = DoubleToString(std::strtod(percent.c_str(), nullptr));
    return true;
  }
  const std::string::size_type slash = value.find('/');
  const std::string readText = slash == std::string::npos ? value : value.substr(0, slash);
  const std::string writeText = slash == std::string::npos ? value : value.substr(slash + 1);
  if (!IsDigits(readText) || !IsDigits(writeText)) return false;
  const double read = std::strtod(readText.c_str(), nullptr);
  const std::string minimum = ratioClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  const std::string maximum = ratioClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  if (read == static_cast<double>(std::strtoll(minimum.c_str(), nullptr, 10)))
    value = minimum;
  else if (read == static_cast<double>(std::strtoll(maximum.c_str(), nullptr, 10)))
    value = maximum;
  else
    value = DoubleToString(read);
  return true;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A piece of the listing as a unique id: cut at the first blank, newline,
// carriage return or tab that is not its first character, and stripped of
// such characters at its end.
std::string ListingPiece(const std::string& piece) {
  std::string text = Upper(piece);
  const std::string::size_type cut = text.find_first_of(" \n\r\t");
  if (cut != std::string::npos && cut != 0) text.erase(cut);
  const std::string::size_type last = text.find_last_not_of(" \n\r\t");
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

// The refusal of a drive offered for healing an array: the offered drives
// by their display names.
void RefuseHealDrive(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device, const std::string& value,
                     const std::string& word, const std::string& listing) {
  std::string message = "Syntax Error.";
  if (word == "?") message.clear();
  const std::string location = GetPhysicalDriveNameById(GetControllerOfDevice(device), value);
  if (!location.empty()) message = "Invalid drive(s) specified: " + location;
  message += "\nAvailable options are:";
  const Common::shared_ptr<Core::Device> parent = device->GetParent();
  std::string::size_type start = 0;
  while (start <= listing.size()) {
    std::string::size_type end = listing.find(' ', start);
    if (end == std::string::npos) end = listing.size();
    const std::string piece = ListingPiece(listing.substr(start, end - start));
    start = end + 1;
    if (piece.empty() || !parent) continue;
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute(kUniqueId, piece));
    const Common::shared_ptr<Core::Device> drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (drive) message += "\n   " + GetPhysicalDriveDisplayName(drive, 0, true);
  }
  if (value == "?")
    printer.PrintLine(message);
  else
    CError::PrintError(printer, message, "", 1);
}

}  // namespace

bool CMFacade::ValidateParameters(const Common::shared_ptr<Core::Device>& device, const std::string& operationName,
                                  ParameterList& parameters) {
  int queries = 0;
  for (const auto& parameter : parameters)
    if (parameter.second == "?") ++queries;
  if (queries > 1) {
    CError::PrintError(m_printer, "Only one query can be issued at a time.", "", 1);
    return false;
  }
  if (!device || !device->HasOperation(operationName)) {
    if (!device || !device->HasUnavailableOperation(operationName)) {
      CError::PrintError(m_printer,
                         "This operation is not supported with the current configuration. Use the \"show\" command on "
                         "devices to show additional details about the configuration.",
                         "", 1);
    } else if (CError::GetUnavailableReason(device, operationName) ==
               "ATTR_VALUE_UNAVAILABLE_REASON_MAX_LOGICAL_DRIVE_COUNT_REACHED") {
      CError::PrintError(m_printer,
                         "This operation cannot be completed because the maximum number of logical drives supported "
                         "on this controller has been reached.",
                         "", 1);
    } else {
      CError::PrintOperationNotSupported(m_printer, device, operationName);
    }
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
  CapabilityHandle root = operation ? operation->pCapabilities(device) : CapabilityHandle();
  CapabilityHandle previousRoot;
  std::string raidLevel;
  std::string parityGroups = "1";
  bool result = true;

  // An error left by an earlier step of the command does not excuse these
  // parameters from the check: the walk stops only on an error of its own,
  // and the earlier code is kept when there is none. Ending the walk on an
  // error code already set would answer true with nothing checked, and
  // the caller would hand the typed words to the operation as they are
  // ("raid=7" as the RAID level "7", "size=max" as a block count): input
  // the controller is given unchecked.
  const int codeOnEntry = CError::m_nErrorCode;
  CError::m_nErrorCode = 0;

  for (auto& parameter : parameters) {
    if (!result || CError::m_nErrorCode != 0) break;
    const std::string& name = parameter.first;
    std::string& value = parameter.second;
    const std::string word = TranslateParameterValue(name, value);

    if (operationName == kAdvancedParameters) root = CustomProfile(root, root);
    CapabilityHandle parameterClass = FindClass(root, name);
    if (!parameterClass && previousRoot) parameterClass = FindClass(previousRoot, name);
    const CapabilityHandle instance = FindCapabilityInstanceForValue(parameterClass, name, word);
    std::string listing = FormatParameterOptions(parameterClass, name, device, raidLevel, parityGroups, false);
    const bool stripeGuard = name == kStripeSize && word == value && value != "current" && value != "default";
    const bool marksRatio =
        name == kCacheRatioReadPercent && device->HasAttribute(kCacheRatio) && listing.find(kNoOptions) == std::string::npos;

    if (value == "?" && operationName != kHealArray) {
      if (marksRatio) {
        MarkCurrentCacheRatio(listing, device);
      } else if (operationName == kEraseDrive) {
        listing = GetPhysicalDriveDisplayName(device, 0, true) + " " + listing;
      }
      m_printer.PrintLine(listing);
      result = false;
      continue;
    }

    if (!stripeGuard && instance) {
      previousRoot = root;
      root = instance;
      if (IsOpenRange(parameterClass, kUseableBlocks)) {
        if (!RewriteSize(parameterClass, value)) {
          CError::PrintError(m_printer, FormatInvalidOptionMessage(device, name, value), listing, 1);
          result = false;
        }
      } else if (IsOpenRange(parameterClass, kCacheRatioReadPercent)) {
        if (!RewriteCacheRatio(parameterClass, value)) {
          CError::PrintError(m_printer, "Invalid cache ratio.", "", 1);
          result = false;
        }
      } else {
        value = instance->GetValueFor(name);
        if (name == kRaid) raidLevel = value;
        if (name == kParityGroupCount) parityGroups = value;
        if (operationName == kHealArray || operationName == kSsdCachingParameters) root = previousRoot;
      }
      continue;
    }

    // Refused by the tree: a few values pass unchanged for the caller to
    // decide.
    if (value == "default") continue;
    if (name == kUniqueId && operationName == kMoveLogicalDrive) continue;
    if (name == kParityInitialization) {
      if (value == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID" ||
          value == "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT")
        continue;
      CError::PrintError(m_printer, "Invalid parameters. parityinitializationmethod \n" + listing, "", 1);
      result = false;
      continue;
    }
    if (name == kUniqueId && operationName == kHealArray) {
      RefuseHealDrive(m_printer, device, value, word, listing);
      result = false;
      continue;
    }
    if (name == kAccelerationMode && operationName == kCreateLogicalDrive &&
        value == "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT")
      continue;
    const std::string message = FormatInvalidOptionMessage(device, name, value);
    if (marksRatio) MarkCurrentCacheRatio(listing, device);
    if (operationName == kEraseDrive) {
      m_printer.PrintLine(message + listing);
    } else {
      CError::PrintError(m_printer, message, listing, 1);
    }
    result = false;
  }
  if (CError::m_nErrorCode == 0) CError::m_nErrorCode = codeOnEntry;
  return result;
}
