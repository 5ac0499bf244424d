// The notes of the dialogs that create arrays and logical drives, assign
// spares and switch the controller's spare mode.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "core/device_finder.h"
#include "sal/dialogs/note_branches.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kType[] = "ATTR_NAME_TYPE";
const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kMultiPath[] = "ATTR_NAME_MULTI_PATH_SUPPORTED";
const char kSpareRebuild[] = "ATTR_NAME_PREDICTIVE_SPARE_REBUILD";
const char kRebuildEnabled[] = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED";
const char kRebuildDisabled[] = "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED";

// Free space past which a logical drive crosses the 502 GB and the 2 TB
// boundary, in 512-byte blocks.
const std::int64_t k502GBBlocks = 502LL << 21;
// With 512-byte blocks, 1 GB is 2^21 blocks, so the bound above is 1,052,770,304 blocks, and 2^32
// blocks make 2 TB. That value does not fit in 32 bits, hence the 64-bit types here and for the
// free space compared with it.
const std::int64_t k2TBBlocks = 1LL << 32;

// Appends to the messages already there, so the order of the calls is the order of the notes.
void Add(NotesContext& c, const char* level, const char* text) {
  c.messages.push_back(VLKSAL::OperationMessage(level, text));
}

// False for a null device, so a caller may read the target once this has returned true.
bool IsController(const Common::shared_ptr<Core::Device>& device) {
  return device && device->GetValueFor(kType) == kController;
}

// Collects every match below the device and only asks whether there was one.
bool HasLogicalDriveAtOrBelow(const Common::shared_ptr<Core::Device>& device) {
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(kType, "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  return !drives.empty();
}

void CreateLogicalDrive(NotesContext& c) {
  Add(c, "NOTE", "STR_NOTE_LD_ALIGNMENT");
  // Read as `StringToInt64` reads it.
  const std::int64_t free =
      c.target ? Common::StringToNumber<std::int64_t>(c.target->GetValueFor("ATTR_NAME_FREE_BLOCKS")) : 0;
  // Both tests are strict and independent: 5,000,000,000 free blocks add both notes, 2,000,000,000
  // only the first, and exactly 1,052,770,304 neither. A null target counts as 0 free blocks and
  // adds none.
  if (free > k502GBBlocks) Add(c, "NOTE", "STR_NOTE_ABOVE_502GB");
  if (free > k2TBBlocks) Add(c, "NOTE", "STR_NOTE_ABOVE_2TB");
  // Judged by the selected device ids, not by the target.
  if (AnyDriveExposedToOS(SALGlobals.m_selectedDeviceIds)) Add(c, "WARNING", "STR_NOTE_DRIVE_EXPOSED_TO_OS");
}

// The controller's spare mode and paths. An array always has its
// controller; a target without a parent gets only the wasted-drive note.
void ManageSpares(NotesContext& c) {
  // Stays empty for a null target as well as for one without a parent, so the one test below
  // covers both.
  const Common::shared_ptr<Core::Device> parent =
      c.target && c.target->HasParent() ? c.target->GetParent() : Common::shared_ptr<Core::Device>();
  if (parent) {
    if (parent->GetValueFor(kSpareRebuild) == kRebuildEnabled) {
      Add(c, "WARNING", "STR_WARNING_ENABLE_PSA_MODE");
      Add(c, "NOTE", "STR_NOTE_ENABLE_PSA_MODE");
      // Only added while the mode is enabled and the controller holds no logical drive.
      if (!HasLogicalDriveAtOrBelow(parent)) Add(c, "WARNING", "STR_WARNING_DISABLE_PSA_MODE_EXIT_OZT");
    }
    if (parent->HasAttribute(kMultiPath)) Add(c, "NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
  }
  Add(c, "NOTE", "STR_NOTE_WASTE_PD");
}

// The notes describe the mode being switched to, so a controller that reports disabled gets the
// enabling texts and the reverse. A value that is neither, or a target that is no controller, adds
// nothing.
void SetSpareMode(NotesContext& c) {
  if (!IsController(c.target)) return;
  const std::string mode = c.target->GetValueFor(kSpareRebuild);
  if (mode == kRebuildDisabled) {
    Add(c, "WARNING", "STR_WARNING_ENABLE_PSA_MODE");
    Add(c, "NOTE", "STR_NOTE_ENABLE_PSA_MODE");
  } else if (mode == kRebuildEnabled) {
    Add(c, "WARNING", "STR_WARNING_DISABLE_PSA_MODE");
    Add(c, "WARNING", "STR_WARNING_DISABLE_PSA_MODE_REBUILDS_COMPELTE");
  }
}

}  // namespace

// Dispatches on the operation name; a name not listed leaves the messages untouched.
void CreationNotes(NotesContext& c) {
  if (c.operation == "OPERATION_WRITE_CREATE_ARRAY") {
    // Here the target itself is the controller, while the spare dialog reads the same attribute
    // from its target's parent. Only the attribute's presence counts, not its value.
    if (IsController(c.target) && c.target->HasAttribute(kMultiPath)) Add(c, "NOTE", "STR_NOTE_MIXED_1P_2P_SAS_DRIVES");
    Add(c, "NOTE", "STR_NOTE_CREATE_ARRAY");
  } else if (c.operation == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0") {
    Add(c, "NOTE", "STR_NOTE_CREATE_ARRAY_AND_RAID0");
  } else if (c.operation == "OPERATION_WRITE_CREATE_LOGICAL_DRIVE") {
    CreateLogicalDrive(c);
  } else if (c.operation == "OPERATION_WRITE_MANAGE_SPARE_DRIVE") {
    ManageSpares(c);
  } else if (c.operation == "OPERATION_WRITE_SET_SPARE_MODE") {
    SetSpareMode(c);
  }
}

}  // namespace VLKSAL_PRIVATE
