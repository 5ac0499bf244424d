// The explanations printed for a controller that must not be configured,
// and the two warnings for one that may.

#include "cli/targets/controller_warnings.h"

#include <string>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/words/cli_error.h"
#include "cli/targets/target.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/controller_identity_table.h"
#include "core/device_finder.h"
#include "report/presenter/device_report_names.h"

namespace {

namespace Controller = Interface::StorageMod::ArrayController;
namespace Drive = Interface::StorageMod::PhysicalDrive;

// A blank line, the message wrapped behind prefix, and two blank lines
// once printed with PrintLine.
std::string Paragraph(const std::string& prefix, const std::string& message) {
  // WrapText gets 79 as its width, and the paragraph brings its own newlines. Printed with
  // PrintLine it therefore leaves one more blank line after it than with Print, as
  // CheckCacheStatus prints it.
  std::string paragraph = "\n";
  paragraph.append(WrapText(message, prefix, 79)).append("\n\n");
  return paragraph;
}

// The models whose firmware must be upgraded, as a sentence lists them:
// "C400i, C420i and C440e".
std::string DataLossFirmwareModels() {
  const std::vector<std::string> designations = Core::SysMod::DataLossFirmwareDesignations();
  std::string list;
  for (std::size_t i = 0; i < designations.size(); ++i) {
    // The separator goes in front of each name but the first, and the last name gets " and ". With
    // three names, i = 1 adds ", " and i = 2 adds " and " because 2 + 1 equals the size. Two names
    // give "A and B", one name stands alone, and an empty list gives an empty text.
    if (i > 0) list += i + 1 == designations.size() ? " and " : ", ";
    list += designations[i];
  }
  return list;
}

bool StateIs(const Common::shared_ptr<Core::Device>& c, const char* state) {
  return c->HasAttributeAndIs(Controller::ATTR_NAME_CONTROLLER_STATE, state);
}

struct StatusSentence {
  const char* value;
  const char* sentence;
};

// Closing sentences shared by the entries of StatusSentenceOf. Each is a whole sentence, so the
// text put before it has to end in a full stop and a space.
const char kLossOfData[] =
    "Any configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the "
    "controller will result in the loss of all existing data on the disabled volume(s).";
const char kOverwritten[] =
    "You may reconfigure the controller, but the existing configuration and data will be overwritten and potentially "
    "lost.";

// Returns a predicate without its subject, such as "has an unsupported configuration. ...". The
// caller puts "Controller: " and the name in front, so a new entry must start with a lower-case
// verb and read on from the name.
std::string StatusSentenceOf(const std::string& value) {
  // Held as std::string because the table joins them to literals with +, which two character
  // arrays do not allow.
  const std::string loss = kLossOfData;
  const std::string over = kOverwritten;
  const std::pair<const char*, std::string> kSentences[] = {
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG,
       "has an unsupported configuration. " + over},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED,
       "contains more logical drives than are supported in the current configuration. " + loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED,
       "has a configuration that requires more physical drives than are currently supported. " + over},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE,
       "contains a volume that was created with a different version of controller firmware and is not "
       "backward-compatible with the current version of firmware. " +
           over},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID,
       "contains one or more logical drives with a RAID level that is not supported in the current configuration. " +
           loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR,
       "is connected to a SAS expander which is not supported due to a missing cache module, out of date firmware, or "
       "unsupported configuration. Access to the storage may be disabled. If access to the storage is available, "
       "making any configuration change will lead to potential data loss on those logical drives."},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES,
       "is operating without a cache module and contains more logical drives than are supported in the current "
       "configuration. " +
           loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR,
       "is operating without a cache module and has a bad volume position. " + loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID,
       "is operating without a cache module and contains one or more logical drives with a RAID level that is not "
       "supported in the current configuration. " +
           loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR,
       "is operating without a cache module and has an invalid physical drive connection. " + loss},
      {Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_REDUNDANT_PATHS_NOT_SUPPORTED,
       "contains redundant connections to one or more physical drives that are not supported in the current "
       "configuration. Disconnect the redundant connections to configure the controller."},
  };
  // The comparison is std::string against const char*, so it compares the characters and not the
  // pointers. The first match wins.
  for (const auto& [key, sentence] : kSentences) {
    if (value == key) return sentence;
  }
  // A status that the table does not know is still reported, and with the data loss warning, so a
  // new status value never passes in silence.
  return "has an unknown disabled configuration status message. " + loss;
}

}  // namespace

