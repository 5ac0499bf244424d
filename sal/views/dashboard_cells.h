// The cell makers of a dashboard row: each builds one element of a fixed
// kind and appends it as a new cell, or, for links, adds it to a cell the
// row already has (index >= 0), so that one cell can offer several links.
// An operation link is live when the device offers the operation, else it
// carries the reason the operation cannot run.

#ifndef QMVLK_SAL_VIEWS_DASHBOARD_CELLS_H_
#define QMVLK_SAL_VIEWS_DASHBOARD_CELLS_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/dashboard_records.h"

namespace VLKSAL_PRIVATE {

void MakeLabelCell(VLKSAL::DashboardRow& row, const std::string& label);
void MakeDeviceIdLabelCell(VLKSAL::DashboardRow& row, const std::string& deviceId);
void MakeStatusCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& level);
void MakeDescriptionCell(VLKSAL::DashboardRow& row, const std::string& text);
void MakeEmptyCell(VLKSAL::DashboardRow& row, const std::string& cellType);
void MakeToggleControlCell(VLKSAL::DashboardRow& row, const std::string& left, const std::string& right,
                           const std::string& current, bool enabled, const std::string& action,
                           const std::string& actionParameter);

// index < 0: a new "ACTION" cell; 0: into the first cell (made when the
// row has none); > 0: into that cell when the row has it, else a new cell.
void MakeActionLinkCell(VLKSAL::DashboardRow& row, int index, const std::string& label, const std::string& action,
                        const std::string& actionParameter);
void MakeActionLinkCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& action,
                        const std::string& actionParameter);
void MakeUnavailableLinkCell(VLKSAL::DashboardRow& row, int index, const std::string& label, const std::string& reason);
void MakeUnavailableLinkCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& reason);

// A "GetOperationDetails" link with actionParameter when the device offers
// operation; else an unavailable link with the operation's reason, or
// "STR_NO_UNAVAILABLE_REASON_AVAILABLE" when the device knows it not at
// all.
void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device, int index,
                           const std::string& operation, const std::string& actionParameter, const std::string& label);
void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device,
                           const std::string& operation, const std::string& label);
void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device,
                           const std::string& operation, const std::string& actionParameter, const std::string& label);
void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device, int index,
                           const std::string& operation, const std::string& label);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DASHBOARD_CELLS_H_
