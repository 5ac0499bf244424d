// The "Available options are:" text of a parameter, built from its class
// in an operation's capability tree: the general one-line-per-value form,
// the three range forms and the forms of six controller and array
// settings that are listed in words of their own.

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/strings/attribute_value_format.h"
#include "cli/strings/size_format.h"
#include "cli/strings/tenths_of_seconds.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "core/device_finder.h"
#include "core/device_operation.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;

typedef Common::shared_ptr<Core::Capability> CapabilityHandle;

const char kHeader[] = "\nAvailable options are:";
// Each option brings its own line break in front, so the listing needs just one closing "\n" after
// the last option.
const char kLine[] = "\n   ";
const char kNoOptions[] = "There are no options currently available.";
// A controller's boot volume id equal to this text gets no "current drive" mark in
// BootVolumePrecedence.
const char kNoBootVolume[] = "00000000000000000000000000000000";

// An open class describes a range by its minimum and maximum; FormatParameterOptions picks the
// range forms by this. The node must not be empty.
bool IsOpen(const CapabilityHandle& node) {
  return node->GetValueFor(Cap::ATTR_NAME_INSTANCE_RANGE) == Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN;
}

// An instance without the flag is simply not marked, the same as one whose flag holds another
// value.
bool IsMarked(const CapabilityHandle& instance, const char* flag, const char* trueValue) {
  return instance->HasAttribute(flag) && instance->GetValueFor(flag) == trueValue;
}
bool IsCurrent(const CapabilityHandle& instance) {
  return IsMarked(instance, Cap::ATTR_NAME_CURRENT_VALUE, Cap::ATTR_VALUE_CURRENT_VALUE_TRUE);
}
bool IsDefault(const CapabilityHandle& instance) {
  return IsMarked(instance, Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The result keeps its fraction, so that SizeRange can round the two ends of the range
// differently.
double Megabytes(const std::string& blocksText) {
  int unit = SIZE_UNIT_MB;
  return ConvertBlocksText(blocksText, unit, SIZE_MODE_PLAIN);
}

// The minimum is rounded to the nearest megabyte and the maximum is cut: 33.6 MB is listed as
// "Min: 34" and 1000.9 MB as "Max: 1000". Cutting keeps the listed maximum from exceeding the real
// one.
void SizeRange(const CapabilityHandle& sizeClass, std::string& text) {
  const std::string minimumBlocks = sizeClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  const std::string maximumBlocks = sizeClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  const std::uint64_t minimum = static_cast<std::uint64_t>(Megabytes(minimumBlocks) + 0.5);
  const std::uint64_t maximum = static_cast<std::uint64_t>(Megabytes(maximumBlocks));
  text += kLine + std::string("Max: ") + std::to_string(maximum) + " (Units in MB)";
  text += kLine + std::string("Min: ") + std::to_string(minimum) + " (Units in MB)";
  // True from 4294967296 blocks on, the first count that does not fit in 32 bits. With blocks of
  // 512 bytes that is the 2 TB named in the line, so the keyword is listed only when the range
  // reaches that limit.
  if ((ParseUInt64(maximumBlocks) >> 32) != 0)
    text += kLine + std::string("MaxMBR: Max. for MBR Partition Table (2097152 MB = 2 TB)");
}

// The bounds are read percentages, and each one doubles as the write share of the other, which
// makes a ratio only when they add up to 100: 10 and 90 give "10% read / 90% write" first and "90%
// read / 10% write" last. The two lines with a point stand for the steps between.
void CacheRatioRange(const CapabilityHandle& ratioClass, std::string& text) {
  const std::string minimum = ratioClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
  const std::string maximum = ratioClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
  const std::string increment = ratioClass->GetValueFor("ATTR_NAME_CACHE_RATIO_INCREMENT");
  text += kLine + minimum + "% read / " + maximum + "% write";
  text += kLine + std::string(".");
  text += kLine + std::string(".");
  text += kLine + maximum + "% read / " + minimum + "% write";
  text.append("\n").append(kLine).append("Values must be in increments of ").append(increment).append("%");
}

// The values of the instances marked current and default, read under name.
void CurrentAndDefault(const CapabilityHandle& capabilityClass, const std::string& name, std::string& current,
                       std::string& byDefault) {
  // The loop ends once both texts are filled, so the callers pass them in empty. One instance may
  // carry both marks and fill both. A mark that no instance carries leaves its text empty.
  for (Core::Capability::Iterator it = capabilityClass->Begin(); it != capabilityClass->End(); ++it) {
    if (!current.empty() && !byDefault.empty()) break;
    if (IsCurrent(*it)) current = (*it)->GetValueFor(name);
    if (IsDefault(*it)) byDefault = (*it)->GetValueFor(name);
  }
}

// An idle delay under one second (2 to 9 tenths; 0 is disabled, 1 high
// priority). In whole seconds it reads 0, the disable value: a controller
// idle at 5 tenths would be listed as "current: 0" and "idle (current,
// with surfacescandelay=0)", and that value typed back disables the scan.
// Such a delay alone is shown with its tenths ("0.5"); every other delay
// is shown in whole seconds, the remainder dropped.
bool IsSubSecondDelay(std::uint32_t tenths) { return tenths > 1 && tenths < 10; }

// The sub-second idle delay of a controller that keeps its delay in
// tenths of a second ("0.5"); empty for any other delay, or a controller
// without the tenths.
std::string SubSecondIdleDelay(const DeviceHandle& device) {
  const char* const extended = "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED";
  if (!device || !device->HasAttribute(extended)) return "";
  // The raw value counts tenths: 5 gives "0.5", while 0, 1, 10 and 35 give an empty text, which
  // tells SurfaceScanDelay to keep the current value from the capability.
  const std::uint32_t tenths = Common::StringToNumber<std::uint32_t>(device->GetValueFor(extended));
  return IsSubSecondDelay(tenths) ? TenthsAsSeconds(tenths) : "";
}

// Builds one line from the range and the marked values: bounds 0 and 30 with 3 as current and
// default read "0 = disabled | [1..30] secs (current: 3, default: 3)". This form ends in a line
// break of its own, so the listing closes with a blank line.
void SurfaceScanDelay(const CapabilityHandle& capabilityClass, const std::string& attributeName,
                      const DeviceHandle& device, std::string& text) {
  std::string current, byDefault;
  CurrentAndDefault(capabilityClass, attributeName, current, byDefault);
  const std::string idle = SubSecondIdleDelay(device);
  // The device's delay in tenths replaces only the current value; the default still comes from the
  // capability.
  if (!idle.empty()) current = idle;
  text += kLine + capabilityClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE) + " = disabled | [1.." +
          capabilityClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE) + "] secs (current: " + current +
          ", default: " + byDefault + ")\n";
}

