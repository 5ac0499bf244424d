// The encryption password management page: a menu with one button per
// password operation the controller offers, each opening that
// operation's own dialog.

#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

struct MenuRow {
  const char* operation;
  const char* description;
};
const MenuRow kMenu[] = {
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "STR_OP_HINT_SET_ENCRYPTION_PASSWORDS"},
    {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", "STR_OP_HINT_SET_ENCRYPTION_RECOVERY_PARAMS"},
};

}  // namespace

OperationControlList SALEncryptionManagePasswordHandler::GetControls(const Common::shared_ptr<Core::Capability>&) {
  OperationControlList controls;
  for (const MenuRow& row : kMenu) {
    if (!m_targetDevice->HasOperation(row.operation)) continue;
    OperationControl button;
    button.m_Name = row.operation;
    button.m_Label = row.operation;
    button.AddProperty("CONTROL_TYPE", "Button");
    button.AddProperty("DATA_TYPE", "String");
    button.AddProperty("CARDINALITY", "Single");
    button.AddProperty("ACTION", "GetOperationDetails");
    button.AddProperty("OPERATION", row.operation);
    button.AddProperty("DESCRIPTION", row.description);
    controls.push_back(button);
  }
  return controls;
}

}  // namespace VLKSAL
