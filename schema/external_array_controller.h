// Schema::ExternalArrayController: the controller of an external storage
// array, reached through a controller of the family.
// Its identity, transports and rediscovery rule are those of every
// addressed device (schema/addressed_device.h); its unique id ends in
// ",EAC:" and the device number.

#ifndef QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_
#define QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_

#include <string>

#include "core/operation_return.h"
#include "schema/addressed_device.h"

namespace Schema {

class ExternalArrayController;

class VisitorExternalArrayController {
 public:
  virtual ~VisitorExternalArrayController() = default;
  virtual Core::OperationReturn visit(ExternalArrayController& device) = 0;
};

class ExternalArrayController : public AddressedDevice<ExternalArrayController, VisitorExternalArrayController> {
 public:
  static constexpr const char kUniqueIdTag[] = ",EAC:";

  // Publishes ATTR_NAME_TYPE and ATTR_NAME_DEVICE_NUMBER, the low 16 bits
  // of the address number in decimal.
  explicit ExternalArrayController(const std::string& address);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_
