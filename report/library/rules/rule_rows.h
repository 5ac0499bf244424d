// The rows of the diagnostic rule tables and the one loop that runs them.
//
// A rule table is a list of rows run in order on one device. A row tests
// up to two attributes for one text each and, when both tests hold, adds
// its message to the list of its severity, or runs its step (a rule that
// builds its text or reads more than attributes). A row that opens a chain
// (If...) is always tested; a row that continues a chain (Else...) is
// tested only while no earlier row of its chain has held, so the first
// row that holds ends its chain. A table of If rows alone is a list of
// independent rules.
//
// A test of attribute A with text X holds when A exists and its value is X
// byte for byte; with no text (null) it holds when A exists with any
// value; a row without an attribute always holds (a chain's last resort).
// A row without message and step ends its chain and adds nothing.
//
// The tables are data, one file per device family (*_rule_table.cpp);
// their texts are the attribute-name and attribute-value constants of the
// device model, written as their texts (every constant's text is its own
// name).

#ifndef QMVLK_REPORT_LIBRARY_RULES_RULE_ROWS_H_
#define QMVLK_REPORT_LIBRARY_RULES_RULE_ROWS_H_

#include <cstddef>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "report/library/rules/diagnostic_messages.h"

namespace VLKSDL_PRIVATE {

enum class RuleSeverity { kCritical, kWarning, kInfo };

typedef void (*RuleStep)(const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

struct RuleRow {
  bool continuesChain;
  const char* attribute;  // null: the test always holds
  const char* value;      // null: any value of an existing attribute
  const char* attribute2;  // a second test that must hold too; null for none
  const char* value2;
  RuleSeverity severity;
  const char* message;  // null with a null step: the chain ends quietly
  RuleStep step;
};

struct RuleTable {
  const RuleRow* rows;
  std::size_t count;
};

#define QMVLK_RULE_TABLE(name, rows) const RuleTable name = {rows, sizeof(rows) / sizeof(rows[0])}

namespace rule_rows {

constexpr RuleSeverity C = RuleSeverity::kCritical;
constexpr RuleSeverity W = RuleSeverity::kWarning;
constexpr RuleSeverity I = RuleSeverity::kInfo;

constexpr RuleRow If(const char* a, const char* v, RuleSeverity s, const char* m) {
  return RuleRow{false, a, v, nullptr, nullptr, s, m, nullptr};
}
constexpr RuleRow Else(const char* a, const char* v, RuleSeverity s, const char* m) {
  return RuleRow{true, a, v, nullptr, nullptr, s, m, nullptr};
}
constexpr RuleRow IfBoth(const char* a, const char* v, const char* a2, const char* v2, RuleSeverity s,
                         const char* m) {
  return RuleRow{false, a, v, a2, v2, s, m, nullptr};
}
constexpr RuleRow ElseBoth(const char* a, const char* v, const char* a2, const char* v2, RuleSeverity s,
                           const char* m) {
  return RuleRow{true, a, v, a2, v2, s, m, nullptr};
}
// The last resort of a chain: holds whenever the chain is still open.
constexpr RuleRow Otherwise(RuleSeverity s, const char* m) {
  return RuleRow{true, nullptr, nullptr, nullptr, nullptr, s, m, nullptr};
}
// Holds and adds nothing: the chain ends here.
constexpr RuleRow IfNothing(const char* a, const char* v) {
  return RuleRow{false, a, v, nullptr, nullptr, RuleSeverity::kInfo, nullptr, nullptr};
}
constexpr RuleRow IfStep(const char* a, const char* v, RuleStep step) {
  return RuleRow{false, a, v, nullptr, nullptr, RuleSeverity::kInfo, nullptr, step};
}
constexpr RuleRow IfBothStep(const char* a, const char* v, const char* a2, const char* v2, RuleStep step) {
  return RuleRow{false, a, v, a2, v2, RuleSeverity::kInfo, nullptr, step};
}
constexpr RuleRow ElseStep(const char* a, const char* v, RuleStep step) {
  return RuleRow{true, a, v, nullptr, nullptr, RuleSeverity::kInfo, nullptr, step};
}
// A rule of its own that decides everything itself.
constexpr RuleRow Step(RuleStep step) {
  return RuleRow{false, nullptr, nullptr, nullptr, nullptr, RuleSeverity::kInfo, nullptr, step};
}

}  // namespace rule_rows

// Appends text to the list of severity.
void AddRuleMessage(MessageLists& lists, RuleSeverity severity, const std::string& text);

// Runs the rows of table on device in order.
void RunRuleTable(const RuleTable& table, const Common::shared_ptr<Core::Device>& device, MessageLists& lists);

// The first row of a one-chain table whose tests hold on device; null when
// none holds. For the tables whose message is part of a longer text.
const RuleRow* FirstHoldingRow(const RuleTable& table, const Common::shared_ptr<Core::Device>& device);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_RULES_RULE_ROWS_H_
