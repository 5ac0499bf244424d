// A SCSI device whose answers come from the fuzz input: for every command,
// data in up to the command's own length, a SCSI status, sense bytes and,
// now and then, a transport failure.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "command/protocol_devices.h"
#include "command/scsi_command.h"
#include "fuzz/fuzz_input.h"

namespace qmvlk_fuzz {

class FuzzScsiDevice : public SCSIDevice {
 public:
  explicit FuzzScsiDevice(FuzzInput& input) : m_input(input) {}

  bool Send(ScsiCommand& command) override {
    auto* r = command.GetRequest();
    ++sent;
    const std::uint8_t choice = m_input.Byte();
    if ((choice & 0x0F) == 0x0F) {
      r->lowLevelStatus = 5;
      return false;
    }
    const bool dataIn = r->direction == 0 || r->direction == 4;
    if (dataIn && r->buffer != nullptr && r->length != 0) {
      const std::uint32_t n = std::min<std::uint32_t>(r->length, m_input.Number(2));
      m_input.Fill(r->buffer, n);
    }
    r->scsiStatus = (choice & 0x10) != 0 ? m_input.Byte() : 0;
    r->commandStatus = (choice & 0x20) != 0 ? static_cast<std::uint16_t>(m_input.Number(2)) : 0;
    if ((choice & 0x40) != 0 && r->sense != nullptr && r->senseLength != 0) m_input.Fill(r->sense, r->senseLength);
    return r->scsiStatus == 0 && r->commandStatus == 0;
  }
  bool Rescan() override { return true; }
  bool IsExpander() override { return false; }
  bool Send(SMPCommand&) override { return false; }

  int sent = 0;

 private:
  FuzzInput& m_input;
};

}  // namespace qmvlk_fuzz
