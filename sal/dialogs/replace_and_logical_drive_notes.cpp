// The notes of the dialogs that put an array's data on other drives
// (replacing, healing, moving a logical drive) and of split mirrors,
// logical-drive extension, deletion and re-enabling and the removal of
// array gaps. The replace and move notes warn when the offered drives of
// one interface differ in size although drives of one size alone would
// do; a candidate the device registry does not hold has no size and is
// left out of that count.

#include <cstdint>
#include <string>

#include "common/pair.h"
#include "common/string_utils.h"
#include "common/vector.h"
#include "sal/dialogs/note_branches.h"
#include "sal/dialogs/reshape_note_helpers.h"
#include "sal/dialogs/selection_predicates.h"

namespace VLKSAL_PRIVATE {

namespace {

void Note(NotesContext& c, const std::string& text) { c.messages.push_back(VLKSAL::OperationMessage("NOTE", text)); }

Common::shared_ptr<Core::Device> ParentOf(const Common::shared_ptr<Core::Device>& device) {
  return device ? device->GetParent() : Common::shared_ptr<Core::Device>();
}

// The value of the operation's first parameter whose text is wanted (the
// new-array choice); none without it.
CapabilityNode NewArrayValue(const CapabilityNode& root, const char* wanted) {
  const CapabilityNode first = FirstChild(root);
  return ChildWith(first, TextOf(first, "ATTR_NAME_ATTRIBUTE_NAME"), wanted);
}

// True when some interface under the new-array value offers more drives
// than the array has, of more than one size, and drives of one size alone
// could take the place of the array's data drives.
bool WastesCapacity(const CapabilityNode& newArray, unsigned int dataDrives) {
  const CapabilityNode interfaces = FirstChild(newArray);
  if (!interfaces) return false;
  for (auto g = interfaces->Begin(); g != interfaces->End(); ++g) {
    const CapabilityNode drives = FirstChild(*g);
    if (!drives) continue;
    unsigned int offered = 0;
    for (auto d = drives->Begin(); d != drives->End(); ++d) ++offered;
    if (offered <= dataDrives || dataDrives <= 1) continue;
    Common::vector<Common::pair<std::int64_t, unsigned int> > sizes;
    for (auto d = drives->Begin(); d != drives->End(); ++d) {
      const Common::shared_ptr<Core::Device> drive = ResolveDevice(TextOf(*d, "ATTR_NAME_UNIQUE_ID"));
      if (!drive) continue;
      // As `StringToInt64` reads it (leading blanks, an optional sign, the
      // digits; 0 without a digit). Counts are only compared for equality,
      // so whether they are signed changes no grouping: "-1000" is another
      // size than "1000" either way.
      const std::int64_t blocks = Common::StringToNumber<std::int64_t>(drive->GetValueFor("ATTR_NAME_TOTAL_BLOCKS"));
      bool counted = false;
      for (unsigned int i = 0; i < sizes.size() && !counted; ++i) {
        if (sizes[i].first != blocks) continue;
        ++sizes[i].second;
        counted = true;
      }
      if (!counted) sizes.push_back(Common::pair<std::int64_t, unsigned int>(blocks, 1u));
    }
    if (sizes.size() < 2) continue;
    for (unsigned int i = 0; i < sizes.size(); ++i) {
      if (sizes[i].second >= dataDrives) return true;
    }
  }
  return false;
}

void ReplaceArray(NotesContext& c) {
  if (IsDualDomainController(ParentOf(c.target))) Note(c, "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
  Note(c, "STR_NOTE_REPLACE_ARRAY_TIME_CONSUMING");
  const CapabilityNode newArray = NewArrayValue(c.capability, "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
  if (!newArray) return;
  const unsigned int drives = DataDriveCount(c.target);
  Note(c, "STR_NOTE_REPLACE_ARRAY_NUMBER_OF_DRIVES|" + std::to_string(drives));
  if (WastesCapacity(newArray, drives)) Note(c, "STR_NOTE_REPLACE_ARRAY_WASTING_CAPACITY");
}

void HealArray(NotesContext& c) {
  if (IsDualDomainController(ParentOf(c.target))) Note(c, "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
  Note(c, "STR_NOTE_HEAL_ARRAY|" + TextOf(FirstChild(c.capability), "ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"));
}

void MoveLogicalDrive(NotesContext& c) {
  const Common::shared_ptr<Core::Device> array = ParentOf(c.target);
  Note(c, "STR_NOTE_MOVE_LOGICAL_DRIVE_TIME_CONSUMING");
  if (array && LogicalDrivesBelow(array).size() == 1)
    Note(c, "STR_NOTE_MOVE_LOGICAL_DRIVE_DELETE_ARRAY|" + array->GetValueFor("ATTR_NAME_ARRAY_LABEL"));
  const CapabilityNode newArray = NewArrayValue(c.capability, "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY");
  if (!newArray) return;
  const unsigned int drives = DataDriveCount(array);
  Note(c, "STR_NOTE_MOVE_LOGICAL_DRIVE_NUMBER_OF_DRIVES|" + std::to_string(drives));
  if (IsDualDomainController(ParentOf(array))) Note(c, "STR_NOTE_MOVE_LOGICAL_DRIVE_DUAL_DOMAIN");
  if (WastesCapacity(newArray, drives)) Note(c, "STR_NOTE_MOVE_LOGICAL_DRIVE_WASTING_CAPACITY");
}

void SplitArray(NotesContext& c) {
  const Core::DeviceFinder::DeviceList drives = LogicalDrivesBelow(c.target);
  std::string raid;
  for (auto it = drives.begin(); it != drives.end(); ++it) raid = (*it)->GetValueFor("ATTR_NAME_RAID");
  if (c.operation == "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP") {
    Common::vector<std::string> texts;
    if (c.target && c.target->HasAssociation("ASSOCIATION_SPARE_DRIVE")) texts.push_back("STR_WARNING_SPLIT_MIRROR_SPARE");
    texts.push_back("STR_WARNING_SPLIT_MIRROR_BACKUP");
    c.messages.push_back(VLKSAL::OperationMessage("CONFIRM", texts));
    c.messages.push_back(VLKSAL::OperationMessage("CONFIRMNOTE", "STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION"));
    return;
  }
  const char* question = raid == "ATTR_VALUE_RAID_1" || raid == "ATTR_VALUE_RAID_10" ? "STR_WARNING_SPLIT_MIRROR_1_10"
                         : raid == "ATTR_VALUE_RAID_1VOZ"                           ? "STR_WARNING_SPLIT_MIRROR_1VOZ"
                         : raid == "ATTR_VALUE_RAID_10VOZ"                          ? "STR_WARNING_SPLIT_MIRROR_10VOZ"
                                                                                    : "STR_WARNING_SPLIT_MIRROR";
  c.messages.push_back(VLKSAL::OperationMessage("CONFIRMNOTE", question));
}

void DeleteLogicalDrive(NotesContext& c) {
  Common::vector<std::string> texts;
  texts.push_back("STR_WARNING_DELETE_LOGICAL_DRIVE");
  // A logical drive without an array has no other drives to compare with:
  // the plain question alone.
  const Common::shared_ptr<Core::Device> array = ParentOf(c.target);
  if (c.target && array) {
    const int number = Common::StringToNumber(c.target->GetValueFor("ATTR_NAME_DRIVE_NUMBER"));
    const int last = Common::StringToNumber(array->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE"));
    if (number != last) texts.push_back("STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST");
    const bool isRaid0 = c.target->GetValueFor("ATTR_NAME_RAID") == "ATTR_VALUE_RAID_0";
    unsigned int others = 0, raid0 = 0;
    const Core::DeviceFinder::DeviceList drives = LogicalDrivesBelow(array);
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      if ((*it)->GetValueFor("ATTR_NAME_RAID") == "ATTR_VALUE_RAID_0") {
        ++raid0;
      } else {
        ++others;
      }
    }
    if (!isRaid0 && raid0 >= 1 && others == 1) texts.push_back("STR_WARNING_DELETE_LD_SPARE");
  }
  c.messages.push_back(VLKSAL::OperationMessage("CONFIRMCRITICAL", texts));
  c.messages.push_back(VLKSAL::OperationMessage("CONFIRMNOTE", "STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION"));
}

}  // namespace

void ReplaceHealAndMoveNotes(NotesContext& c) {
  if (c.operation == "OPERATION_WRITE_REPLACE_ARRAY") {
    ReplaceArray(c);
  } else if (c.operation == "OPERATION_WRITE_HEAL_ARRAY") {
    HealArray(c);
  } else if (c.operation == "OPERATION_WRITE_MOVE_LOGICAL_DRIVE") {
    MoveLogicalDrive(c);
  }
}

void SplitMirrorAndLogicalDriveNotes(NotesContext& c) {
  const std::string& op = c.operation;
  if (op == "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP" || op == "OPERATION_WRITE_SPLIT_ARRAY") {
    SplitArray(c);
  } else if (op == "OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP") {
    if (c.target && c.target->GetValueFor("ATTR_NAME_ARRAY_TYPE") == "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY")
      Note(c, "STR_NOTE_ROLLBACK_TO_OFFLINE_DRIVE_ONLY");
    Note(c, "STR_NOTE_ACTIVATE_BACKUP_ARRAY");
  } else if (op == "OPERATION_WRITE_EXTEND_LOGICAL_DRIVE") {
    for (const char* text : {"STR_NOTE_ABOVE_502GB", "STR_NOTE_LD_ALIGNMENT", "STR_NOTE_ABOVE_2TB"}) Note(c, text);
  } else if (op == "OPERATION_WRITE_DELETE_LOGICAL_DRIVE") {
    DeleteLogicalDrive(c);
  } else if (op == "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE") {
    c.messages.push_back(VLKSAL::OperationMessage("CONFIRM", "STR_WARNING_REENABLE_LDRIVE"));
    c.messages.push_back(VLKSAL::OperationMessage("CONFIRMNOTE", "STR_WARNING_REENABLE_LDRIVE_QUESTION"));
  } else if (op == "OPERATION_WRITE_REMOVE_ARRAY_GAPS") {
    Note(c, "STR_WARNING_REMOVE_ARRAY_GAPS");
  }
}

}  // namespace VLKSAL_PRIVATE
