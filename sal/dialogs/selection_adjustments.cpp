// The adjustments of the dialogs that choose drives or a destination:
// the question each selection asks, the type choices that leave nothing
// to choose hidden, the shrink selection turned from "drives to keep"
// into "drives to take out", the destination array of a move or a
// replacement picked as one device, and the split-mirror pop-up.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/adjustment_families.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;

const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kHidden[] = "HIDDEN";
const char kNewArrayLabel[] = "STR_CREATE_NEW_ARRAY";
const char kDestinationLabel[] = "STR_SEL_DEST_ARRAY";
const char kSingleDevice[] = "SingleDeviceSelector";

struct LabelRow {
  const char* operation;
  const char* label;
};
const LabelRow kSelectionLabels[] = {
    {"OPERATION_WRITE_MANAGE_DATA_DRIVES", "STR_MSG_SEL_PDRIVES"},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", "STR_MSG_SEL_SPARES"},
    {"OPERATION_WRITE_MOVE_ARRAY", "STR_PDRIVE_SELECT_FOR_MOVE"},
    {"OPERATION_WRITE_HEAL_ARRAY", "STR_PDRIVE_SELECT_FOR_HEAL_ARRAY"},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", "STR_SELECT_PD_FOR_CACHE_ARRAY"},
    {"OPERATION_WRITE_EXPAND_ARRAY", "STR_MSG_SEL_PDRIVES_FOR_EXPAND"},
    {"OPERATION_WRITE_SHRINK_ARRAY", "STR_MSG_SEL_PDRIVE_FOR_SHRINK"},
};

// A choice control that offers a single choice asks nothing: it is hidden.
void HideSingleChoice(OperationControl& control) {
  if (control.m_Values.size() == 1) control.m_State = kHidden;
}

// count minus bound in unsigned 32-bit arithmetic, the bound read as
// `ParseInt` reads it; written as unsigned decimal.
std::string Complement(std::size_t count, const std::string& bound) {
  const std::uint32_t value = static_cast<std::uint32_t>(Common::StringToNumber(bound));
  return std::to_string(static_cast<std::uint32_t>(static_cast<std::uint32_t>(count) - value));
}

// The shrink dialog lists the drives of the array; the controller's
// bounds count the drives that stay, the user picks the ones that go.
void TurnSelectionBoundsAround(OperationControl& type) {
  for (auto group = type.m_ChildControls.begin(); group != type.m_ChildControls.end(); ++group) {
    if (group->second.empty()) continue;
    OperationControl& selection = group->second[0];
    const std::size_t n = selection.m_Values.size();
    const std::string minimum = selection.GetProperty("MINIMUM_SELECTION");
    const std::string maximum = selection.GetProperty("MAXIMUM_SELECTION");
    selection.SetProperty("MINIMUM_SELECTION", Complement(n, maximum));
    selection.SetProperty("MAXIMUM_SELECTION", Complement(n, minimum));
  }
}

}  // namespace

void DriveSelectionAdjustments(const std::string& operation, OperationPage& page, const Common::shared_ptr<Core::Device>&) {
  for (const LabelRow& row : kSelectionLabels) {
    if (operation == row.operation) page.SetControlLabel(kUniqueId, row.label);
  }
  if (operation == "OPERATION_WRITE_EXPAND_ARRAY") {
    if (OperationControl* type = page.FindControl("ATTR_NAME_EXPAND_TYPE", false)) HideSingleChoice(*type);
  } else if (operation == "OPERATION_WRITE_SHRINK_ARRAY") {
    if (OperationControl* type = page.FindControl("ATTR_NAME_SHRINK_TYPE", false)) {
      HideSingleChoice(*type);
      TurnSelectionBoundsAround(*type);
    }
  }
}

void DestinationArrayAdjustments(const std::string& operation, OperationPage& page, const Common::shared_ptr<Core::Device>&) {
  const bool replace = operation == "OPERATION_WRITE_REPLACE_ARRAY";
  const char* typeName = replace ? "ATTR_NAME_REPLACE_TYPE" : "ATTR_NAME_MOVE_TYPE";
  const std::string newArray = replace ? "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY" : "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
  OperationControl* type = page.FindControl(typeName, false);
  if (!type) return;
  if (type->m_Values.size() == 1) {
    type->m_State = kHidden;
    if (type->m_Values[0] == newArray) {
      page.SetControlLabel(kUniqueId, kNewArrayLabel);
    } else {
      page.SetControlLabel(kUniqueId, kDestinationLabel);
      page.SetControlType(kUniqueId, kSingleDevice);
    }
    return;
  }
  // Each choice's own selection: a new array is made of drives, an
  // existing one is picked as one device.
  for (auto group = type->m_ChildControls.begin(); group != type->m_ChildControls.end(); ++group) {
    if (group->first == newArray) {
      OperationPage::SetControlLabelIn(group->second, kUniqueId, kNewArrayLabel);
    } else {
      OperationPage::SetControlLabelIn(group->second, kUniqueId, kDestinationLabel);
      OperationPage::SetControlTypeIn(group->second, kUniqueId, kSingleDevice);
    }
  }
}

void SplitMirrorAdjustments(const std::string& operation, OperationPage& page, const Common::shared_ptr<Core::Device>&) {
  page.m_State = "POPUP";
  page.SetControlSuppressed(kUniqueId, true);
  if (operation == "OPERATION_WRITE_SPLIT_ARRAY") page.SetControlSuppressed("ATTR_NAME_HIDE_BACKUP_VOLUME", true);
}

}  // namespace VLKSAL_PRIVATE