void SurfaceScanMode(const CapabilityHandle& capabilityClass, std::string& text) {
  // The class's own attribute tells the unit of its values, and the same name must then be used to
  // read the instances.
  const bool extended =
      capabilityClass->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED";
  const std::string name = extended ? "ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED" : "ATTR_NAME_SURFACE_ANALYSIS_DELAY";
  std::string current, byDefault;
  CurrentAndDefault(capabilityClass, name, current, byDefault);
  // The modes are settled on the raw values, before the conversion to seconds below. Afterwards a
  // delay of 10 tenths would read "1" and be taken for high priority.
  const std::string currentClass = current == "0" ? "disable" : current == "1" ? "high" : "idle";
  const std::string defaultClass = byDefault == "0" ? "disable" : byDefault == "1" ? "high" : "idle";
  // The extended delay is kept in tenths of a second: shown in whole
  // seconds, but for a delay under one second.
  const auto seconds = [](const std::string& text) {
    const std::uint32_t tenths = Common::StringToNumber<std::uint32_t>(text);  // Common::ToUInt32
    // 30 gives "3", 35 gives "3" and 5 gives "0.5".
    return IsSubSecondDelay(tenths) ? TenthsAsSeconds(tenths) : std::to_string(tenths / 10);
  };
  // A raw "1" stands for high priority and not for a tenth of a second, so it is not converted.
  if (extended && current != "1") current = seconds(current);
  if (extended && byDefault != "1") byDefault = seconds(byDefault);
  for (const char* mode : {"disable", "high"}) {
    text += kLine + std::string(mode);
    if (currentClass == mode) text += " (current)";
    if (defaultClass == mode) text += " (default)";
  }
  text += kLine + std::string("idle");
  if (currentClass == "idle") text += " (current, with surfacescandelay=" + current + ")";
  if (defaultClass == "idle") text += " (default, with surfacescandelay=" + byDefault + ")";
}

