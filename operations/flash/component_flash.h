// The components behind an array controller that take a firmware image
// from it: the cache module (FBWC), a storage enclosure's backplane PIC and
// a drive's carrier. Each image goes in one data-out command 0x6C sent to
// the controller; the block field (CDB bytes 2-5) and the drive-number high
// byte (CDB byte 9) name the component:
//
//   WriteFlashFBWC (OPERATION_WRITE_FLASH_FBWC), on the controller: block 0.
//       Offered on TORVIK and KESTO controllers that pass the controller-
//       status filter, support and have the cache.
//   WriteFlashBackplanePIC (OPERATION_WRITE_FLASH_BACKPLANE_PIC), on the
//       enclosure: block (box index << 24) | 0x20000, sent through the
//       array controller above it. Offered where the backplane has its PIC.
//   WriteFlashDriveQuixCarrier (OPERATION_WRITE_FLASH_DRIVE_QUIX_CARRIER),
//       on the drive: block ((drive number & 0xFF) << 24) | 0x10000, the
//       number's high byte in CDB byte 9, sent through the array controller
//       found below the drive's controller. Offered when that controller
//       is of the TORVIK or KESTO family and the carrier authenticated.
//
// The image: ATTR_NAME_BUFFER_ADDRESS and ATTR_NAME_BUFFER_SIZE (the image
// in memory; the file name that the cache module's and the carrier's
// capabilities offer is the caller's to load and is not read here). It is
// 0 to 65535 bytes (the command's length field is 16 bits wide): a length
// of 0 is sent with no data, a longer image is ATTR_VALUE_STATUS_ARGUMENT_
// INVALID with nothing sent. The box index and the device number are read
// as decimal numbers as far as their digits go (absent: 0). An enclosure
// or a drive without an array controller to send through is not offered
// the operation (ATTR_VALUE_UNAVAILABLE_REASON_OPERATION_NOT_APPLICABLE).

#ifndef QMVLK_OPERATIONS_FLASH_COMPONENT_FLASH_H_
#define QMVLK_OPERATIONS_FLASH_COMPONENT_FLASH_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"

namespace Operations {

// The most bytes one component image may hold.
inline constexpr std::uint32_t kMaximumComponentImageSize = 0xFFFF;

class WriteFlashFBWC : public Schema::VisitorArrayController,
                       public Core::DeviceOperation,
                       public Core::CapabilityPublisher {
 public:
  WriteFlashFBWC() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteFlashBackplanePIC : public Schema::VisitorStorageEnclosure,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteFlashBackplanePIC() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteFlashDriveQuixCarrier : public Schema::VisitorPhysicalDrive,
                                   public Core::DeviceOperation,
                                   public Core::CapabilityPublisher {
 public:
  WriteFlashDriveQuixCarrier() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_COMPONENT_FLASH_H_
