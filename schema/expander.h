// Schema::Expander: a SAS expander behind a controller.
// Its identity, transports and rediscovery rule are those of every
// addressed device (schema/addressed_device.h); its unique id ends in
// ",E:" and the device number.

#ifndef QMVLK_SCHEMA_EXPANDER_H_
#define QMVLK_SCHEMA_EXPANDER_H_

#include <string>

#include "core/operation_return.h"
#include "schema/addressed_device.h"

namespace Schema {

class Expander;

class VisitorExpander {
 public:
  virtual ~VisitorExpander() = default;
  virtual Core::OperationReturn visit(Expander& device) = 0;
};

class Expander : public AddressedDevice<Expander, VisitorExpander> {
 public:
  static constexpr const char kUniqueIdTag[] = ",E:";

  // Publishes ATTR_NAME_TYPE and ATTR_NAME_DEVICE_NUMBER, the low 16 bits
  // of the address number in decimal.
  explicit Expander(const std::string& address);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_EXPANDER_H_
