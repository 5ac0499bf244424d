// The NVRAMs a controller reaches by I2C id, read into a file and written
// from an image, with the NVRAM pass-through command (0x46, 256 bytes: the
// id in CDB byte 2, 1 in byte 3 for a write):
//
//   ReadNVRAM (OPERATION_READ_NVRAM): ATTR_NAME_OUTPUT_FILE_NAME and
//       ATTR_NAME_BMIC_I2C_ID; the 256 bytes are written to the file, which
//       is created or replaced. A file that cannot be created or written
//       whole is ATTR_VALUE_STATUS_FAILURE with the errno.
//   WriteFlashNVRAM (OPERATION_WRITE_FLASH_NVRAM): the image in memory
//       (ATTR_NAME_BUFFER_ADDRESS, ATTR_NAME_BUFFER_SIZE, at least 1 byte)
//       and ATTR_NAME_BMIC_I2C_ID; written, read back and compared over its
//       first 256 bytes; a read-back that differs is ATTR_VALUE_STATUS_
//       FAILURE. Id 8 on a controller outside the MOLTRA family, or an
//       empty image, is ATTR_VALUE_STATUS_ARGUMENT_INVALID naming no
//       argument, with nothing sent.
//
// The ids offered: 4 and 5 for buses 0 and 1 whose bus parameters (0x65)
// report drive bays, and for the write 8 on a controller of the MOLTRA
// family. An id given is not compared with them (the controller refuses
// an id it has no NVRAM at); of an id past 8 bits its low byte is sent
// (260 is 4). Offered on controllers of
// the BRISALT, QUORAL and MOLTRA families that pass the controller-status
// filter and have an NVRAM (the read also wants firmware 0.02 or later).

#ifndef QMVLK_OPERATIONS_FLASH_CONTROLLER_NVRAM_H_
#define QMVLK_OPERATIONS_FLASH_CONTROLLER_NVRAM_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

// The bytes of an NVRAM image.
inline constexpr std::size_t kNvramSize = 256;

// The I2C ids of the controller's NVRAMs behind buses 0 and 1, in bus
// order (two bus-parameter senses).
std::vector<std::uint8_t> ProbeNvramIds(Schema::ArrayController& controller);

class ReadNVRAM : public Schema::VisitorArrayController, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  ReadNVRAM() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteFlashNVRAM : public Schema::VisitorArrayController,
                        public Core::DeviceOperation,
                        public Core::CapabilityPublisher {
 public:
  WriteFlashNVRAM() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_CONTROLLER_NVRAM_H_
