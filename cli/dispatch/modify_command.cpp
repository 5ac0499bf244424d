// "modify": the frame that picks one keyword handler by the name of the
// first parameter left after "forced", and the handlers of the controller
// parameters, tuning switches and surface scan settings (the boot and
// read-cache keywords live in cli/dispatch/boot_keywords.h).
//
// The keywords are compared exactly, in the order of kKeywords; the first
// that matches selects its handler. Keywords whose handler this build does
// not have yet are refused by name, never reported as done.

#include "cli/dispatch/modify_command.h"

#include <iterator>
#include <string>
#include <vector>

#include "cli/dispatch/boot_keywords.h"
#include "cli/dispatch/maintenance_actions.h"
#include "cli/dispatch/modify_cache.h"
#include "cli/dispatch/modify_modes.h"
#include "cli/dispatch/modify_reshape.h"
#include "cli/dispatch/modify_sep.h"
#include "cli/dispatch/modify_spare_mode.h"
#include "cli/dispatch/modify_encryption.h"
#include "cli/dispatch/capability_mask_commands.h"
#include "cli/dispatch/modify_blink.h"
#include "cli/dispatch/modify_erase.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/targets/read_failure_report.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/targets/controller_warnings.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_parameters.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

const char* const kController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char kControllerMessage[] = "The specified target must be a controller.";
const char* const kControllerParameters = Config::OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS;
const char* const kAdvancedParameters = Config::OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS;
const char* const kArrayAccelerator = Config::OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR;
const char* const kRapidRebuildSupported = AC::ATTR_NAME_RAPID_REBUILD_SUPPORTED;
const char* const kRapidRebuildSupportedTrue = AC::ATTR_VALUE_RAPID_REBUILD_SUPPORTED_TRUE;
const char kMoveChoiceError[] =
    "Either an existing array must be specified using the 'newarray=' option, or a list of unassigned physical drive "
    "must be specified using the 'drives=' option.";

enum class Handler {
  kRebuildPriority,
  kSingleParameter,
  kSupportedSwitch,
  kPostPromptTimeout,
  kMnpDelay,
  kSurfaceScan,
  kBootController,
  kBootVolume,
  kReadCache,
  kControllerMode,  // cli/dispatch/modify_modes.h
  kEncryption,
  kSpareMode,  // cli/dispatch/modify_spare_mode.h
  kSep,        // cli/dispatch/modify_sep.h
  kRescanOrRefresh,  // cli/dispatch/maintenance_actions.h
  kFailDrive,
  kSpares,     // cli/dispatch/spare_commands.cpp
  kSpareType,
  kCache,  // cli/dispatch/modify_cache.h
  kDrives,       // cli/dispatch/move_logical_drive.cpp, array_drives.cpp
  kNewArray,
  kMigration,    // cli/dispatch/modify_reshape.h
  kExtension,
  kLabel,
  kNumber,
  kReenable,
  kConsolidate,
  kErase,         // cli/dispatch/modify_erase.h
  kEraseControl,
  kBlink,         // cli/dispatch/modify_blink.h
  kCapabilityMask,  // cli/dispatch/capability_mask_commands.h
  kNotInThisBuild,
};

// A keyword and what handles it; for the single-parameter keywords the
// attribute and operation, for the switches also their values, support
// test and expecting message.
struct Keyword {
  const char* word;
  Handler handler;
  const char* attribute = "";
  const char* operation = "";
  const char* trueValue = "";
  const char* falseValue = "";
  const char* support = "";
  const char* supportValue = "";
  const char* secondSupport = "";
  const char* secondSupportValue = "";
  const char* expecting = "";
};

