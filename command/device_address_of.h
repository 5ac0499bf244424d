// The address a SCSI protocol device is bound to; empty for a device that
// is not bound to one (discovery then finds nothing behind it).
#pragma once

#include <string>

#include "command/concrete_devices.h"

inline std::string DeviceAddressOf(SCSIDevice& device) {
  auto* concrete = dynamic_cast<ConcreteSCSIDevice*>(&device);
  return concrete == nullptr ? std::string() : concrete->GetAddress();
}
