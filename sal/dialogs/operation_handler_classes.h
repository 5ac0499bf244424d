// The handler classes of the operation families whose dialogs differ from
// the generic one: each derives from SALOperationHandler, adds no data and
// replaces only the steps of its own family (controls, buttons, execute,
// result page). Until those steps land, each runs the generic ones.
//
// SALOperationHandler::Create (and the application globals' factory, which
// goes through it) makes twelve of them by operation name; the delete-
// several-arrays, replace-array, encryption-password and password-menu
// handlers are made by no name.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_
#define QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_

#include "sal/dialogs/operation_handler.h"

namespace VLKSAL {

class SALCreateArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALSpareManageOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALCreateLogicalDriveHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALDeleteMultipleArrayHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALReplaceArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALCreateCacheLunHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALCreateCacheArrayHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALManageArrayAcceleratorHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALBlinkDeviceHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALDeleteLogicalDriveHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALDeleteCachingLunHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALEncryptionPasswordHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALEncryptionManagePasswordHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALJoinArrayOperationHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALEraseDrivesHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

class SALSetAllPortsModeHandler : public SALOperationHandler {
 public:
  using SALOperationHandler::SALOperationHandler;
};

}  // namespace VLKSAL

#endif  // QMVLK_SAL_DIALOGS_OPERATION_HANDLER_CLASSES_H_
