/*
 * Picks rule sets by device type, runs them into one list per severity and folds the lists into a
 * map from text to severity. ApplyRuleSets does this for both entry points: ApplyDiagnosticRules
 * handles a single device with the sets of RuleSetsFor, while CollectDiagnosticMessages takes the
 * chooser from its caller, turns each device's map into records and descends to the children.
 * Severities travel as strings and become numbers only when a record is filled.
 */
#include "report/library/rules/diagnostic_messages.h"

#include "core/attributes/nimbmod_device.h"
#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

// These strings are both the values stored in a MessageMap and what SeverityCode compares against,
// so the two uses stay in step by sharing the constants.
const std::string kSeverityCritical = "Critical";
const std::string kSeverityWarning = "Warning";
const std::string kSeverityInfo = "Info";

std::vector<DiagnosticRuleSet> RuleSetsFor(const std::string& type) {
  if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") return {&ControllerStateAndCacheRules, &ControllerConfigurationRules};
  if (type == "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER") return {&FailedControllerRules};
  if (type == "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE") return {&StorageEnclosureRules};
  if (type == "ATTR_VALUE_TYPE_ARRAY") return {&ArrayRules};
  if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE") return {&LogicalDriveRules};
  // The comparisons are exact, so each physical drive variant has to be named to reach the shared
  // set.
  if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN" ||
      type == "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE") {
    return {&PhysicalDriveRules};
  }
  // An empty result makes ApplyRuleSets a no-op, so an unknown type is not an error.
  return std::vector<DiagnosticRuleSet>();
}

void ApplyRuleSets(const Common::shared_ptr<Core::Device>& device, const std::vector<DiagnosticRuleSet>& ruleSets,
                   MessageMap& messages) {
  // One set of lists is shared by all the rule sets of this call, so the severity order below
  // holds across sets as well as within one.
  MessageLists lists;
  for (DiagnosticRuleSet ruleSet : ruleSets) ruleSet(device, lists);
  // Assignment through operator[] overwrites, so the order of these three loops decides ties: a
  // text in both the critical and the warning list is first stored as "Critical" and ends as
  // "Warning". An insert would keep the first value instead.
  for (const std::string& text : lists.critical) messages[text] = kSeverityCritical;
  for (const std::string& text : lists.warning) messages[text] = kSeverityWarning;
  for (const std::string& text : lists.info) messages[text] = kSeverityInfo;
}

void ApplyDiagnosticRules(Common::shared_ptr<Core::Device> device, MessageMap& messages) {
  if (!device) return;
  ApplyRuleSets(device, RuleSetsFor(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE)), messages);
}

// Any string other than the first two, an empty one included, yields 2, the same code as "Info".
uint32_t SeverityCode(const std::string& severity) {
  if (severity == kSeverityCritical) return 0;
  if (severity == kSeverityWarning) return 1;
  return 2;
}

void CollectDiagnosticMessages(Common::shared_ptr<Core::Device> device,
                               Common::vector<VLKSDL::ErrorReportDevice>& records, RuleSetChooser chooser) {
  if (!device) return;
  // A fresh map for each device keeps a parent's messages from being recorded again under a
  // child's unique ID, and lets the same text appear once for each device that has it.
  MessageMap messages;
  ApplyRuleSets(device, chooser(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE)), messages);
  if (!messages.empty()) {
    const std::string uniqueId = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    for (MessageMap::iterator it = messages.begin(); it != messages.end(); ++it) {
      VLKSDL::ErrorReportDevice record;
      record.m_uniqueId = uniqueId;
      record.m_severity = SeverityCode(it->second);
      record.m_message = it->first;
      // The record collection is keyed by sequence number: the key is the
      // number of records already collected, so a record's index here is
      // its key (0, 1, 2 ... without gaps), as a map keyed by size gives.
      records.push_back(record);
    }
  }
  // This loop stands outside the test for messages, so a device with none, or of a type without
  // rule sets, still has its subtree visited. The chooser must be handed on: left out, the default
  // argument would switch the children to RuleSetsFor. A null child returns at once and adds
  // nothing.
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    CollectDiagnosticMessages(*it, records, chooser);
}

}  // namespace VLKSDL_PRIVATE
