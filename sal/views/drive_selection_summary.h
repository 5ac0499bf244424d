// The details section of a selection of several unassigned drives: how
// many are selected and what an array of them would hold (their number
// times the smallest drive), or why no array can be made of them.

#ifndef QMVLK_SAL_VIEWS_DRIVE_SELECTION_SUMMARY_H_
#define QMVLK_SAL_VIEWS_DRIVE_SELECTION_SUMMARY_H_

#include <string>

#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Appends at most one "STR_LESS_INFO" section: ("STR_SELECTED", count)
// then ("STR_SIZE", size) when an array can be made of the selection;
// when it cannot, ("STR_SELECTED", count) then ("STR_INFORMATION", why),
// but only while no dialog page is open or the open one creates an array
// or moves a logical drive. Reads only.
// Also named `VLKSAL_PRIVATE::GetUnassignedDriveSelectionDetails`.
void AddDriveSelectionSummary(VLKSAL::DevicePropertySections& record);

// Reads the page name of the dialog in progress into name; false while no
// dialog page is open. The dialogs, which keep the page, install theirs;
// until one is installed no page is open.
typedef bool (*OpenDialogPageReader)(std::string& name);
void SetOpenDialogPageReader(OpenDialogPageReader reader);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DRIVE_SELECTION_SUMMARY_H_
