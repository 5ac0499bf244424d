// The frame of the diagnostic rules: how one device is evaluated into
// advisory messages with their severities, and how the messages of a whole
// subtree are collected into a numbered list of records.
//
// A rule set reads a device's attributes and appends the text of every
// rule that fires to the list of its severity. The messages of one device
// are handed over list by list (critical, warning, info) into a map sorted
// by message text, so a text in two lists keeps the later severity, and a
// device's records come in the byte order of their texts.
//
// The rules only read attributes: they send nothing, change nothing and
// never fail. RuleSetsFor names the rule sets of each device family
// (rules/); a type without rule sets yields no message.

#ifndef QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_MESSAGES_H_
#define QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_MESSAGES_H_

#include <string>
#include <vector>

#include "common/list.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "report/library/rules/error_report_device.h"

namespace VLKSDL_PRIVATE {

extern const std::string kSeverityCritical;  // "Critical"
extern const std::string kSeverityWarning;   // "Warning"
extern const std::string kSeverityInfo;      // "Info"

struct MessageLists {
  Common::list<std::string> critical;
  Common::list<std::string> warning;
  Common::list<std::string> info;
};

typedef Common::map<std::string, std::string> MessageMap;
typedef void (*DiagnosticRuleSet)(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);
typedef std::vector<DiagnosticRuleSet> (*RuleSetChooser)(const std::string& type);

// The rule sets of a device type, in evaluation order.
std::vector<DiagnosticRuleSet> RuleSetsFor(const std::string& type);

// Evaluates the rule sets on device and adds its messages to messages (text
// to severity text); a text already there takes the new severity.
void ApplyRuleSets(const Common::shared_ptr<Core::Device>& device, const std::vector<DiagnosticRuleSet>& ruleSets,
                   MessageMap& messages);
void ApplyDiagnosticRules(Common::shared_ptr<Core::Device> device, MessageMap& messages);

// 0 for "Critical", 1 for "Warning", 2 for "Info".
uint32_t SeverityCode(const std::string& severity);

// Appends one record per message of device and, depth first, of every
// device below it: a device's records together, in text order, before its
// children's.
void CollectDiagnosticMessages(Common::shared_ptr<Core::Device> device,
                               Common::vector<VLKSDL::ErrorReportDevice>& records,
                               RuleSetChooser chooser = &RuleSetsFor);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_RULES_DIAGNOSTIC_MESSAGES_H_
