// The controller that owns a device: the first piece of most unique ids
// below the module root.
//
// FindOwningController walks up from a device (the device itself first)
// to the nearest array controller; when there is none above it, to the
// nearest host bus adapter; when there is none either, to the nearest
// failed array controller. FindOwningArrayController skips the host bus
// adapter step. Devices are told apart by their TYPE attribute text; a
// device marked deleted ends the walk. Both give an empty pointer when
// nothing is found or the device is empty.

#ifndef QMVLK_SCHEMA_OWNING_CONTROLLER_H_
#define QMVLK_SCHEMA_OWNING_CONTROLLER_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Schema {

Common::shared_ptr<Core::Device> FindOwningController(
    const Common::shared_ptr<Core::Device>& device);
Common::shared_ptr<Core::Device> FindOwningArrayController(
    const Common::shared_ptr<Core::Device>& device);

// The unique id of FindOwningController(device); empty when there is no
// such controller, so that an id built on it never reads another's.
std::string OwningControllerId(const Common::shared_ptr<Core::Device>& device);

}  // namespace Schema

#endif  // QMVLK_SCHEMA_OWNING_CONTROLLER_H_