const Keyword kKeywords[] = {
    {"drives", Handler::kDrives},
    {"drivetype", Handler::kDrives},
    {"rebuildpriority", Handler::kRebuildPriority, AC::ATTR_NAME_REBUILD_PRIORITY, kControllerParameters},
    {"elevatorsort", Handler::kSingleParameter, AC::ATTR_NAME_ELEVATOR_SORT, kAdvancedParameters},
    {"degradedperformanceoptimization", Handler::kSingleParameter, AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION,
     kAdvancedParameters},
    {"inconsistencyrepairpolicy", Handler::kSingleParameter, AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY,
     kAdvancedParameters},
    {"waitforcacheroom", Handler::kSupportedSwitch, AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM, kArrayAccelerator,
     AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_TRUE, AC::ATTR_VALUE_WAIT_FOR_CACHE_ROOM_FALSE,
     AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM, AC::ATTR_VALUE_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM_TRUE, "", "",
     "Expecting \"waitforcacheroom=enable|disable|?\""},
    {"surfaceanalysiseventnotify", Handler::kSupportedSwitch,
     AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION, kAdvancedParameters,
     AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_TRUE,
     AC::ATTR_VALUE_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION_FALSE,
     AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL,
     AC::ATTR_VALUE_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL_TRUE, "", "",
     "Expecting \"surfaceanalysiseventnotify=enable|disable|?\""},
    {"raid1writebuffering", Handler::kSupportedSwitch, AC::ATTR_NAME_RAID1_WRITE_BUFFERING, kAdvancedParameters,
     AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_TRUE, AC::ATTR_VALUE_RAID1_WRITE_BUFFERING_FALSE,
     AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING, AC::ATTR_VALUE_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING_TRUE,
     AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING,
     AC::ATTR_VALUE_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING_TRUE,
     "Expecting \"raid1writebuffering=enable|disable|?\""},
    {"spareactivationmode", Handler::kSpareMode},
    {"mnpdelay", Handler::kMnpDelay},
    {"queuedepth", Handler::kSingleParameter, AC::ATTR_NAME_QUEUE_DEPTH, kAdvancedParameters},
    {"postprompttimeout", Handler::kPostPromptTimeout},
    {"configurationmode", Handler::kSep},
    {"sepzoning", Handler::kSep},
    {"expandpriority", Handler::kSingleParameter, AC::ATTR_NAME_EXPAND_PRIORITY, kControllerParameters},
    {"rightphys", Handler::kSingleParameter, AC::ATTR_NAME_RIGHT_PHYS_ENABLED, kControllerParameters},
    {"replacemissingspares", Handler::kSingleParameter, AC::ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT,
     kControllerParameters},
    {"parallelsurfacescancount", Handler::kSurfaceScan},
    {"surfacescandelay", Handler::kSurfaceScan},
    {"surfacescanmode", Handler::kSurfaceScan},
    {"failpd", Handler::kFailDrive},
    {"disablepd", Handler::kFailDrive},
    {"cacheratio", Handler::kCache},
    {"spares", Handler::kSpares},
    {"led", Handler::kBlink},
    {"logicaldrivelabel", Handler::kLabel},
    {"drivewritecache", Handler::kCache},
    {"number", Handler::kNumber},
    {"raid", Handler::kMigration},
    {"numberparitygroups", Handler::kMigration},
    {"stripesize", Handler::kMigration},
    {"stripsize", Handler::kMigration},
    {"size", Handler::kExtension},
    {"arrayaccelerator", Handler::kCache},
    {"caching", Handler::kCache},
    {"stoperase", Handler::kEraseControl},
    {"enableeraseddrive", Handler::kEraseControl},
    {"erase", Handler::kErase},
    {"reenable", Handler::kReenable},
    {"nobatterywritecache", Handler::kCache},
    {"bootcontroller", Handler::kBootController},
    {"bootvolume", Handler::kBootVolume},
    {"readcache", Handler::kReadCache},
    {"newarray", Handler::kNewArray},
    {"pdrescan", Handler::kRescanOrRefresh},
    {"ldrefresh", Handler::kRescanOrRefresh},
    {"consolidatespace", Handler::kConsolidate},
    {"writepolicy", Handler::kCache},
    {"maxlureadcmds", Handler::kCache},
    {"maxluwritecmds", Handler::kCache},
    {"ssdflintpath", Handler::kCache},
    {"encryption", Handler::kEncryption},
    {"instantsecureerase", Handler::kEncryption},
    {"unlockvolumes", Handler::kEncryption},
    {"ctrlpasswdstate", Handler::kEncryption},
    {"fwlock", Handler::kEncryption},
    {"sparetype", Handler::kSpareType},
    {"lockup", Handler::kControllerMode},
    {"hbamode", Handler::kControllerMode},
    {"raidmode", Handler::kControllerMode},
    {"portmode", Handler::kControllerMode},
    {"powermode", Handler::kControllerMode},
    {"clearconfigdata", Handler::kControllerMode},
    {"latency", Handler::kSingleParameter, AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING, kAdvancedParameters},
    {"volatileencryptionkeys", Handler::kEncryption},
    {"volatileencryptionkeyaction", Handler::kEncryption},
    {"keymanagerauthentication", Handler::kEncryption},
    {"readpdctrlinfo", Handler::kCapabilityMask},
    {"rebuildmode", Handler::kControllerMode},
    {"startrebuild", Handler::kControllerMode},
};