// Looks for a logical drive first and for a physical drive only if none has the id, because the
// two kinds keep it under different attributes. The result is the drive's display name, or an
// empty text when neither search finds one.
std::string BootVolumeName(const DeviceHandle& controller, const std::string& id) {
  if (!controller) return "";
  Core::DeviceFinder logical(controller);
  logical.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  logical.AddCriterion(Core::Attribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", id));
  const DeviceHandle volume = logical.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (volume) return GetLogicalDriveDisplayName(volume, 0);
  Core::DeviceFinder physical(controller);
  physical.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  physical.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_UNIQUE_ID", id));
  const DeviceHandle drive = physical.FindFirst(Core::DeviceFinder::kDepthFirst);
  return drive ? GetPhysicalDriveDisplayName(drive, 0, true) : "";
}

void BootVolumePrecedence(const CapabilityHandle& capabilityClass, const DeviceHandle& device, std::string& text) {
  const DeviceHandle controller = device ? GetControllerOfDevice(device) : DeviceHandle();
  struct Slot {
    const char* value;
    const char* idName;
    // Set once an instance of the class offers this precedence; a slot that stays false is not
    // listed.
    bool met;
  } slots[] = {{"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY", "ATTR_NAME_BOOT_VOLUME_PRIMARY", false},
               {"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY", "ATTR_NAME_BOOT_VOLUME_SECONDARY", false}};
  // The instances only mark the slots, and the lines are written afterwards. Primary therefore
  // comes before secondary in the listing, whatever their order in the class, and a repeated
  // instance adds no second line.
  for (Core::Capability::Iterator it = capabilityClass->Begin(); it != capabilityClass->End(); ++it) {
    if (slots[0].met && slots[1].met) break;
    for (Slot& slot : slots)
      if ((*it)->GetValueFor("ATTR_NAME_BOOT_VOLUME_PRECEDENCE") == slot.value) slot.met = true;
  }
  for (const Slot& slot : slots) {
    if (!slot.met) continue;
    text += kLine + CMFacade::GetParameterWord(slot.value);
    // The id comes from the controller, not from the capability: the class says which precedences
    // can be set, the controller which volume holds each now.
    const std::string id = controller ? controller->GetValueFor(slot.idName) : "";
    if (id != kNoBootVolume) text += " (current drive: " + BootVolumeName(controller, id) + ")";
  }
  // Listed whether or not a slot was met.
  text += kLine + std::string("none");
}

// Collects first and writes afterwards, so flush precedes disable and each appears at most once,
// however the instances are ordered.
void CacheFlushAction(const CapabilityHandle& capabilityClass, std::string& text) {
  bool flush = false, disable = false;
  for (Core::Capability::Iterator it = capabilityClass->Begin(); it != capabilityClass->End(); ++it) {
    const std::string value = (*it)->GetValueFor("ATTR_NAME_CACHE_FLAG");
    flush = flush || value == "ATTR_VALUE_CACHE_FLAG_FLUSH";
    disable = disable || value == "ATTR_VALUE_CACHE_FLAG_DISABLE";
  }
  if (flush) text += kLine + CMFacade::GetParameterWord("ATTR_VALUE_CACHE_FLAG_FLUSH");
  if (disable) text += kLine + CMFacade::GetParameterWord("ATTR_VALUE_CACHE_FLAG_DISABLE");
}

// On/off forms of the encryption settings: a value is listed when the
// reference operation offers it and the listed class has an instance for
// it.
void OfferedValues(const CapabilityHandle& capabilityClass, const DeviceHandle& device, const char* operationName,
                   const std::string& attributeName, const char* trueValue, const char* falseValue,
                   std::string& text) {
  if (!device || !device->HasOperation(operationName)) return;
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
  // The true value is listed before the false one, independent of the order in the class.
  for (const char* value : {trueValue, falseValue}) {
    if (!CMFacade::IsParameterValueOffered(device, operation, attributeName, value)) continue;
    const CapabilityHandle instance = CMFacade::FindCapabilityInstanceForValue(capabilityClass, attributeName, value);
    if (instance) text += kLine + CMFacade::GetParameterWord(instance->GetValueFor(attributeName));
  }
}

// Writes one line per instance. The option text goes through fixed steps: display text, drive
// location, lower case, additions for stripe sizes and shrink types, then the word that can be
// typed. The later comparisons are with lower-case words, so lowering has to come before them.
void ListOfValues(const CapabilityHandle& capabilityClass, const std::string& attributeName,
                  const DeviceHandle& device, const std::string& raidLevel, const std::string& parityGroupCount,
                  bool listDriveNames, std::string& text) {
  // Counts the stripe sizes listed so far, so that only the first one carries the "Full Stripe
  // Size: " label.
  int stripeSizes = 0;
  for (Core::Capability::Iterator it = capabilityClass->Begin(); it != capabilityClass->End(); ++it) {
    const CapabilityHandle& instance = *it;
    text += kLine;
    if (!instance->HasAttribute(attributeName)) continue;
    std::string option = FormatAttributeValue(attributeName, instance->GetValueFor(attributeName), "");
    // A drive is listed by its location ("1i:1:3", lower case as every
    // option; a drive list takes it in either case).
    if (listDriveNames) option = GetPhysicalDriveNameById(device ? GetControllerOfDevice(device) : DeviceHandle(), option);
    option = Lower(option);
    if (attributeName == "ATTR_NAME_STRIPE_SIZE") {
      ++stripeSizes;
      const std::string type = device ? device->GetValueFor("ATTR_NAME_TYPE") : "";
      // An array whose data drives are not known has no full stripe to
      // show; "0 kb" would be a wrong figure.
      const int dataDrives =
          type == "ATTR_VALUE_TYPE_ARRAY" || type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE"
              ? CountArrayDataDrives(GetArrayOfDevice(device))
              : 0;
      // CountArrayDataDrives gives -1 when the data drives are not known, so testing for more than
      // 0 leaves out that case as well as an array without drives.
      if (!raidLevel.empty() && dataDrives > 0) {
        // Read from the attribute again, because option already holds the formatted text and the
        // calculation needs the plain number.
        const std::uint64_t stripe = ParseUInt64(instance->GetValueFor(attributeName));
        // A text that is empty or no number gives 0, and a negative count is passed on as 0 too.
        const long groups = std::strtol(parityGroupCount.c_str(), nullptr, 10);
        const std::uint32_t drives = dataDrives > 0 ? static_cast<std::uint32_t>(dataDrives) : 0;
        // The raw total over all data drives: a stripe value of 512 on 4 drives starts as 2048.
        // ComputeRaidCapacity turns it into the full stripe for the RAID level. The 64-bit type
        // leaves room for the product.
        std::uint64_t total = stripe * drives;
        const std::string fullStripe = ComputeRaidCapacity(raidLevel, total, stripe, drives,
                                                           groups > 0 ? static_cast<std::uint32_t>(groups) : 0);
        option += " / ";
        if (stripeSizes == 1) option += "Full Stripe Size: ";
        option += fullStripe + " kb";
      }
    }
    // Shrink types are answered with yes or no, so that word comes first and the description
    // follows in brackets. Both descriptions are lowered before the comparison because option
    // already is.
    if (attributeName == "ATTR_NAME_SHRINK_TYPE") {
      const std::string removeGroups =
          Lower(FormatAttributeValue(attributeName, "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS", ""));
      const std::string original = Lower(FormatAttributeValue(attributeName, "ATTR_VALUE_SHRINK_TYPE_ORIGINAL", ""));
      const std::string word = option == removeGroups ? "yes" : option == original ? "no" : "";
      option = word + " (" + option + ")";
    }
    // The display text names a state, while the listing shows the word to type.
    if (option == "disabled") option = "disable";
    if (option == "enabled") option = "enable";
    // A listed option is a word the user can type back: where the value's
    // display text is a yes, no, true or false that does not stand for the
    // value, the word the keyword takes for it is listed.
    const std::string value = instance->GetValueFor(attributeName);
    // Empty when the value has no word of its own; the display text is then kept.
    const std::string word = CMFacade::GetParameterValueWord(attributeName, value);
    const bool answer = option == "yes" || option == "no" || option == "true" || option == "false";
    // The answer is translated back as if it had been typed. Only when that does not lead to this
    // instance's value does the keyword's own word take its place, so a yes or no that already
    // works stays.
    if (answer && !word.empty() && CMFacade::TranslateParameterValue(attributeName, option) != value) option = word;
    text += option;
    // Both marks are written, in this order, when the current value is also the default.
    if (IsCurrent(instance)) text += " (current value)";
    if (IsDefault(instance)) text += " (default value)";
  }
}

}  // namespace

