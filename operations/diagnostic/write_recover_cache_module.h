// Operations::WriteRecoverCacheModule: asks a controller to enable its
// cache module again after it disabled it because backup power failed
// before the cache was saved (0xC3, no data). Offered on controllers whose
// firmware announces the recovery (ATTR_NAME_FIRMWARE_ALLOWS_RECOVER_
// CACHE_MODULE true).

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RECOVER_CACHE_MODULE_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RECOVER_CACHE_MODULE_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteRecoverCacheModule : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteRecoverCacheModule() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRecoverCacheModule() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RECOVER_CACHE_MODULE_H_
