// The checks of the dialogs that put an array on other drives, grow it,
// mirror it, shrink it or heal it: the refusal of a move that changes
// nothing and of an odd drive count a mirrored array cannot take, the
// warnings about spares, mixed sizes, failing drives and drives the
// operating system or the boot uses, and the drive arguments of the
// device operation. A confirmed page skips every check, the odd-count
// refusal too: a drive the host uses turns that refusal into a question.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kDataDrives[] = "OPERATION_WRITE_MANAGE_DATA_DRIVES";
const char kSpares[] = "ASSOCIATION_SPARE_DRIVE";
const char kNewArrayReplacement[] = "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY";

IdList DrivesOfAnswer(const ValidationContext& c, unsigned int index) {
  return SplitAtBar(AnswerAt(c.answers, index).second);
}

IdList Sorted(const IdList& ids) {
  std::vector<std::string> all;
  for (auto it = ids.begin(); it != ids.end(); ++it) all.push_back(*it);
  std::sort(all.begin(), all.end());
  IdList sorted;
  for (const std::string& id : all) sorted.push_back(id);
  return sorted;
}

bool HasSpares(const ValidationContext& c) { return c.target && c.target->HasAssociation(kSpares); }

// The smallest ATTR_NAME_MARKETING_BLOCKS of the devices, read in order:
// a size replaces the running one while that is 0 or when it is smaller.
std::uint64_t SmallestSize(const Common::vector<Common::shared_ptr<Core::Device> >& devices) {
  std::uint64_t smallest = 0;
  for (auto it = devices.begin(); it != devices.end(); ++it) {
    const std::uint64_t size = BlockCountOf(*it);
    if (smallest == 0 || size < smallest) smallest = size;
  }
  return smallest;
}

Common::vector<Common::shared_ptr<Core::Device> > SpareDevices(const ValidationContext& c) {
  Common::vector<Common::shared_ptr<Core::Device> > spares;
  const Common::shared_ptr<Core::DeviceAssociation> association = c.target->GetAssociation(kSpares);
  if (!association) return spares;
  for (auto it = association->Begin(); it != association->End(); ++it) spares.push_back(*it);
  return spares;
}

// The devices of ids; an id the registry no longer resolves has no size
// to compare and is left out.
Common::vector<Common::shared_ptr<Core::Device> > DevicesOf(const IdList& ids) {
  Common::vector<Common::shared_ptr<Core::Device> > devices;
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    if (const Common::shared_ptr<Core::Device> device = ResolveDevice(*it)) devices.push_back(device);
  }
  return devices;
}

// True when the spares are smaller than the smallest of the drives that
// stay: a failing drive could then not be rebuilt onto a spare.
bool SparesTooSmall(const ValidationContext& c, const IdList& staying) {
  return SmallestSize(SpareDevices(c)) < SmallestSize(DevicesOf(staying));
}

void Move(ValidationContext& c) {
  const bool dataDrives = c.operation == kDataDrives;
  IdList drives = DrivesOfAnswer(c, dataDrives ? 1u : 0u);
  if (!c.check.Confirmed()) {
    drives = Sorted(drives);
    // A move onto the drives the array already has changes nothing; with a
    // drive the host uses the page asks to confirm it all the same.
    if (SameStringLists(drives, Sorted(GetArrayDataDriveIds(c.target)))) {
      c.check.Refuse("STR_MOVE_ARRAY_NO_CHANGES_MADE");
      if (AnyDriveExposedToOS(drives)) c.check.WarnReplacingResult("STR_NOTE_DRIVE_EXPOSED_TO_OS");
      return;
    }
    if (HasSpares(c)) c.check.Warn("STR_WARNING_MOVE_ARRAY_SPARE");
    if (SelectedDriveSizesDiffer(drives)) c.check.Warn("STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY");
    if (AnySelectedDevicePredictiveFailure(drives)) c.check.Warn("STR_WARNING_QUIX_DRIVE_EXPAND_MOVE");
    if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
    if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  }
  if (drives.empty()) return;
  if (dataDrives) c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(drives, false, c.arguments);
}

void Replace(ValidationContext& c) {
  const bool dataDrives = c.operation == kDataDrives;
  const bool newArray = AnswerAt(c.answers, 0).second == kNewArrayReplacement;
  const IdList drives = DrivesOfAnswer(c, 1);
  if (HasSpares(c)) c.check.Warn("STR_WARNING_REPLACE_ARRAY_SPARE");
  if ((dataDrives || newArray) && SelectedDriveSizesDiffer(drives)) c.check.Warn("STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY");
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  if (dataDrives) {
    c.arguments.push_back(AnswerAt(c.answers, 0));
    AppendDriveArguments(drives, false, c.arguments);
  } else if (!newArray) {
    c.arguments = c.answers;
  } else if (!drives.empty()) {
    c.arguments.push_back(AnswerAt(c.answers, 0));
    AppendDriveArguments(drives, true, c.arguments);
  }
}

// The controller the array's mirrored logical drives run on: the first
// found below the array's parent, or the second when there are more and
// the first is not the active one of a redundant pair.
Common::shared_ptr<Core::Device> MirrorController(const Common::shared_ptr<Core::Device>& array) {
  const Common::shared_ptr<Core::Device> parent = array->GetParent();
  if (!parent) return parent;
  Core::DeviceFinder finder(parent);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  if (found.empty()) return Common::shared_ptr<Core::Device>();
  auto it = found.begin();
  const Common::shared_ptr<Core::Device> first = *it;
  if (found.size() > 1 && first->GetValueFor("ATTR_NAME_REDUNDANT_STATE") != "ATTR_VALUE_REDUNDANT_STATE_ACTIVE") return *++it;
  return first;
}