static_assert(std::size(kKeywords) == 71);

const Keyword* FindKeyword(const std::string& word) {
  for (const Keyword& keyword : kKeywords)
    if (word == keyword.word) return &keyword;
  return nullptr;
}

// The rebuild priority words of a controller with rapid rebuild name the
// rapid values; on one without, "mediumhigh" is the plain medium. A
// rewrite leaves the keyword as the only parameter.
void RewriteRebuildPriority(StorageUTILS& utils) {
  std::string value = utils.m_parameters.front().second;
  const bool rapid = !utils.m_selectedDevices.empty() && utils.m_selectedDevices.front().first &&
                     utils.m_selectedDevices.front().first->HasAttributeAndIs(kRapidRebuildSupported,
                                                                              kRapidRebuildSupportedTrue);
  bool rewritten = false;
  if (rapid) {
    if (value == "low" || value == "medium" || value == "high") {
      value = "rapid" + value;
      rewritten = true;
    }
  } else if (value == "mediumhigh") {
    value = "medium";
    rewritten = true;
  }
  if (!rewritten) return;
  utils.m_parameters.clear();
  utils.m_parameters.emplace_back("rebuildpriority", value);
}

}  // namespace

std::vector<std::string> ModifyKeywords() {
  std::vector<std::string> words;
  for (const Keyword& keyword : kKeywords) words.push_back(keyword.word);
  return words;
}

bool StorageCLI::ModifyTriesEveryDevice(const ParameterList& parameters) {
  for (const auto& parameter : parameters) {
    if (parameter.first == "forced") continue;
    const Keyword* keyword = FindKeyword(parameter.first);
    if (keyword == nullptr) return false;
    // The no-battery write cache is changed controller by controller, each
    // one's error said and the next still changed.
    if (parameter.first == "nobatterywritecache") return true;
    return keyword->handler == Handler::kSupportedSwitch || keyword->handler == Handler::kPostPromptTimeout ||
           keyword->handler == Handler::kMnpDelay || keyword->handler == Handler::kSurfaceScan;
  }
  return false;
}

bool StorageCLI::ModifyTakesTheWholeTarget(const ParameterList& parameters) {
  for (const auto& parameter : parameters) {
    if (parameter.first == "forced") continue;
    const std::string& word = parameter.first;
    return word == "hbamode" || word == "raidmode" || word == "lockup" || word == "clearconfigdata" ||
           word == "portmode" || word == "powermode";
  }
  return false;
}

