// The attributes a controller carries from the moment discovery finds it:
// where it sits (PCI location, slot, blade, cell or mezzanine position),
// what it is (PCI identifiers, name, firmware version), which driver serves
// it and, for a controller that is not running, its lock-up code. They come
// from the adapter's device address and, for a running controller, from its
// identify data; other parts of the system show them and select
// controllers by some of them (the slot).

#ifndef QMVLK_OPERATIONS_DISCOVERY_CONTROLLER_ATTRIBUTES_H_
#define QMVLK_OPERATIONS_DISCOVERY_CONTROLLER_ATTRIBUTES_H_

#include <string>

#include "core/attribute_source.h"
#include "core/attributes/storagemod_array_controller.h"
#include "sysmod/device_address.h"

namespace Operations {

// What the identify data adds for a running controller.
struct RunningControllerFacts {
  bool running = false;
  // The slot when the slot text gives none: bPCISlot in decimal, or the
  // unknown-slot value without an answered identify.
  std::string slotFallback = Interface::StorageMod::ArrayController::ATTR_VALUE_SLOT_UNKNOWN;
  // The 4 bytes of sRAMFirmwareRev as they came.
  std::string firmwareRevision;
  // The identify command was answered; when false, the slot fallback and
  // the firmware revision keep their defaults.
  bool identified = true;
};

// The firmware version text of a controller named controllerName: four
// digits "0123" read as "1.23" for the ZAMFIR family, the bytes as they
// came otherwise.
std::string FormatControllerFirmwareVersion(const std::string& controllerName,
                                            const std::string& revision);

// Publishes the controller's attributes on device in their fixed order (a
// later value of a name replaces an earlier one; empty values are not
// published). controllerName is the name discovery found for the adapter.
void PublishControllerAttributes(Core::AttributeSubscriber& device,
                                 const Core::SysMod::AddressFields& fields,
                                 const std::string& controllerName,
                                 const RunningControllerFacts& facts);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_CONTROLLER_ATTRIBUTES_H_
