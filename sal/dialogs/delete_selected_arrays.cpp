#include "sal/dialogs/delete_selected_arrays.h"

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

const char kDeleteSelectedArrays[] = "STR_DELETE_SELECTED_ARRAYS";

namespace {

// The selection is not empty and every id names a device that offers its
// deletion; an id that names no device cannot be deleted.
bool EverySelectedArrayDeletes() {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (selected.empty()) return false;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    const DevicePtr device = SALGlobals.m_deviceManager.GetDevice(*it);
    if (!device || !device->HasOperation("OPERATION_WRITE_DELETE_ARRAY")) return false;
  }
  return true;
}

}  // namespace

void AddDeleteArraysOperation(Common::vector<VLKSAL::Operation>& list) {
  if (!EverySelectedArrayDeletes() || SALGlobals.m_selectedDeviceIds.size() < 2) return;
  list.push_back(VLKSAL::Operation(kDeleteSelectedArrays));
}

VLKSAL::OperationPagePtr BuildDeleteArraysPage(const std::string& operationName) {
  VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage(operationName));
  if (operationName != kDeleteSelectedArrays) return page;
  Common::vector<VLKSAL::OperationButton> buttons;
  if (EverySelectedArrayDeletes()) {
    page->m_Messages.push_back(VLKSAL::OperationMessage("CONFIRM", "STR_WARNING_DELETE_ARRAY"));
    buttons.push_back(VLKSAL::OperationButton("Execute", operationName, "STR_YES", false));
    buttons.push_back(VLKSAL::OperationButton("Dismiss", "", "STR_NO", true));
    page->SetButtons(buttons);
    page->m_State = "POPUP";
    ReplaceCurrentPage(page);
    // The page deletes exactly the arrays selected now, as it shows them.
    // Left as they were, the targets of an earlier dialog would be deleted:
    // with array D's dialog opened and left before arrays A and B were
    // selected, confirming this page would delete D and keep A and B.
    SetOperationTargets(operationName);
  } else {
    page->m_Messages.push_back(VLKSAL::OperationMessage("ERROR", "STR_ERROR_ARRAY_DELETE_ALL"));
    buttons.push_back(VLKSAL::OperationButton("Dismiss", "", "STR_CANCEL", false));
    page->SetButtons(buttons);
  }
  return page;
}

}  // namespace VLKSAL_PRIVATE