// Chooses the form of the listing from the class's attribute, except for "surfacescanmode", which
// is recognised by the name asked for. The branches are tried in order and the first match writes
// the lines. Size, cache ratio and prompt timeout use their range forms only when the class is
// open; otherwise they are listed value by value like any attribute without a form of its own.
std::string CMFacade::FormatParameterOptions(const CapabilityHandle& capabilityClass, const std::string& attributeName,
                                             const Common::shared_ptr<Core::Device>& device,
                                             const std::string& raidLevel, const std::string& parityGroupCount,
                                             bool listDriveNames) {
  std::string text;
  if (capabilityClass) {
    // From here on the text is not empty, so a class without instances gives the header rather
    // than the message that there are no options.
    text = kHeader;
    const std::string classAttribute = capabilityClass->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME);
    const bool open = IsOpen(capabilityClass);
    if (open && classAttribute == "ATTR_NAME_USEABLE_BLOCKS") {
      SizeRange(capabilityClass, text);
    } else if (open && classAttribute == "ATTR_NAME_CACHE_RATIO_READ_PERCENT") {
      CacheRatioRange(capabilityClass, text);
    } else if (open && classAttribute == "ATTR_NAME_POST_PROMPT_TIMEOUT") {
      text += kLine + std::string("Max: ") + capabilityClass->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
      text += kLine + std::string("Min: ") + capabilityClass->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
    } else if (classAttribute == "ATTR_NAME_SURFACE_ANALYSIS_DELAY") {
      SurfaceScanDelay(capabilityClass, attributeName, device, text);
    } else if (attributeName == "surfacescanmode") {
      SurfaceScanMode(capabilityClass, text);
    } else if (classAttribute == "ATTR_NAME_BOOT_VOLUME_PRECEDENCE") {
      BootVolumePrecedence(capabilityClass, device, text);
    } else if (classAttribute == "ATTR_NAME_CACHE_FLAG") {
      CacheFlushAction(capabilityClass, text);
    } else if (classAttribute == "ATTR_NAME_VOLATILE_KEY") {
      // The listed class is checked against a fixed operation of the device, which may differ from
      // the one the class was taken from.
      OfferedValues(capabilityClass, device, "OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", "ATTR_NAME_VOLATILE_KEY",
                    "ATTR_VALUE_VOLATILE_KEY_TRUE", "ATTR_VALUE_VOLATILE_KEY_FALSE", text);
    } else if (classAttribute == "ATTR_NAME_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED") {
      OfferedValues(capabilityClass, device, "OPERATION_WRITE_SET_ENCRYPTION_CONTROLLER_PASSWORD_SKIP", attributeName,
                    "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_TRUE",
                    "ATTR_VALUE_ENCRYPTION_CONTROLLER_PASSWORD_ENABLED_FALSE", text);
    } else {
      ListOfValues(capabilityClass, attributeName, device, raidLevel, parityGroupCount, listDriveNames, text);
    }
  }
  // Reached with an empty text only when there is no class.
  if (text.empty()) text = kLine + std::string(kNoOptions);
  text += "\n";
  return text;
}

std::string CMFacade::FormatOperationParameterOptions(const Common::shared_ptr<Core::Device>& device,
                                                      const Common::shared_ptr<Core::DeviceOperation>& operation,
                                                      const std::string& attributeName) {
  CapabilityHandle parameter;
  if (operation) {
    const CapabilityHandle root = operation->pCapabilities(device);
    if (root) {
      // Only the direct children of the root are parameters, so nothing deeper is searched; the
      // loop stops at the first one with the name.
      for (Core::Capability::Iterator it = root->Begin(); it != root->End() && !parameter; ++it)
        if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == attributeName) parameter = *it;
    }
  }
  // If the operation, its capabilities or the parameter is absent, the handle is still empty here
  // and the listing says that there are no options. No device or RAID level is passed on, so
  // stripe sizes appear without a full stripe size.
  return FormatParameterOptions(parameter, attributeName, DeviceHandle(), "", "", false);
}
