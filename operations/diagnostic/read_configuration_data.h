// Operations::ReadConfigurationData: the configuration data a controller
// keeps on its drives, read from each drive's reserved information area
// and grouped by content, as a diagnostic record tree in the result's
// ATTR_NAME_DIAGNOSTIC_DATA:
//
//   ATTR_NAME_DIAGNOSTIC_DATA
//     ATTR_NAME_STRUCTURE "CREATED_BY_DATA"      one member per drive:
//       ATTR_NAME_MEMBER "DeviceNumber 3 controller creation ID"
//     ATTR_NAME_STRUCTURE "CONFIGURATION_DATA"   one per distinct content:
//       ATTR_NAME_MEMBER "wDeviceNumber"         with one ATTR_NAME_INDEX
//                                                child per drive
//       ATTR_NAME_MEMBER "sRISSignature"         when the area has one
//       ATTR_NAME_MEMBER "bBuffer"               the bytes
//
// A drive the tree has no device for, one that does not identify, one
// whose area is empty and one whose area is larger than the reader reads
// share the group of the empty content; a drive whose area cannot be read
// or holds no signature character is left out. A drive whose area ends
// before the creation ID gets none. Runs only when performed.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_CONFIGURATION_DATA_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_CONFIGURATION_DATA_H_

#include <string>

#include "core/attribute_composite.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadConfigurationData : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::AttributeCompositePublisher {
 public:
  // Where the creation ID lies in the area, and how long it is.
  static constexpr std::size_t kCreationIdOffset = 4192;
  static constexpr std::size_t kCreationIdLength = 16;

  ReadConfigurationData() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadConfigurationData() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_CONFIGURATION_DATA_H_
