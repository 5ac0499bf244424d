/*
 * Turns what the rule sets find on a device into messages with a severity. Each rule set adds
 * texts to three lists, which are merged into one map from text to severity. The collecting walk
 * then makes one record per map entry, a device's own before those of its children, with rule sets
 * picked by the chooser it is given; ApplyDiagnosticRules stops at the map.
 */
#include "report/library/diagnostic_messages.h"

#include "core/attributes/nimbmod_device.h"

namespace VLKSDL_PRIVATE {

const std::string kSeverityCritical = "Critical";
const std::string kSeverityWarning = "Warning";
const std::string kSeverityInfo = "Info";

std::vector<DiagnosticRuleSet> RuleSetsFor(const std::string&) {
  // The rule tables of controllers, failed controllers, enclosures, arrays,
  // logical and physical drives are not part of this build: no type has a
  // rule set, and no device yields a message.
  return std::vector<DiagnosticRuleSet>();
}

void ApplyRuleSets(const Common::shared_ptr<Core::Device>& device, const std::vector<DiagnosticRuleSet>& ruleSets,
                   MessageMap& messages) {
  MessageLists lists;
  for (DiagnosticRuleSet ruleSet : ruleSets) ruleSet(device, lists);
  // The order decides a text found in several lists, as the later assignment wins: one in both
  // critical and info ends as Info. An entry the caller's map already had for that text is
  // overwritten too.
  for (const std::string& text : lists.critical) messages[text] = kSeverityCritical;
  for (const std::string& text : lists.warning) messages[text] = kSeverityWarning;
  for (const std::string& text : lists.info) messages[text] = kSeverityInfo;
}

void ApplyDiagnosticRules(Common::shared_ptr<Core::Device> device, MessageMap& messages) {
  if (!device) return;
  ApplyRuleSets(device, RuleSetsFor(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE)), messages);
}

// Any text other than the first two counts as Info.
uint32_t SeverityCode(const std::string& severity) {
  if (severity == kSeverityCritical) return 0;
  if (severity == kSeverityWarning) return 1;
  return 2;
}

void CollectDiagnosticMessages(Common::shared_ptr<Core::Device> device,
                               Common::vector<VLKSDL::ErrorReportDevice>& records, RuleSetChooser chooser) {
  if (!device) return;
  MessageMap messages;
  ApplyRuleSets(device, chooser(device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE)), messages);
  if (!messages.empty()) {
    const std::string uniqueId = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    for (MessageMap::iterator it = messages.begin(); it != messages.end(); ++it) {
      VLKSDL::ErrorReportDevice record;
      record.m_uniqueId = uniqueId;
      record.m_severity = SeverityCode(it->second);
      record.m_message = it->first;
      records.push_back(record);
    }
  }
  // Children are walked even when the device itself gave no message; a null child returns at once.
  for (Core::Device::ChildIterator it = device->ChildrenBegin(); it != device->ChildrenEnd(); ++it)
    CollectDiagnosticMessages(*it, records, chooser);
}

}  // namespace VLKSDL_PRIVATE
