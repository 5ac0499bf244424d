// ReapplyControllerSettings: after a configuration change, the controller's
// own setting operations run again with the values their capabilities mark
// current (the defaults only complete what has no current value), so that
// the settings that depend on the arrays and logical drives are sent once
// more as they are, never reset: controller parameters, advanced parameters,
// the spare mode, then the array accelerator. A parameter byte that already
// stands for its value goes back as the controller holds it. An operation
// the controller does not offer is skipped; the first that fails is the
// result.

#ifndef QMVLK_OPERATIONS_CONFIG_REAPPLY_CONTROLLER_SETTINGS_H_
#define QMVLK_OPERATIONS_CONFIG_REAPPLY_CONTROLLER_SETTINGS_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"

namespace Operations {

Core::OperationReturn ReapplyControllerSettings(const Common::shared_ptr<Core::Device>& controller,
                                                bool afterRemoval);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_REAPPLY_CONTROLLER_SETTINGS_H_
