// The notes of the dialogs that add drives to an array or take drives out
// of it: how many drives each offered way of expanding, shrinking,
// replacing or mirroring may select and in which steps, read from the
// selection limits of the page's drive selectors (expansion, data drives)
// or from the operation's capabilities (shrinking). A page or tree of
// another shape than the builders make (no first control, no values, fewer
// selector lists than values, a value without its drive class) leaves the
// notes that would rest on the missing part out.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "common/vector.h"
#include "sal/dialogs/note_branches.h"
#include "sal/dialogs/reshape_note_helpers.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kOriginalExpansion[] = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";
const char kMixedDrivesNote[] = "STR_NOTE_MIXED_1P_2P_SAS_DRIVES";

// The selection limits of one drive selector.
struct Limits {
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t inc = 0;
};

Limits LimitsOf(const VLKSAL::OperationControl& selector) {
  Limits limits;
  limits.min = NumberProperty(selector, "MINIMUM_SELECTION");
  limits.max = NumberProperty(selector, "MAXIMUM_SELECTION");
  limits.inc = NumberProperty(selector, "INCREMENT");
  return limits;
}

// The limits of the first selector of a child list; none (all 0) for an
// empty list.
Limits LimitsOfList(const Common::vector<VLKSAL::OperationControl>& list) {
  return list.empty() ? Limits() : LimitsOf(list[0]);
}

// "exact" when the minimum and maximum agree, else the range and step.
std::string RangeText(const std::string& exactId, const std::string& rangeId, const Limits& l) {
  return l.min == l.max ? NumberTemplate(exactId, {l.min}) : NumberTemplate(rangeId, {l.min, l.max, l.inc});
}

std::string ExpansionGroupText(const std::string& type, const Limits& l) {
  if (type == kOriginalExpansion)
    return RangeText("STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP", l);
  return RangeText("STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS", l);
}

void Note(NotesContext& c, const std::string& text) { c.messages.push_back(VLKSAL::OperationMessage("NOTE", text)); }

bool IsShrinkTransformation(const std::string& t) {
  return t == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY" || t == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG" ||
         t == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NPG";
}

// The removal notes of one form of shrinking: drives, drives per parity
// group, or whole parity groups.
struct RemovalIds {
  const char* exact;
  const char* minMax;
  const char* minMaxIncrement;
};
const RemovalIds kRemoveDrives = {"STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT", "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX",
                                  "STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_MIN_MAX_INCREMENT"};
const RemovalIds kRemoveNdpg = {"STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_EXACT", "STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX",
                                "STR_NOTE_SHRINK_ARRAY_REMOVE_NDPG_MIN_MAX_INCREMENT"};
const RemovalIds kRemoveNpg = {"STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_EXACT", "STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX",
                               "STR_NOTE_SHRINK_ARRAY_REMOVE_NPG_MIN_MAX_INCREMENT"};

// The removal note of a shrink transformation in the ids of its form.
std::string RemovalText(const RemovalIds& form, const Limits& l) {
  if (l.min == l.max) return NumberTemplate(form.exact, {l.min});
  if (l.inc == 1) return NumberTemplate(form.minMax, {l.min, l.max});
  return NumberTemplate(form.minMaxIncrement, {l.min, l.max, l.inc});
}

// N minus a maximum, never below 0: a maximum above the array's drives
// cannot leave a negative (or wrapped) number of drives behind.
std::int64_t DrivesLeft(unsigned int drives, std::int32_t maximum) {
  const std::int64_t left = static_cast<std::int64_t>(drives) - maximum;
  return left < 0 ? 0 : left;
}

}  // namespace

void ExpandArrayNotes(NotesContext& c) {
  Note(c, "STR_NOTE_EXPAND_ARRAY");
  if (IsDualDomainController(c.target ? c.target->GetParent() : Common::shared_ptr<Core::Device>()))
    Note(c, kMixedDrivesNote);
  if (c.page.m_Controls.empty()) return;
  const VLKSAL::OperationControl& types = c.page.m_Controls[0];
  const unsigned int n = types.m_Values.size();
  const unsigned int lists = types.m_ChildControls.size();
  if (n == 0 || lists == 0) return;
  const Limits first = LimitsOfList(types.m_ChildControls[0].second);
  if (first.min == 1 && first.inc == 1) return;
  const std::string& t0 = types.m_ChildControls[0].first;
  if (n == 1) {
    Common::vector<std::string> texts;
    texts.push_back(t0 == kOriginalExpansion ? "STR_NOTE_EXPAND_ARRAY_NDPG_ONLY" : "STR_NOTE_EXPAND_ARRAY_NPG_ONLY");
    texts.push_back("STR_BREAK");
    texts.push_back("STR_BREAK");
    texts.push_back(ExpansionGroupText(t0, first));
    c.messages.push_back(VLKSAL::OperationMessage("NOTE", texts));
    return;
  }
  // Two types offered but one selector list only: the second half of the
  // note would rest on limits the page does not hold.
  if (lists < 2) return;
  const std::string& t1 = types.m_ChildControls[1].first;
  Common::vector<std::string> texts;
  texts.push_back("STR_NOTE_EXPAND_ARRAY_NESTED_RAID");
  texts.push_back("STR_BREAK");
  texts.push_back("STR_BREAK");
  texts.push_back(ExpansionGroupText(t0, first));
  texts.push_back("STR_BREAK");
  texts.push_back("STR_BREAK");
  texts.push_back(ExpansionGroupText(t1, LimitsOfList(types.m_ChildControls[1].second)));
  c.messages.push_back(VLKSAL::OperationMessage("NOTE", texts));
}

