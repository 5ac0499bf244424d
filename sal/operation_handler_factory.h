// SALOperationHandlerFactory: the stateless maker of the graphical
// client's operation-dialog handlers, held by the application globals from
// start-up on. It keeps nothing; Create chooses the handler class by the
// operation name. The handler classes and Create's body live with the
// dialogs, above this layer, which alone calls it.

#ifndef QMVLK_SAL_OPERATION_HANDLER_FACTORY_H_
#define QMVLK_SAL_OPERATION_HANDLER_FACTORY_H_

#include <string>

#include "common/shared_ptr.h"

namespace VLKSAL {

class SALOperationHandler;

class SALOperationHandlerFactory {
 public:
  // A new handler of the class the operation name calls for; the base
  // class for a name no class claims.
  Common::shared_ptr<SALOperationHandler> Create(const std::string& operationName) const;
};

}  // namespace VLKSAL

#endif  // QMVLK_SAL_OPERATION_HANDLER_FACTORY_H_
