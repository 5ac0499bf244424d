/*
 * Tests rule rows against one device and sorts the texts of those that hold into the caller's
 * lists. RunRuleTable walks the whole table and tracks whether the current chain has ended;
 * FirstHoldingRow uses the same row test but stops at the first match and ignores chain marks,
 * which is why it fits one-chain tables only. Nothing is kept between calls.
 */
#include "report/library/rules/rule_rows.h"

namespace VLKSDL_PRIVATE {

namespace {

bool TestHolds(const Core::Device& device, const char* attribute, const char* value) {
  if (attribute == nullptr) return true;
  if (value == nullptr) return device.HasAttribute(attribute);
  return device.HasAttributeAndIs(attribute, value);
}

bool RowHolds(const RuleRow& row, const Core::Device& device) {
  return TestHolds(device, row.attribute, row.value) &&
         (row.attribute2 == nullptr || TestHolds(device, row.attribute2, row.value2));
}

}  // namespace

void AddRuleMessage(MessageLists& lists, RuleSeverity severity, const std::string& text) {
  switch (severity) {
    case RuleSeverity::kCritical:
      lists.critical.push_back(text);
      break;
    case RuleSeverity::kWarning:
      lists.warning.push_back(text);
      break;
    case RuleSeverity::kInfo:
      lists.info.push_back(text);
      break;
  }
}

void RunRuleTable(const RuleTable& table, const Common::shared_ptr<Core::Device>& device, MessageLists& lists) {
  if (!device) return;
  bool chainEnded = false;
  for (std::size_t i = 0; i < table.count; ++i) {
    const RuleRow& row = table.rows[i];
    if (!row.continuesChain) chainEnded = false;
    if (chainEnded || !RowHolds(row, *device)) continue;
    // Set for every row that holds, before its message or step, so a row with neither still
    // silences the rest of its chain.
    chainEnded = true;
    if (row.message != nullptr) AddRuleMessage(lists, row.severity, row.message);
    if (row.step != nullptr) row.step(device, lists);
  }
}

const RuleRow* FirstHoldingRow(const RuleTable& table, const Common::shared_ptr<Core::Device>& device) {
  if (!device) return nullptr;
  for (std::size_t i = 0; i < table.count; ++i)
    if (RowHolds(table.rows[i], *device)) return &table.rows[i];
  return nullptr;
}

}  // namespace VLKSDL_PRIVATE