void DataDriveNotes(NotesContext& c) {
  if (!c.target) return;
  const std::string interface = c.target->GetValueFor("ATTR_NAME_INTERFACE");
  if ((interface == "ATTR_VALUE_INTERFACE_SAS" || interface == "ATTR_VALUE_INTERFACE_SAS_SSD") &&
      IsDualDomainController(c.target->GetParent()))
    Note(c, kMixedDrivesNote);
  const VLKSAL::OperationControl* transformations = c.page.FindControl("ATTR_NAME_TRANSFORMATION_TYPE", false);
  if (!transformations) return;
  const Common::vector<std::string>& values = transformations->m_Values;
  unsigned int shrinkValues = 0;
  for (auto it = values.begin(); it != values.end(); ++it) shrinkValues += IsShrinkTransformation(*it) ? 1u : 0u;
  const bool spares = c.target->HasAssociation("ASSOCIATION_SPARE_DRIVE");
  bool transientNoted = false;
  const auto transientNote = [&]() {
    if (transientNoted) return;
    transientNoted = true;
    Note(c, "STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE");
  };
  for (auto it = values.begin(); it != values.end(); ++it) {
    const std::string& t = *it;
    const Limits l = LimitsOfList(transformations->GetChildControls(t));
    if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY") {
      transientNote();
      if (spares) c.messages.push_back(VLKSAL::OperationMessage("WARNING", "STR_NOTE_MOVE_ARRAY_WILL_DROP_SPARES"));
    } else if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY") {
      if (l.min == 1 && l.inc == 1) continue;
      Note(c, RangeText("STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_RAID_VOZ", l));
    } else if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NDPG") {
      Note(c, RangeText("STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP", l));
    } else if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY_NPG") {
      Note(c, RangeText("STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT", "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS", l));
    } else if (IsShrinkTransformation(t)) {
      transientNote();
      const RemovalIds& form = t == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY" || shrinkValues == 1 ? kRemoveDrives
                               : t == "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY_NDPG"                  ? kRemoveNdpg
                                                                                                          : kRemoveNpg;
      Note(c, RemovalText(form, l));
    } else if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY") {
      Note(c, NumberTemplate("STR_NOTE_REPLACE_ARRAY_NUM_DRIVES", {l.min}));
    } else if (t == "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY") {
      Note(c, NumberTemplate("STR_NOTE_MIRROR_ARRAY_NUM_DRIVES", {l.min}));
    }
  }
}

void ShrinkArrayNotes(NotesContext& c) {
  const unsigned int drives = DataDriveCount(c.target);
  bool nested = false;
  const Core::DeviceFinder::DeviceList logicalDrives = LogicalDrivesBelow(c.target);
  for (auto it = logicalDrives.begin(); it != logicalDrives.end(); ++it) {
    const std::string raid = (*it)->GetValueFor("ATTR_NAME_RAID");
    if (raid == "ATTR_VALUE_RAID_50" || raid == "ATTR_VALUE_RAID_60") nested = true;
  }
  std::int32_t origMax = 0, origStep = 0, groupMax = 0, groupStep = 0;
  bool hasOrig = false, hasGroups = false;
  const CapabilityNode types = FirstChild(c.capability);
  const std::string parameter = TextOf(types, "ATTR_NAME_ATTRIBUTE_NAME");
  if (types) {
    for (auto it = types->Begin(); it != types->End(); ++it) {
      // A value without its class of drives has no limits to tell.
      const CapabilityNode driveClass = FirstChild(*it);
      if (!driveClass) continue;
      const std::string value = TextOf(*it, parameter);
      const std::int32_t max = Common::StringToNumber(TextOf(driveClass, "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"));
      const std::int32_t step = Common::StringToNumber(TextOf(driveClass, "ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT"));
      if (value == "ATTR_VALUE_SHRINK_TYPE_ORIGINAL") {
        origMax = max;
        origStep = step;
        hasOrig = true;
      } else if (value == "ATTR_VALUE_SHRINK_TYPE_REMOVE_PARITY_GROUPS") {
        groupMax = max;
        groupStep = step;
        hasGroups = true;
      }
    }
  }
  Note(c, "STR_NOTE_SHRINK_ARRAY");
  const auto list = [&](std::initializer_list<std::string> texts) {
    Common::vector<std::string> all;
    for (const std::string& text : texts) all.push_back(text);
    c.messages.push_back(VLKSAL::OperationMessage("NOTE", all));
  };
  if (!nested) {
    if (origStep != 1) {
      list({NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES", {DrivesLeft(drives, origMax)}),
            NumberTemplate("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {origStep})});
    } else {
      Note(c, NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES", {DrivesLeft(drives, origMax)}));
    }
    return;
  }
  Note(c, "STR_NOTE_SHRINK_ARRAY_NESTED_RAID");
  if (hasOrig && hasGroups) {
    list({NumberTemplate("STR_NOTE_SHRINK_ARRAY_NPG", {groupStep}), "STR_BREAK",
          NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED", {DrivesLeft(drives, groupMax)})});
    list({NumberTemplate("STR_NOTE_SHRINK_ARRAY_NDPG", {origStep}), "STR_BREAK",
          NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES_NESTED", {DrivesLeft(drives, origMax)})});
  } else if (hasGroups) {
    list({"STR_NOTE_SHRINK_ARRAY_NPG_ONLY", NumberTemplate("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {groupStep})});
    Note(c, NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES", {DrivesLeft(drives, groupMax)}));
  } else if (hasOrig) {
    list({"STR_NOTE_SHRINK_ARRAY_NDPG_ONLY", "STR_BREAK", NumberTemplate("STR_NOTE_SHRINK_ARRAY_NOT_NESTED", {origStep})});
    Note(c, NumberTemplate("STR_NOTE_SHRINK_MINIMUM_DRIVES", {DrivesLeft(drives, origMax)}));
  }
}

}  // namespace VLKSAL_PRIVATE
