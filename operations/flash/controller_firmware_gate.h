// Whether the firmware of the array controller a device sits behind passes
// a gate: rows naming a controller (by name or by firmware family) and the
// lowest firmware version that passes. The SEP flash and the SEP reset each
// keep their own rows.

#ifndef QMVLK_OPERATIONS_FLASH_CONTROLLER_FIRMWARE_GATE_H_
#define QMVLK_OPERATIONS_FLASH_CONTROLLER_FIRMWARE_GATE_H_

#include <cstddef>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

struct ControllerFirmwareGateRow {
  bool byName;
  const char* value;  // controller name or firmware family
  float minimum;
};

enum class ControllerFirmwareGate { kNoController, kPasses, kTooOld };

// The first array controller at or below parent, checked against rows.
ControllerFirmwareGate CheckControllerFirmwareGate(const Common::shared_ptr<Core::Device>& parent,
                                                   const ControllerFirmwareGateRow* rows, std::size_t count);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_CONTROLLER_FIRMWARE_GATE_H_
