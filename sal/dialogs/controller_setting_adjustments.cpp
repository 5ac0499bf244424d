// The adjustments of the one-question dialogs, shown as a pop-up, and of
// the controller's boot, join, I/O bypass and mode dialogs: what the
// operation fixes itself is preset or hidden, the boot volume gets its
// own selector.

#include <string>

#include "core/attributes/configmod_array_split_mirror.h"
#include "sal/dialogs/adjustment_families.h"

namespace VLKSAL_PRIVATE {

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;

const char kPopUp[] = "POPUP";
const char kHidden[] = "HIDDEN";

const char* const kModeSwitches[] = {
    "OPERATION_WRITE_ENABLE_CORVEX",   "OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "OPERATION_WRITE_ENABLE_HBA",
    "OPERATION_WRITE_ENABLE_HBA_CANCEL", "OPERATION_WRITE_ENABLE_HBA_RAID",      "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL",
    "OPERATION_WRITE_ENABLE_RAID",     "OPERATION_WRITE_ENABLE_RAID_CANCEL",
};

bool IsModeSwitch(const std::string& operation) {
  for (const char* name : kModeSwitches) {
    if (operation == name) return true;
  }
  return false;
}

// Joining asks nothing: the array to join with and whether the joined
// volume is exposed come with the dialog.
void HideJoinChoices(OperationPage& page) {
  page.SetControlState("ATTR_NAME_UNIQUE_ID", kHidden);
  if (OperationControl* id = page.FindControl("ATTR_NAME_UNIQUE_ID", false)) {
    if (!id->m_ChildControls.empty()) {
      Common::vector<OperationControl>& first = id->m_ChildControls.begin()->second;
      for (auto it = first.begin(); it != first.end(); ++it) it->m_State = kHidden;
    }
  }
  page.SetControlState(Interface::ConfigMod::Array::ATTR_NAME_EXPOSE_JOIN_VOLUME, kHidden);
}

}  // namespace

void PopUpAdjustments(const std::string&, OperationPage& page, const Common::shared_ptr<Core::Device>&) {
  page.m_State = kPopUp;
}

void ControllerSettingAdjustments(const std::string& operation, OperationPage& page,
                                  const Common::shared_ptr<Core::Device>&) {
  if (operation == "OPERATION_WRITE_SET_BOOT_VOLUME") {
    page.SetControlType("ATTR_NAME_BOOT_VOLUME_PRECEDENCE", "BootVolumeSelector");
  } else if (operation == "OPERATION_WRITE_JOIN_ARRAY") {
    HideJoinChoices(page);
  } else if (operation == "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH" ||
             operation == "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH") {
    page.SetControlSuppressed("ATTR_NAME_ARRAY_ACCELERATOR", true);
    page.SetControlSuppressed("ATTR_NAME_ACCELERATION_MODE", true);
  } else if (IsModeSwitch(operation)) {
    page.SetControlState("ATTR_NAME_HBA_MODE", kHidden);
    page.m_State = kPopUp;
  }
}

}  // namespace VLKSAL_PRIVATE