// Two independent findings are joined here: the status of c and the flagged physical drives found
// from c. printStatus silences the first text only. The status still counts in the result when it
// is not printed, and the drive list is printed either way.
bool ReportUnsupportedConfiguration(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& c,
                                    bool printStatus) {
  bool result = false;
  // The controller, named as the diagnostic report names it; a handler may
  // hand over a device below it.
  const std::string name = VLKSDL_PRIVATE::GetReportDeviceName(GetControllerOfDevice(c));
  // A device without the status attribute counts as having no problem, just like one whose status
  // is OK.
  if (c->HasAttribute(Controller::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS) &&
      !c->HasAttributeAndIs(Controller::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS,
                            Controller::ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK)) {
    const std::string text =
        "\nController: " + name + " " +
        StatusSentenceOf(c->GetValueFor(Controller::ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS));
    if (printStatus) printer.PrintLine("\n" + text);
    result = true;
  }

  // The finder selects by device type alone; the loop below then picks out the drives flagged as
  // members of an unsupported logical drive.
  Core::DeviceFinder finder(c);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
  DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  // Set once the first flagged drive is printed. It decides between heading and comma, whether the
  // line has to be ended, and whether the drives make the result true.
  bool listed = false;
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    const Common::shared_ptr<Core::Device>& d = *it;
    if (!d->HasAttributeAndIs(Drive::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER, Drive::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE)) {
      continue;
    }
    // The heading waits for the first flagged drive, so a controller without such drives prints
    // nothing here. Later drives continue the same line after a comma.
    if (!listed) {
      printer.PrintLine("\nController: " + name);
      printer.PrintLine(
          "The following physical drive(s) is part of a logical drive that is not supported by the current "
          "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) or "
          "modification to the controller will result in the loss of all existing data on the disabled logical "
          "drive(s).");
    } else {
      printer.Print(", ");
    }
    std::string location = " ";
    // A handle of its own goes into the call, so the list entry d stays as it is whatever happens
    // to the argument. Port, box and bay are read from d.
    Common::shared_ptr<Core::Device> located = d;
    if (ResolveDriveWithLocation(located, false)) {
      // Port "1I", box "1" and bay "3" give " 1I:1:3". Box and bay bring their own colon, so a
      // drive without a box attribute gives " 1I:3".
      if (d->HasAttribute(Drive::ATTR_NAME_PORT)) location += d->GetValueFor(Drive::ATTR_NAME_PORT);
      if (d->HasAttribute(Drive::ATTR_NAME_BOX)) location.append(":").append(d->GetValueFor(Drive::ATTR_NAME_BOX));
      if (d->HasAttribute(Drive::ATTR_NAME_BAY)) location.append(":").append(d->GetValueFor(Drive::ATTR_NAME_BAY));
    }
    printer.Print(location);
    listed = true;
  }
  // The drives were written with Print, which leaves the line open; this ends it.
  if (listed) printer.PrintLine("");
  return result || listed;
}

namespace {

// One hook for all CTarget objects, kept as a plain function pointer. It stays null until
// SetRefusedControllerShower is called, and a later call replaces the earlier function.
CTarget::RefusedControllerShower gRefusedControllerShower = nullptr;

// The cache paragraphs of a controller, empty when its cache refuses
// nothing.
std::string CacheStatusParagraphs(const Common::shared_ptr<Core::Device>& c) {
  const char kPrefix[] = "CACHE STATUS PROBLEM DETECTED: ";
  std::string text;
  // The state alone is not enough for this paragraph. The cache state must also be present and
  // differ from the disabled dirty one; otherwise nothing is added and this condition does not
  // refuse the controller.
  if (StateIs(c, Controller::ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM) &&
      c->HasAttribute(Controller::ATTR_NAME_CACHE_STATE) &&
      !c->HasAttributeAndIs(Controller::ATTR_NAME_CACHE_STATE,
                            Controller::ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE)) {
    text += Paragraph(kPrefix,
                      "The cache on this controller has a problem.\nTo prevent data loss, configuration changes to "
                      "this controller are not allowed.\nPlease replace the cache to be able to continue to "
                      "configure this controller.");
  }
  // This state and the next one refuse by themselves, without a look at the cache state attribute.
  if (StateIs(c, Controller::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE)) {
    text += Paragraph(kPrefix,
                      "The controller is disabled because the cache module is not attached. Please re-attach the "
                      "cache module to re-enable the controller.");
  }
  if (StateIs(c, Controller::ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED)) {
    text += Paragraph(kPrefix,
                      "Incompatible Cache Module attached to this controller. Access to all storage connected to "
                      "this controller has been disabled. Replace the Cache Module to re-enable all storage.");
  }
  // Whether this text is empty is the verdict itself: CheckCacheStatus and
  // IsRefusedByControllerChecks both test it. A paragraph added above therefore refuses the
  // controller in both, so mere advice does not belong here.
  return text;
}

// Shared by CheckControllerFirmware and the silent IsRefusedByControllerChecks, so that both give
// the same answer.
bool NeedsFirmwareUpgrade(const Common::shared_ptr<Core::Device>& c) {
  return StateIs(c, Controller::ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE);
}

bool NeedsApplicationUpgrade(const Common::shared_ptr<Core::Device>& c) {
  return StateIs(c, Controller::ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION);
}

}  // namespace

