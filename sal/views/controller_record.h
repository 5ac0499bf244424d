// The details record of a controller of the Corvex family (working or
// failed): "L0" with its names, location, icon and overlays; from level 3
// its hardware, settings, encryption settings, advanced parameters,
// configuration counts, ports, status, temperatures, and the enclosures
// and tape drives attached to it. Only reads the tree (the status
// evaluation registers the devices below the controller).

#ifndef QMVLK_SAL_VIEWS_CONTROLLER_RECORD_H_
#define QMVLK_SAL_VIEWS_CONTROLLER_RECORD_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

VLKSAL::DevicePropertySections GetControllerDetails(Common::shared_ptr<Core::Device> controller, int level);

// The sections after the hardware section, appended to record (the
// controller's settings and everything attached to it).
void AppendControllerDetailSections(const Common::shared_ptr<Core::Device>& controller,
                                    VLKSAL::DevicePropertySections& record);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CONTROLLER_RECORD_H_
