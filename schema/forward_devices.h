// BMICForwardDevice: the controller-command interface of every device that
// sits below a controller.
//
// Only the controller owns a real transport (its ConcreteBMICDevice). An
// array, drive, cage, enclosure, expander and the like carries this
// stateless forwarder instead: each call is handed, unchanged, to the
// BMICDevice of the device's parent. A parent that forwards too repeats the
// step, so every call climbs the tree until it reaches the controller, and
// an operation can send a controller command through whatever device it
// visits. All devices below one controller therefore share that
// controller's limits and its per-opcode transfer-size table. A whole
// command (Carry) climbs once and runs on the controller's transport.
//
// The forwarder finds its device and its parent by cross-casts, so it needs
// no back pointer: a device class must derive publicly from both
// Core::Device (through its composite base) and this class. Where no
// parent BMICDevice is reached (no parent, the chain tops out at a host bus
// adapter or the module root, or the object is not a device at all) every
// operation yields its default: 0 for the limits and transfer sizes,
// false for Send with nothing sent and the command's status untouched, and
// no effect for SetTransferSize.
//
// No lock of its own: the parent is read under the device's mutex for a
// moment, and the forwarded call runs holding only the shared pointer that
// keeps the parent alive.

#ifndef QMVLK_SCHEMA_FORWARD_DEVICES_H_
#define QMVLK_SCHEMA_FORWARD_DEVICES_H_

#include <cstdint>

#include "command/protocol_devices.h"
#include "common/shared_ptr.h"

namespace Core {
class Device;
}

class BMICForwardDevice : public BMICDevice {
 public:
  BMICForwardDevice() = default;
  // A copy reaches whatever its own device hangs below; nothing is copied.
  BMICForwardDevice(const BMICForwardDevice&) = default;
  BMICForwardDevice& operator=(const BMICForwardDevice&) = default;
  ~BMICForwardDevice() override = default;

  std::uint16_t GetMaxLogicalDrivesSupported() override;
  std::uint16_t GetMaxPhysicalDrivesSupported() override;
  bool Send(BmicCommand& command) override;
  std::uint32_t GetTransferSize(const unsigned char& opcode) override;
  void SetTransferSize(const unsigned char& opcode,
                       const unsigned int& size) override;
  // Runs the command on the parent's carrier, the parent held until it is
  // done; without a parent to forward to, here (every call then yields
  // its default).
  bool Carry(BmicCommand& command) override;

 private:
  // The parent device, held for the length of one forwarded call, and its
  // BMICDevice (null when there is none to forward to).
  struct Target {
    Common::shared_ptr<Core::Device> holder;
    BMICDevice* device = nullptr;
  };
  Target ParentTarget();
};

#endif  // QMVLK_SCHEMA_FORWARD_DEVICES_H_