// The silent counterpart of CheckControllerFirmware, CheckApplicationVersion and CheckCacheStatus.
// A new check that refuses has to be added here as well, or the two answers drift apart. The
// disabled configuration status and the two Warn methods have no part in it.
bool IsRefusedByControllerChecks(const Common::shared_ptr<Core::Device>& c) {
  return NeedsFirmwareUpgrade(c) || NeedsApplicationUpgrade(c) || !CacheStatusParagraphs(c).empty();
}

void CTarget::SetRefusedControllerShower(RefusedControllerShower shower) { gRefusedControllerShower = shower; }

void CTarget::ShowRefusedController(const Common::shared_ptr<Core::Device>& controller) {
  // As the plain "show" shows it, before the paragraph that says why.
  m_printer.PrintLine("");
  // Without a hook only the blank line above is printed, and the calling check goes on to its
  // paragraph.
  if (gRefusedControllerShower != nullptr) gRefusedControllerShower(m_printer, controller);
}

bool CTarget::CheckControllerFirmware(const Common::shared_ptr<Core::Device>& c) {
  // The result is dropped on purpose of the flow: a partly disabled configuration is reported
  // before the firmware is looked at, but does not make this check fail.
  ReportUnsupportedConfiguration(m_printer, c, true);
  if (!NeedsFirmwareUpgrade(c)) return true;
  ShowRefusedController(c);
  // The model names and the firmware version come from Core::SysMod, so the sentence follows that
  // table; the required version is written out in the text.
  m_printer.PrintLine(Paragraph(
      "FIRMWARE UPGRADE REQUIRED: ",
      "The firmware running on this controller has a known potential for data loss that can occur while executing a "
      "surface analysis scan. This controller cannot be configured until the firmware is upgraded to version 2.08 "
      "or later. The affected models are the Corvex " +
          DataLossFirmwareModels() + " controllers running firmware version " +
          Core::SysMod::kDataLossFirmwareVersion + "."));
  return false;
}

bool CTarget::CheckApplicationVersion(const Common::shared_ptr<Core::Device>& c) {
  if (!NeedsApplicationUpgrade(c)) return true;
  ShowRefusedController(c);
  m_printer.PrintLine(Paragraph(
      "APPLICATION UPGRADE REQUIRED: ",
      "This controller has been configured with a more recent version of software.\nTo prevent data loss, "
      "configuration changes to this controller are not allowed.\nPlease upgrade to the latest version to be able "
      "to continue to configure this controller."));
  return false;
}

// As in the other two checks, true means that nothing was found and nothing printed, while false
// comes after the controller and the reason were shown.
bool CTarget::CheckCacheStatus(const Common::shared_ptr<Core::Device>& c) {
  const std::string text = CacheStatusParagraphs(c);
  if (text.empty()) return true;
  ShowRefusedController(c);
  // Print is enough because each paragraph already ends in its own newlines.
  m_printer.Print(text);
  return false;
}

// False tells that the warning was printed. Unlike the Check methods, this one does not call
// ShowRefusedController, and IsRefusedByControllerChecks does not count its finding as a refusal.
bool CTarget::WarnSurfaceAnalysisFirmware(const Common::shared_ptr<Core::Device>& c) {
  if (!c->HasAttributeAndIs(Controller::ATTR_NAME_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE,
                            Controller::ATTR_VALUE_SURFACE_ANALYSIS_REQUIRES_FW_UPDATE_TRUE)) {
    return true;
  }
  m_printer.PrintLine(Paragraph(
      "FIRMWARE UPGRADE REQUIRED: ",
      "A firmware update is recommended for this controller to prevent rare potential data write errors on a RAID 1 "
      "or RAID 1+0 volume in a scenario of concurrent background surface analysis and I/O write operations.  See the "
      "Corvex customer advisory on background surface analysis for details."));
  return false;
}

// Follows the same convention: true without output when the flag is not set, false once the
// warning is printed.
bool CTarget::WarnRaid5WithoutCache(const Common::shared_ptr<Core::Device>& c) {
  if (!c->HasAttributeAndIs(Controller::ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE,
                            Controller::ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE)) {
    return true;
  }
  m_printer.PrintLine(
      Paragraph("Warning: ", "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."));
  return false;
}
