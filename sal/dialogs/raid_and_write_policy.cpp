/*
 * Unfolds each level's write-policy control into names that carry both choices. The first policy
 * renames the level's existing group, and the further ones become copied groups collected on the
 * side. Once the walk is done, the copies are appended and the value list and default are rebuilt.
 */
#include "sal/dialogs/raid_and_write_policy.h"

#include <algorithm>
#include <string>
#include <vector>

namespace VLKSAL_PRIVATE {

const char kRaidAndPolicySeparator[] = "_WITH_";

namespace {

const char kCombined[] = "STR_RAID_AND_CACHE_WRITE_POLICY";
const char kWritePolicy[] = "ATTR_NAME_CACHE_WRITE_POLICY";

}  // namespace

void CombineRaidAndCacheWritePolicy(VLKSAL::OperationControl& raid) {
  raid.m_Name = kCombined;
  raid.m_Label = kCombined;
  const std::string raidDefault = raid.GetDefaultValue();
  std::string policyDefault;
  std::vector<std::string> values;
  typedef Common::pair<std::string, Common::vector<VLKSAL::OperationControl> > Group;
  Common::vector<Group> added;
  for (auto group = raid.m_ChildControls.begin(); group != raid.m_ChildControls.end(); ++group) {
    const std::string level = group->first;
    std::string newName;
    for (auto control = group->second.begin(); control != group->second.end(); ++control) {
      if (control->m_Name != kWritePolicy) continue;
      policyDefault = control->GetDefaultValue();
      std::size_t k = 0;
      for (auto policy = control->m_Values.begin(); policy != control->m_Values.end(); ++policy, ++k) {
        const std::string combined = *policy + kRaidAndPolicySeparator + level;
        values.push_back(combined);
        // With policies A and B under level L, the existing group L ends up as A_WITH_L, and
        // B_WITH_L becomes a new group.
        if (k == 0) {
          newName = combined;
          control->m_Suppressed = true;
          continue;
        }
        Group copy;
        copy.first = combined;
        for (auto other = group->second.begin(); other != group->second.end(); ++other) {
          if (other->m_Name != kWritePolicy) copy.second.push_back(*other);
        }
        added.push_back(copy);
      }
    }
    // A level without a write policy offers no combined choice; its
    // controls keep the level's name, where no value leads.
    if (!newName.empty()) group->first = newName;
  }
  // Appended only after the walk: the loop reads end() afresh, so groups pushed inside it would be
  // walked too or leave its iterators dangling.
  for (auto it = added.begin(); it != added.end(); ++it) raid.m_ChildControls.push_back(*it);
  // Only the value list is sorted; the groups keep their own order, so the two match by name, not
  // by position.
  std::sort(values.begin(), values.end());
  raid.m_Values.clear();
  for (const std::string& value : values) raid.m_Values.push_back(value);
  raid.SetProperty("DEFAULT_VALUE", policyDefault + kRaidAndPolicySeparator + raidDefault);
}

}  // namespace VLKSAL_PRIVATE
