// The deferred drive updates of a simulated controller: a package that the
// controller keeps for one drive and would apply at its next restart.
//
//   0x36 (data out, 32768 bytes): one chunk of a package. CDB byte 2 and 9
//        name the drive (low, high), byte 3 the chunk count, byte 4 the
//        chunk number; chunks 1..count in order, else CHECK CONDITION,
//        ILLEGAL REQUEST, ASC 0x2C, and the chunks taken are dropped.
//   0x37 (data out, 4 bytes: status word 2, little-endian): queues the
//        package collected for that drive when its magic 0x436C4272, its
//        record sizes and offsets and its four CRC-32s hold and the serial
//        number it carries names the drive; else ASC 0x26. The image it
//        carries must be one the drive's "details"."flash" lists (as for
//        a flash at once, sim/drive_flash.h); else ASC 0x2C. A queued
//        package is saved in the drive's "details"."deferredUpdate":
//        {"size", "crc32" (of the package), "revision" (the image's),
//        "instructions" (one text per
//        step: "REQUEST SENSE", "WRITE BUFFER mode 0x0E offset 0 length
//        32768", "WAIT 2000", "BUS DEVICE RESET", ...), "status" (the 156
//        bytes from package offset 48, in hexadecimal)}. Firmware stays as
//        it is until the restart.
//   0x27 (data in, 156 bytes): the drive's queued status and request
//        records, or 156 zero bytes when nothing is queued.
//
// The chunks being collected live in the controller's memory only.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSenseDeferredUpdateStatus = 0x27;
inline constexpr std::uint8_t kOpcodeWriteDeferredUpdate = 0x36;
inline constexpr std::uint8_t kOpcodeSetDeferredUpdateStatus = 0x37;

class DeferredUpdates {
 public:
  // 0x36 for drive number with CDB bytes 3 (count) and 4 (number).
  void Collect(std::uint16_t drive, std::uint8_t count, std::uint8_t number, ScsiExchange& exchange);
  // 0x37 for drive number.
  void Queue(Controller& controller, std::uint16_t drive, ScsiExchange& exchange);
  // 0x27 for drive number.
  static void Sense(const Controller& controller, std::uint16_t drive, ScsiExchange& exchange);

 private:
  void Drop();

  std::vector<std::uint8_t> m_bytes;
  std::uint16_t m_drive = 0;
  std::uint8_t m_count = 0;  // 0: no package being collected
  std::uint8_t m_received = 0;
};

}  // namespace Sim
