// The firmware flash of a simulated controller: the image arrives in
// numbered segments, is checked and kept as the pending firmware.
//
//   0xD3 (no data) empties the collection.
//   0xD2 (data out) adds a segment; its block field (CDB bytes 2-5) reads
//        count high, number high, count low, number low. Number 1 opens a
//        collection of that count; each later number follows the last by
//        one; every segment holds 16384 bytes but the last (1 to 16384).
//        Anything else is CHECK CONDITION, ILLEGAL REQUEST, ASC 0x24, and
//        drops the collection.
//   0xF7 (no data) flashes what was collected: block field 0, or 2 (ZIRL)
//        on a controller whose identify "evenMoreFlags" has bit 7; any
//        other block is ASC 0x24. A collection that is missing or not
//        complete is ASC 0x2C, and so is an image the controller does not
//        take: the firmware's check of model and content is stood in for
//        by "information.flash.images", a list of {"size", "crc32",
//        "version"}; an image must match one by size and CRC-32. An
//        accepted image becomes "information.flash.pendingVersion" with
//        "lastImage" {"size", "crc32", "zirl"}; "firmwareVersion" stays
//        until the controller restarts. The collection is gone afterwards
//        either way.
//
//   0x40 (no data) restarts the controller: a pending firmware becomes
//        "firmwareVersion" (and is pending no more), background activity
//        resumes and the collection is gone. With
//        "information.flash.resetRefused" true the controller refuses it
//        ("invalid command").
//   0xFC (no data) switches the active ROM image of a controller with a
//        recovery ROM (identify "activeRomStatus" bit 4 clear):
//        "firmwareVersion" and "information.flash.otherRomVersion" change
//        places and "information.flash.activeRom" goes from 0 to 1 or back.
//        A controller without one refuses it ("invalid command").
//
// The collection lives in the controller's memory, not in the topology.
#pragma once

#include <cstdint>
#include <vector>

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeCollectBuffer = 0xD2;
inline constexpr std::uint8_t kOpcodeFreeCollectedBuffer = 0xD3;
inline constexpr std::uint8_t kOpcodeFlashFirmware = 0xF7;
inline constexpr std::uint8_t kOpcodeSoftReset = 0x40;
inline constexpr std::uint8_t kOpcodeToggleActiveRom = 0xFC;

// False, changing nothing, when the controller refuses the command.
bool RestartController(Controller& controller);
bool ToggleActiveRom(Controller& controller);

class FlashCollection {
 public:
  void Free();
  // 0xD2 with its block field and data.
  void Collect(std::uint32_t block, ScsiExchange& exchange);
  // 0xF7 with its block field.
  void Flash(Controller& controller, std::uint32_t block, ScsiExchange& exchange);

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint16_t m_count = 0;  // 0: no collection open
  std::uint16_t m_received = 0;
};

}  // namespace Sim