void StorageCLI::Modify() {
  StorageUTILS& utils = *m_pUtils;
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  if (utils.m_parameters.empty()) {
    CError::PrintError(m_printer, "Expecting \"<target> modify [param[=value]]\"", "", 1);
    return;
  }
  const Common::shared_ptr<Core::Device> first = utils.m_selectedDevices.front().first;
  if (first && ReportUnsupportedConfiguration(m_printer, first, true)) {
    bool declined = false;
    ConfirmUnlessForced(declined, forced,
                              "Any previously existing data on the logical drive may not be valid or recoverable. "
                              "Continue? (y/n) ");
    if (declined) return;
  }

  const std::string word = utils.m_parameters.front().first;
  const Keyword* keyword = FindKeyword(word);
  if (keyword == nullptr) {
    CError::PrintError(m_printer, "Invalid parameters.", "", 1);
    return;
  }
  // A setting the controller could not report is a failed read, not a
  // value it holds: the read's error, and nothing is sent. The encryption
  // set-up reads the serial number only for the master key record it
  // prints once the master key is set; told there, the command would end
  // 1 after the key was set, and untold, the record would not name the
  // controller the key belongs to ("ctrl slot=1 modify encryption=on
  // localkeymanagermode=on masterkey=... eula=yes" with the serial number
  // page unread): it is told here.
  std::vector<const char*> notReliedOn =
      ReadsSettingsDoNotRelyOn(keyword->handler == Handler::kEncryption, word == "encryption", false);
  // The controller parameters, tuning switches, surface scan settings,
  // drive write cache and rebuild mode are built from what the
  // controller's information read published; the identify of its
  // discovery gave only the drive limits and map forms that configuration
  // changes use. Nor do the spare activation mode, the mode switches, the
  // power mode, the lockup, the rescan, the encryption keywords and the
  // boot keywords read or send anything of it. The cache ratio and the
  // no-battery write cache do: their cache write is built from it (with
  // that identify refused once, "ctrl slot=0 modify cacheratio=50/50"
  // sends a cache configuration that starts FE FF FF FF where the
  // answered identify gives 00 00 00 00, and the controller refuses it).
  // A drive's own identify is relied on by every drive keyword that
  // changes the drive, with that identify refused: "pd all modify failpd
  // forced" (and disablepd, erase) names the drive by no address, "pd all
  // modify stoperase" (and enableeraseddrive) reads an erased drive as not
  // erasing, "pd ... modify clearconfigdata" a drive carrying configuration
  // data as carrying none ("No RIS found"), and "bootvolume=primary" skips
  // the check of a drive hidden from the OS; so clearconfigdata and
  // bootvolume leave it out on a controller only.
  const bool controllerIdentifyNotRelied =
      keyword->handler == Handler::kSpareMode || keyword->handler == Handler::kControllerMode ||
      keyword->handler == Handler::kEncryption || keyword->handler == Handler::kBootController ||
      keyword->handler == Handler::kBootVolume || word == "pdrescan";
  if (keyword->handler == Handler::kRebuildPriority || keyword->handler == Handler::kSingleParameter ||
      keyword->handler == Handler::kSupportedSwitch || keyword->handler == Handler::kPostPromptTimeout ||
      keyword->handler == Handler::kMnpDelay || keyword->handler == Handler::kSurfaceScan ||
      word == "drivewritecache" ||
      (controllerIdentifyNotRelied && word != "clearconfigdata" && word != "bootvolume"))
    notReliedOn.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY);
  // The logical drives' read gives the arrays, logical drives and drive
  // roles. The rebuild mode, the power mode, the lockup, the HBA and RAID
  // mode switches (the HBA switch counts the logical drives the
  // controller's information read reports), the rescan, the controller's
  // encryption keywords and the boot controller neither read nor show
  // them. The others do, through the capabilities the controller offers
  // without logical drives, where the read refused would be told as a
  // state: a controller parameter or a cache keyword is refused as
  // "Controller not configured" ("modify rebuildpriority=high" on a
  // controller holding logical drives), the port mode offers "hba" to a
  // controller that holds logical drives, the configuration-data clear
  // finds no drive carrying any ("No RIS found"), the spare activation
  // mode finds no logical drive, and "bootvolume=none" clears no boot
  // slot and ends 0.
  if (keyword->handler == Handler::kEncryption || keyword->handler == Handler::kBootController ||
      word == "rebuildmode" || word == "startrebuild" || word == "powermode" || word == "lockup" ||
      word == "hbamode" || word == "raidmode" || word == "pdrescan")
    notReliedOn.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES);
  // A drive is blinked by its number, which its erase progress does not
  // give; the blink tells a failed identify itself, after its own checks.
  if (keyword->handler == Handler::kBlink) {
    notReliedOn.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ERASE_PROGRESS);
    notReliedOn.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY);
  }
  std::vector<const char*> onController = notReliedOn;
  if (controllerIdentifyNotRelied)
    onController.push_back(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY);
  // The capability-mask switch sets a flag of this process and reads
  // nothing of the controller.
  if (keyword->handler != Handler::kCapabilityMask)
    for (const auto& selected : utils.m_selectedDevices)
      if (ReportReadFailures(m_printer, selected.first, false,
                             selected.first && selected.first->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, kController)
                                 ? onController
                                 : notReliedOn))
        return;
  switch (keyword->handler) {
    case Handler::kRebuildPriority:
      RewriteRebuildPriority(utils);
      utils.PerformSingleParameterOperation(word, keyword->attribute, keyword->operation, kController,
                                            kControllerMessage);
      return;
    case Handler::kSingleParameter:
      utils.PerformSingleParameterOperation(word, keyword->attribute, keyword->operation, kController,
                                            kControllerMessage);
      return;
    case Handler::kSupportedSwitch:
      utils.ModifySupportedSwitch(word, keyword->attribute, keyword->trueValue, keyword->falseValue, keyword->support,
                                  keyword->supportValue, keyword->secondSupport, keyword->secondSupportValue,
                                  keyword->operation, keyword->expecting);
      return;
    case Handler::kPostPromptTimeout:
    case Handler::kMnpDelay: {
      const std::string value = TakeParameterValue(utils.m_parameters, word, "");
      bool failed = false;
      utils.CheckUnusedParameters(failed);
      utils.RequireTargetType(failed, kController, kControllerMessage);
      if (failed) return;
      for (const auto& selected : utils.m_selectedDevices) {
        if (keyword->handler == Handler::kPostPromptTimeout)
          utils.ModifyPostPromptTimeout(selected.first, value);
        else
          utils.ModifyMnpDelay(selected.first, value);
      }
      return;
    }
    case Handler::kSurfaceScan: {
      const std::string count = TakeParameterValue(utils.m_parameters, "parallelsurfacescancount", "");
      const std::string delay = TakeParameterValue(utils.m_parameters, "surfacescandelay", "");
      const std::string mode = TakeParameterValue(utils.m_parameters, "surfacescanmode", "");
      bool failed = false;
      utils.CheckUnusedParameters(failed);
      utils.RequireTargetType(failed, kController, kControllerMessage);
      if (failed) return;
      for (const auto& selected : utils.m_selectedDevices) utils.ModifySurfaceScan(selected.first, mode, delay, count);
      return;
    }
    case Handler::kBootController:
      ModifyBootControllerKeyword(utils, m_printer);
      return;
    case Handler::kBootVolume:
      ModifyBootVolumeKeyword(utils, m_printer);
      return;
    case Handler::kReadCache:
      ModifyReadCacheKeyword(utils, m_printer);
      return;
    case Handler::kControllerMode:
      ModifyControllerMode(utils, word, forced);
      return;
    case Handler::kEncryption: {
      EncryptionKeywords keywords(*this, m_printer, forced);
      if (word == "encryption") keywords.Setup();
      else if (word == "unlockvolumes") keywords.UnlockVolumes();
      else if (word == "ctrlpasswdstate") keywords.ControllerPasswordState();
      else if (word == "fwlock") keywords.FirmwareLock();
      else if (word == "keymanagerauthentication") keywords.KeyManagerAuthentication();
      else if (word == "volatileencryptionkeys") keywords.VolatileKeys();
      else if (word == "volatileencryptionkeyaction") keywords.VolatileKeyAction();
      else keywords.InstantSecureErase();
      return;
    }
    case Handler::kSpareMode:
      ModifySpareActivationMode(utils, forced);
      return;
    case Handler::kSep:
      ModifySepSetting(utils, word);
      return;
    case Handler::kRescanOrRefresh:
      ModifyRescanOrRefresh(utils, word);
      return;
    case Handler::kFailDrive:
      ModifyFailPhysicalDrives(utils, m_printer, forced);
      return;
    case Handler::kSpares:
      if (utils.m_parameters.front().second == "none") Remove(true, forced);
      else AddSpares(true, forced);
      return;
    case Handler::kSpareType:
      ModifySpareType(forced);
      return;
    case Handler::kCache:
      if (word == "drivewritecache") ModifyDriveWriteCacheKeyword(utils, forced);
      else if (word == "arrayaccelerator" || word == "caching") ModifyArrayAcceleratorKeyword(utils, forced);
      else if (word == "nobatterywritecache") ModifyNoBatteryWriteCacheKeyword(utils, forced);
      else if (word == "cacheratio") ModifyCacheRatioKeyword(utils);
      else if (word == "ssdflintpath") ModifySsdBypassKeyword(utils);
      else ModifySsdCachingKeyword(utils, forced);
      return;
    case Handler::kDrives:
      if (first && first->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
        std::string drives = TakeParameterValue(utils.m_parameters, "drives", "");
        const std::string newArray = TakeParameterValue(utils.m_parameters, "newarray", "");
        const std::string driveType = TakeParameterValue(utils.m_parameters, "drivetype", "");
        bool failed = false;
        if (drives.empty() == newArray.empty() && driveType != "?" && drives != "?") {
          CError::PrintError(m_printer, kMoveChoiceError, "", 1);
          failed = true;
        }
        if (!failed && (!drives.empty() || !driveType.empty())) {
          MoveLogicalDrive(first, newArray, drives, driveType, forced);
        } else {
          CError::PrintError(m_printer, "Cannot create Array - no physical disks specified", "", 1);
        }
      } else {
        ModifyArrayDrives(false, forced, false);
      }
      return;
    case Handler::kNewArray: {
      const std::string newArray = TakeParameterValue(utils.m_parameters, "newarray", "");
      std::string drives = TakeParameterValue(utils.m_parameters, "drives", "");
      if (newArray.empty() == drives.empty() && drives != "?") {
        CError::PrintError(m_printer, kMoveChoiceError, "", 1);
        return;
      }
      MoveLogicalDrive(first, newArray, drives, "", forced);
      return;
    }
    case Handler::kMigration:
      ModifyMigration(utils, forced);
      return;
    case Handler::kExtension:
      ModifyExtension(utils, forced);
      return;
    case Handler::kLabel:
      ModifyLogicalDriveLabel(utils);
      return;
    case Handler::kNumber:
      ModifyLogicalDriveNumber(utils);
      return;
    case Handler::kReenable:
      ModifyReenable(utils, forced);
      return;
    case Handler::kConsolidate:
      ModifyConsolidateSpace(utils, forced);
      return;
    case Handler::kErase:
      ModifyEraseDrives(utils, m_printer, forced);
      return;
    case Handler::kEraseControl:
      ModifyEraseControl(utils, m_printer, word);
      return;
    case Handler::kBlink:
      ModifyBlink(utils, m_printer);
      return;
    case Handler::kCapabilityMask:
      ModifyReadPhysicalDriveControllerInfo(utils, m_printer);
      return;
    case Handler::kNotInThisBuild:
      CError::PrintError(m_printer, "The \"" + word + "\" parameter of \"modify\" is not available in this version of the tool.",
                         "", 1);
      return;
  }
}