// A mirrored array keeps its level only with an even drive count: an odd
// count migrates it to a parity level where the controller has one, and
// is refused where it has none.
void CheckEvenCount(ValidationContext& c, unsigned int added) {
  bool mirrored = false, raid6 = false, parity = false;
  Core::DeviceFinder finder(c.target);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList logicalDrives;
  finder.Find(logicalDrives, Core::DeviceFinder::kDepthFirst);
  for (auto it = logicalDrives.begin(); it != logicalDrives.end(); ++it) {
    const std::string raid = (*it)->GetValueFor("ATTR_NAME_RAID");
    if (raid != "ATTR_VALUE_RAID_1" && raid != "ATTR_VALUE_RAID_10") continue;
    mirrored = true;
    const Common::shared_ptr<Core::Device> controller = MirrorController(c.target);
    if (!controller) continue;
    raid6 = raid6 || controller->GetValueFor("ATTR_NAME_IS_DUD_SUPPORTED") == "ATTR_VALUE_IS_DUD_SUPPORTED_TRUE";
    parity = parity || controller->GetValueFor("ATTR_NAME_PARITY_RAID_SUPPORTED") == "ATTR_VALUE_PARITY_RAID_SUPPORTED_TRUE";
  }
  if (!mirrored || added % 2 == 0) return;
  const std::size_t total = GetArrayDataDriveIds(c.target).size() + added;
  if (parity && total == 3) {
    c.check.Warn("STR_EXPAND_ARRAY_MIGRATE_RAID5");
  } else if (raid6 && total > 3) {
    c.check.Warn("STR_EXPAND_ARRAY_MIGRATE_RAIDADG");
  } else if (parity && total > 3) {
    c.check.Warn("STR_EXPAND_ARRAY_MIGRATE_RAID5");
  } else {
    c.check.Refuse("STR_EXPAND_ARRAY_EVEN_REQUIRED", "ExecutedWithError");
  }
}

void Expand(ValidationContext& c) {
  const IdList drives = DrivesOfAnswer(c, 1);
  if (!c.check.Confirmed()) {
    if (c.target) CheckEvenCount(c, drives.size());
    if (c.check.Result() != "ExecutedWithError") {
      if (AnySelectedDevicePredictiveFailure(drives)) c.check.Warn("STR_WARNING_QUIX_DRIVE_EXPAND_MOVE");
      if (SelectedDriveSizesDifferFromArray(drives, c.target)) c.check.Warn("STR_WARNING_MIXED_CAP_EXPAND");
    }
    // After the odd-count refusal these warnings make the page ask.
    if (AnyDriveExposedToOS(drives)) c.check.WarnReplacingResult("STR_NOTE_DRIVE_EXPOSED_TO_OS");
    if (AnyDriveIsBootTarget(drives)) c.check.WarnReplacingResult("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  }
  if (drives.empty()) return;
  c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(drives, false, c.arguments);
}

// Mirroring always asks.
void Mirror(ValidationContext& c) {
  const IdList drives = DrivesOfAnswer(c, 1);
  c.check.Warn(drives.size() <= 1 ? "STR_WARNING_MIRROR_ARRAY_RAID_1" : "STR_WARNING_MIRROR_ARRAY_RAID_10");
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(drives, false, c.arguments);
}

void ShrinkByType(ValidationContext& c) {
  const IdList drives = DrivesOfAnswer(c, 1);
  if (HasSpares(c) && SparesTooSmall(c, drives)) c.check.Warn("STR_WARNING_SHRINK_ARRAY_SPARE_TOO_SMALL");
  c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(drives, false, c.arguments);
}

void Heal(ValidationContext& c) {
  const IdList drives = DrivesOfAnswer(c, 0);
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  AppendDriveArguments(drives, false, c.arguments);
}

}  // namespace

void MoveAndReplaceValidation(ValidationContext& c) {
  const std::string first = AnswerAt(c.answers, 0).second;
  if (c.operation == "OPERATION_WRITE_MOVE_ARRAY" || (c.operation == kDataDrives && first == "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY")) {
    Move(c);
  } else {
    Replace(c);
  }
}

void ShrinkByDriveListValidation(ValidationContext& c) {
  // The dialog names the drives that stay; the operation takes those that
  // leave, in the array's order.
  const IdList kept = DrivesOfAnswer(c, 1);
  const IdList current = GetArrayDataDriveIds(c.target);
  IdList leaving;
  for (auto it = current.begin(); it != current.end(); ++it) {
    bool stays = false;
    for (auto k = kept.begin(); k != kept.end() && !stays; ++k) stays = *k == *it;
    if (!stays) leaving.push_back(*it);
  }
  if (HasSpares(c) && SmallestSize(DevicesOf(kept)) > SmallestSize(SpareDevices(c)))
    c.check.Warn("STR_WARNING_SHRINK_ARRAY_SPARE_TOO_SMALL");
  c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(leaving, false, c.arguments);
}

void ExpandMirrorShrinkAndHealValidation(ValidationContext& c) {
  const std::string first = AnswerAt(c.answers, 0).second;
  if (c.operation == "OPERATION_WRITE_HEAL_ARRAY") {
    Heal(c);
  } else if (c.operation != kDataDrives || first.rfind("ATTR_VALUE_TRANSFORMATION_TYPE_EXPAND_ARRAY", 0) == 0) {
    Expand(c);
  } else if (first == "ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY") {
    Mirror(c);
  } else {
    ShrinkByType(c);
  }
}

}  // namespace VLKSAL_PRIVATE
