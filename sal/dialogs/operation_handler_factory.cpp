// Which handler class serves an operation name.

#include "sal/operation_handler_factory.h"

#include "sal/dialogs/operation_handler_classes.h"

namespace VLKSAL {

namespace {

template <typename Handler>
OperationHandlerPtr Make(const std::string& operationName) {
  return OperationHandlerPtr(new Handler(operationName));
}

struct HandlerRow {
  const char* operation;
  OperationHandlerPtr (*make)(const std::string&);
};
// The first row of the name wins; every other name gets the base class.
const HandlerRow kHandlers[] = {
    {"OPERATION_WRITE_CREATE_ARRAY", Make<SALCreateArrayOperationHandler>},
    {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", Make<SALCreateArrayOperationHandler>},
    {"OPERATION_WRITE_CREATE_LOGICAL_DRIVE", Make<SALCreateLogicalDriveHandler>},
    {"OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", Make<SALCreateCacheLunHandler>},
    {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", Make<SALSpareManageOperationHandler>},
    {"OPERATION_WRITE_CREATE_CACHING_ARRAY", Make<SALCreateCacheArrayHandler>},
    {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", Make<SALManageArrayAcceleratorHandler>},
    {"OPERATION_WRITE_DEVICE_BLINK", Make<SALBlinkDeviceHandler>},
    {"OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", Make<SALBlinkDeviceHandler>},
    {"OPERATION_WRITE_DELETE_LOGICAL_DRIVE", Make<SALDeleteLogicalDriveHandler>},
    {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", Make<SALDeleteCachingLunHandler>},
    {"OPERATION_WRITE_JOIN_ARRAY", Make<SALJoinArrayOperationHandler>},
    {"OPERATION_WRITE_ERASE_DRIVES", Make<SALEraseDrivesHandler>},
    {"OPERATION_WRITE_SET_ALL_PORTS_MODE", Make<SALSetAllPortsModeHandler>},
    {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", Make<SALEncryptionManagePasswordHandler>},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", Make<SALEncryptionPasswordHandler>},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", Make<SALEncryptionPasswordHandler>},
    {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", Make<SALEncryptionPasswordHandler>},
    // The "STR_YES" button of the page that deletes the selected arrays
    // submits under this name: the confirmed page's arrays are deleted.
    {"STR_DELETE_SELECTED_ARRAYS", Make<SALDeleteMultipleArrayHandler>},
};

}  // namespace

OperationHandlerPtr SALOperationHandler::Create(const std::string& operationName) {
  for (const HandlerRow& row : kHandlers) {
    if (operationName == row.operation) return row.make(operationName);
  }
  return Make<SALOperationHandler>(operationName);
}

OperationHandlerPtr SALOperationHandlerFactory::Create(const std::string& operationName) const {
  return SALOperationHandler::Create(operationName);
}

}  // namespace VLKSAL
