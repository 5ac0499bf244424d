// The checks of the controller-wide dialogs: clearing the configuration,
// recovering the cache module, the advanced parameters, the SSD caching
// volumes (write-back without a working battery, write-back on RAID 0)
// and a port's mode (going back to the RAID mode).

#include <map>
#include <string>

#include "sal/dialogs/cache_volume_predicates.h"
#include "sal/dialogs/raid_and_write_policy.h"
#include "sal/dialogs/validation_families.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::Answer;

const char kCombined[] = "STR_RAID_AND_CACHE_WRITE_POLICY";
const char kWriteBackRaid0[] = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0";
const char kRaid0Note[] = "STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0";

bool FirstCachingVersion() {
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  return master && master->HasAttributeAndIs("ATTR_NAME_SSD_CACHING_VERSION", "1");
}

bool WriteBackWithoutBattery(const std::string& value) {
  static const std::string kWriteBack = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH";
  if (value.compare(0, kWriteBack.size(), kWriteBack) != 0) return false;
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  return master &&
         master->HasAttributeAndIs("ATTR_NAME_NO_BATTERY_WRITE_CACHE", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED") &&
         !master->HasAttributeAndIs("ATTR_NAME_BATTERY_STATUS", "ATTR_VALUE_BATTERY_STATUS_OK");
}

// The combined answer as the operation's two parameters: RAID level, then
// write policy. A value without the separator is no pair the dialog
// offered; it goes on as the RAID level, which the operation then refuses
// as a level it does not know, rather than being cut at a place it lacks.
void AppendRaidAndPolicy(const std::string& value, VLKSAL::AnswerList& arguments) {
  const std::size_t at = value.rfind(kRaidAndPolicySeparator);
  if (at == std::string::npos) {
    arguments.push_back(Answer("ATTR_NAME_RAID", value));
    return;
  }
  const std::size_t length = std::char_traits<char>::length(kRaidAndPolicySeparator);
  arguments.push_back(Answer("ATTR_NAME_RAID", value.substr(at + length)));
  arguments.push_back(Answer("ATTR_NAME_CACHE_WRITE_POLICY", value.substr(0, at)));
}

void CreateCachingLogicalDrive(ValidationContext& c) {
  if (FirstCachingVersion()) {
    DefaultValidation(c);
    return;
  }
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first != kCombined) continue;
    if (WriteBackWithoutBattery(it->second))
      c.check.Warn("STR_NOTE_SSD_CACHING_WRITEBACK_WITH_NO_BATTERY", "CONFIRMCRITICAL");
    if (it->second == kWriteBackRaid0) c.check.Warn(kRaid0Note);
  }
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first == kCombined) {
      AppendRaidAndPolicy(it->second, c.arguments);
    } else {
      c.arguments.push_back(*it);
    }
  }
}

void ModifyCachingParameters(ValidationContext& c) {
  DefaultValidation(c);
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first != "ATTR_NAME_CACHE_WRITE_POLICY") continue;
    if (it->second == "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK" && CacheLogicalDriveIsRaid0(c.target))
      c.check.Warn(kRaid0Note);
    return;
  }
}

void SetPortMode(ValidationContext& c) {
  DefaultValidation(c);
  const std::string current = c.target ? c.target->GetValueFor("ATTR_NAME_PORT_MODE") : std::string();
  std::string wanted;
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first == "ATTR_NAME_PORT_MODE") {
      wanted = it->second;
      break;
    }
  }
  if (wanted != current && wanted == "ATTR_VALUE_PORT_MODE_CORVEX") c.check.Warn("STR_WARNING_SET_PORT_MODE_HBA");
}

}  // namespace

void ControllerValidation(ValidationContext& c) {
  if (c.operation == "OPERATION_WRITE_CLEAR_CONFIGURATION") {
    c.arguments.clear();
    c.arguments.push_back(Answer("ATTR_NAME_CLEAR_CONFIGURATION_FORCED", "ATTR_VALUE_CLEAR_CONFIGURATION_FORCED_TRUE"));
  } else if (c.operation == "OPERATION_WRITE_RECOVER_CACHE_MODULE") {
    c.arguments.clear();
  } else if (c.operation == "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS") {
    // One value per parameter, the last one given, in name order.
    std::map<std::string, std::string> latest;
    for (auto it = c.answers.begin(); it != c.answers.end(); ++it) latest[it->first] = it->second;
    c.arguments.clear();
    for (const auto& entry : latest) c.arguments.push_back(Answer(entry.first, entry.second));
  } else if (c.operation == "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE") {
    CreateCachingLogicalDrive(c);
  } else if (c.operation == "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS") {
    ModifyCachingParameters(c);
  } else if (c.operation == "OPERATION_WRITE_SET_PORT_MODE") {
    SetPortMode(c);
  } else {
    DefaultValidation(c);
  }
}

}  // namespace VLKSAL_PRIVATE
