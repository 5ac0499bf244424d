/*
 * Builds dashboard elements out of string properties and puts them into the cells of a row that
 * the caller owns. Labels, states, descriptions and toggles go through AppendCell and take the
 * next column, so the order of the calls is the order of the columns. Links go through PlaceLink,
 * which can also add to an existing cell. The operation links choose between an action link and an
 * unavailable link by asking the device, and the shorter overloads just fill in arguments for the
 * longer ones.
 */
#include "sal/views/dashboard_cells.h"

namespace VLKSAL_PRIVATE {

namespace {

// The element is put into the cell before the cell is put into the row: the row keeps a copy, so
// later changes to the local cell would be lost.
void AppendCell(VLKSAL::DashboardRow& row, const std::string& type, const VLKSAL::DashboardElement& element) {
  VLKSAL::DashboardCell cell(type);
  cell.m_elements.push_back(element);
  row.m_cells.push_back(cell);
}

// Index is a position in the row as it stands now, so cells must be made before links can be aimed
// at them. In a row of three cells, index 2 reaches the third; index 3 and index 7 both append a
// fourth, with no filler cells between.
void PlaceLink(VLKSAL::DashboardRow& row, int index, const VLKSAL::DashboardElement& element) {
  if (index < 0) {
    AppendCell(row, "ACTION", element);
    return;
  }
  if (index == 0) {
    // The cell made here has an empty type, not "ACTION" as the cells appended for links have.
    if (row.m_cells.empty()) row.m_cells.push_back(VLKSAL::DashboardCell());
    row.m_cells[0].m_elements.push_back(element);
    return;
  }
  // Negative values were handled above, so the cast to unsigned can't turn one into a huge index.
  if (static_cast<unsigned int>(index) < row.m_cells.size()) {
    row.m_cells[static_cast<unsigned int>(index)].m_elements.push_back(element);
  } else {
    AppendCell(row, "ACTION", element);
  }
}

}  // namespace

void MakeLabelCell(VLKSAL::DashboardRow& row, const std::string& label) {
  VLKSAL::DashboardElement element("LABEL");
  element.AddProperty("LABEL_TYPE", "String");
  element.AddProperty("DISPLAY_LABEL", label);
  AppendCell(row, "LABEL", element);
}

// Gives the same cell and element kind as MakeLabelCell; LABEL_TYPE is what marks the text as a
// device id.
void MakeDeviceIdLabelCell(VLKSAL::DashboardRow& row, const std::string& deviceId) {
  VLKSAL::DashboardElement element("LABEL");
  element.AddProperty("LABEL_TYPE", "DeviceID");
  element.AddProperty("DISPLAY_LABEL", deviceId);
  AppendCell(row, "LABEL", element);
}

void MakeStatusCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& level) {
  VLKSAL::DashboardElement element("STATUS");
  element.AddProperty("DISPLAY_LABEL", label);
  element.AddProperty("STATUS_LEVEL", level);
  AppendCell(row, "STATUS", element);
}

void MakeDescriptionCell(VLKSAL::DashboardRow& row, const std::string& text) {
  VLKSAL::DashboardElement element("DESCRIPTION");
  element.AddProperty("DESCRIPTION_CONTENT", text);
  AppendCell(row, "DESCRIPTION", element);
}

// The caller names the cell type, so an empty cell can hold the place of any column and keep the
// later ones in line.
void MakeEmptyCell(VLKSAL::DashboardRow& row, const std::string& cellType) {
  AppendCell(row, cellType, VLKSAL::DashboardElement("EMPTY"));
}

void MakeToggleControlCell(VLKSAL::DashboardRow& row, const std::string& left, const std::string& right,
                           const std::string& current, bool enabled, const std::string& action,
                           const std::string& actionParameter) {
  VLKSAL::DashboardElement element("CONTROL");
  element.AddProperty("CONTROL_TYPE", "Toggle");
  element.AddProperty("TOGGLE_LEFT_VALUE", left);
  element.AddProperty("TOGGLE_RIGHT_VALUE", right);
  element.AddProperty("TOGGLE_CURRENT_VALUE", current);
  // Properties are strings, so the flag travels as the text "True" or "False".
  element.AddProperty("CONTROL_ENABLED", enabled ? "True" : "False");
  // An empty action or parameter leaves its property out altogether, while an action link carries
  // both properties even when they are empty.
  if (!action.empty()) element.AddProperty("ACTION", action);
  if (!actionParameter.empty()) element.AddProperty("ACTION_PARAM", actionParameter);
  // The toggle sits in a "STATUS" cell; just the element kind "CONTROL" tells it from a status.
  AppendCell(row, "STATUS", element);
}

void MakeActionLinkCell(VLKSAL::DashboardRow& row, int index, const std::string& label, const std::string& action,
                        const std::string& actionParameter) {
  VLKSAL::DashboardElement element("ACTION_LINK");
  element.AddProperty("DISPLAY_LABEL", label);
  element.AddProperty("LINK_TYPE", "Action");
  element.AddProperty("ACTION", action);
  element.AddProperty("ACTION_PARAM", actionParameter);
  PlaceLink(row, index, element);
}

void MakeActionLinkCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& action,
                        const std::string& actionParameter) {
  // The index -1 makes PlaceLink open a new cell.
  MakeActionLinkCell(row, -1, label, action, actionParameter);
}

void MakeUnavailableLinkCell(VLKSAL::DashboardRow& row, int index, const std::string& label, const std::string& reason) {
  VLKSAL::DashboardElement element("UNAVAILABLE_LINK");
  element.AddProperty("DISPLAY_LABEL", label);
  element.AddProperty("LINK_TYPE", "Unavailable");
  element.AddProperty("REASON", reason);
  PlaceLink(row, index, element);
}

void MakeUnavailableLinkCell(VLKSAL::DashboardRow& row, const std::string& label, const std::string& reason) {
  MakeUnavailableLinkCell(row, -1, label, reason);
}

void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device, int index,
                           const std::string& operation, const std::string& actionParameter, const std::string& label) {
  // A null device fails both tests and ends in the last branch, so callers may pass one. An
  // operation that is offered wins over an entry for it among the unavailable ones.
  if (device && device->HasOperation(operation)) {
    MakeActionLinkCell(row, index, label, "GetOperationDetails", actionParameter);
  } else if (device && device->HasUnavailableOperation(operation)) {
    const Common::shared_ptr<Core::AttributeSource> unavailable = device->GetUnavailableOperation(operation);
    // The operation can be listed as unavailable and still yield a null source; the link then has
    // an empty reason rather than the fallback text below.
    MakeUnavailableLinkCell(row, index, label,
                            unavailable ? unavailable->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") : std::string());
  } else {
    MakeUnavailableLinkCell(row, index, label, "STR_NO_UNAVAILABLE_REASON_AVAILABLE");
  }
}

void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device,
                           const std::string& operation, const std::string& label) {
  // The operation name doubles as the action parameter.
  MakeOperationLinkCell(row, device, -1, operation, operation, label);
}

// Two overloads take five arguments; the type of the third, a string here and an int in the other,
// selects between them.
void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device,
                           const std::string& operation, const std::string& actionParameter, const std::string& label) {
  MakeOperationLinkCell(row, device, -1, operation, actionParameter, label);
}

void MakeOperationLinkCell(VLKSAL::DashboardRow& row, Common::shared_ptr<Core::Device> device, int index,
                           const std::string& operation, const std::string& label) {
  MakeOperationLinkCell(row, device, index, operation, operation, label);
}

}  // namespace VLKSAL_PRIVATE
