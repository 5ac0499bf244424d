// A platform port for fuzzing the readers of what drivers and devices
// answer: every call goes to the simulated platform, and then the answer's
// bytes are changed as the fuzz input says (left alone, overwritten,
// patched, or the call failed). Only the areas the caller handed over for
// the answer are written, at the sizes the caller's own record gives, so
// what the readers then meet is what a driver could put there.
#pragma once

#include <linux/bsg.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "sim/simulated_platform.h"
#include "sysmod/aac_records.h"
#include "sysmod/csmi_records.h"
#include "sysmod/driver_records.h"
#include "sysmod/tests/forwarding_port.h"

namespace qmvlk_fuzz {

// Feeds the code under test with answers that start from the simulator and are then altered by
// bytes drawn from a borrowed FuzzInput. The overrides for memory, files and ioctls run the inner
// port first; Ioctl then uses the request number to find where the answer lies and hands each area
// to Mutate. Input bytes are drawn in a fixed order, so the draws depend on the order of the
// calls. With no input set, those reads and ioctls return the simulator's answer unchanged. File
// writes and library loading are refused here and never reach the simulator.
class MutatingPort final : public qmvlk_test::ForwardingPort {
 public:
  explicit MutatingPort(std::shared_ptr<Sim::SimulatedPort> inner) : ForwardingPort(std::move(inner)) {}

  // The input is not owned: it must stay alive until another pointer or null replaces it. Null
  // suits set-up work, such as enumerating the devices, that needs plain answers.
  void SetInput(FuzzInput* input) { m_input = input; }

  int WriteFile(const std::string&, const std::string&) override { return -EACCES; }
  int ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) override {
    const int rc = Inner().ReadPhysicalMemory(address, buffer, length);
    if (rc == 0) Mutate(buffer, length);
    return rc;
  }
  void* LoadLibrary(const std::string&) override { return nullptr; }
  void* LookupSymbol(void*, const std::string&) override { return nullptr; }
  void UnloadLibrary(void*) override {}

  // A driver's text file: the simulator's, or a text of the input's.
  int ReadFile(const std::string& path, std::string& contents) override {
    const int rc = Inner().ReadFile(path, contents);
    // One byte is drawn for each successful read, and one value in eight replaces the text.
    // Used-up input yields 0, which keeps it.
    if (rc == 0 && m_input != nullptr && (m_input->Byte() & 7) == 1) contents = m_input->Text(4096);
    return rc;
  }

  int Ioctl(int fd, unsigned long request, void* arg) override {
    const int rc = Inner().Ioctl(fd, request, arg);
    if (m_input == nullptr || arg == nullptr) return rc;
    // A low nibble of 0x0F fails the call; the four high bits pick which status fields change.
    // 0x30, for example, alters the first two of an SG_IO answer.
    const std::uint8_t choice = m_input->Byte();
    // Gives -1 to -40: a byte of 45 gives -6. The simulator has already run, so its effects remain
    // although the caller sees an error.
    if ((choice & 0x0F) == 0x0F) return -static_cast<int>(1 + m_input->Byte() % 40);  // the call fails
    if (rc < 0) return rc;
    auto* bytes = static_cast<std::uint8_t*>(arg);
    switch (request) {
      case SG_IO:
        // Both SG_IO record forms share one request number; the version 4 record is told apart by
        // the 'Q' in its first 32-bit field.
        if (Get32(bytes, 0) == 'Q') {
          auto* io = static_cast<sg_io_v4*>(arg);
          Mutate(reinterpret_cast<void*>(static_cast<std::uintptr_t>(io->din_xferp)), io->din_xfer_len);
          if (choice & 0x10) io->device_status = m_input->Byte();
          if (choice & 0x20) io->transport_status = m_input->Byte();
          if (choice & 0x40) io->driver_status = m_input->Byte();
          if (choice & 0x80) Mutate(reinterpret_cast<void*>(static_cast<std::uintptr_t>(io->response)),
                                    io->max_response_len);
        } else {
          auto* io = static_cast<sg_io_hdr_t*>(arg);
          // For other directions the buffer holds the caller's outgoing data, which must stay as
          // it is.
          if (io->dxfer_direction == SG_DXFER_FROM_DEV || io->dxfer_direction == SG_DXFER_TO_FROM_DEV)
            Mutate(io->dxferp, io->dxfer_len);
          if (choice & 0x10) io->status = m_input->Byte();
          if (choice & 0x20) io->host_status = m_input->Byte();
          if (choice & 0x40) io->driver_status = m_input->Byte();
          if (choice & 0x80) {
            Mutate(io->sbp, io->mx_sb_len);
            // Keeps the written length within 0 to mx_sb_len; adding one also avoids a modulo by
            // zero. With a limit of 32, a byte of 40 gives 7.
            io->sb_len_wr = static_cast<unsigned char>(m_input->Byte() % (io->mx_sb_len + 1u));
          }
        }
        break;
      case Core::SysMod::ZRDRV_PASSTHRU: {
        auto* record = static_cast<Core::SysMod::ZrdrvPassThruNative*>(arg);
        Mutate(reinterpret_cast<void*>(record->buffer), record->bufferSize);
        MutateHead(record->head, choice);
        break;
      }
      case Core::SysMod::ZRDRV_BIG_PASSTHRU: {
        auto* record = static_cast<Core::SysMod::ZrdrvBigPassThruNative*>(arg);
        Mutate(reinterpret_cast<void*>(record->buffer), record->bufferSize);
        MutateHead(record->head, choice);
        break;
      }
      case Core::SysMod::kAacSendFib:
        Mutate(bytes, Core::SysMod::kFibSize);
        break;
      case Core::SysMod::kAacRevisionCheck:
        Mutate(bytes, sizeof(Core::SysMod::AacRevisionRecord));
        break;
      case Core::SysMod::kAacSendRawSrb: {
        const std::uint32_t requestSize = Get32(bytes, 24);
        if (Get32(bytes, 52) == 1) {
          std::uint64_t address = 0;
          std::memcpy(&address, bytes + 56, sizeof address);
          Mutate(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), Get32(bytes, 64));
        }
        // The reply record follows the request in the same buffer, so the caller's buffer must
        // hold both.
        if (choice & 0x10) Mutate(bytes + requestSize, sizeof(Core::SysMod::RawSrbReply));
        break;
      }
      case kNvmeAdminCommand: {
        std::uint64_t address = 0;
        std::memcpy(&address, bytes + 24, sizeof address);
        Mutate(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), Get32(bytes, 36));
        if (choice & 0x10) Mutate(bytes + 68, 4);
        break;
      }
      default:
        if ((request >> 16) == 0xCC77) {  // CSMI: the header says how long the buffer is
          const std::uint32_t length = Get32(bytes, 4);
          // The length includes the header, so the test keeps the unsigned subtraction from
          // wrapping. Only the payload is mutated, which leaves the header's length field intact.
          if (length > sizeof(Core::SysMod::CSMIIoctlHeader))
            Mutate(bytes + sizeof(Core::SysMod::CSMIIoctlHeader), length - sizeof(Core::SysMod::CSMIIoctlHeader));
          if (choice & 0x10) {
            const std::uint32_t returnCode = m_input->Number();
            std::memcpy(bytes + 8, &returnCode, sizeof returnCode);
          }
        } else if ((_IOC_DIR(request) & _IOC_READ) != 0) {
          Mutate(bytes, _IOC_SIZE(request));
        }
        break;
    }
    return rc;
  }

 private:
  static constexpr unsigned long kNvmeAdminCommand = 0xC0484E41ul;

  static std::uint32_t Get32(const std::uint8_t* b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
  }

  void MutateHead(Core::SysMod::ZrdrvPassThruHead& head, std::uint8_t choice) {
    if (choice & 0x10) head.scsiStatus = m_input->Byte();
    if (choice & 0x20) head.commandStatus = static_cast<std::uint16_t>(m_input->Number(2));
    // Drawn apart from the sense bytes, so the length and the content need not agree.
    if (choice & 0x40) head.senseLength = m_input->Byte();
    if (choice & 0x80) Mutate(head.sense, sizeof head.sense);
  }

  // Leaves the area, overwrites it from its start, or patches a few bytes.
  void Mutate(void* area, std::size_t length) {
    // A zero length must stop here, since the patch offsets are taken modulo length.
    if (area == nullptr || length == 0 || m_input == nullptr) return;
    auto* bytes = static_cast<std::uint8_t*>(area);
    switch (m_input->Byte() % 4) {
      case 1: {
        // At most 65535 bytes are overwritten; if the input runs out, Fill writes zeros for the
        // rest of n.
        const std::size_t n = std::min<std::size_t>(length, m_input->Number(2));
        m_input->Fill(bytes, n);
        break;
      }
      case 2:
      case 3:
        // Makes one to eight patches: a byte of 10 gives i = 2, 1, 0, so three.
        for (int i = m_input->Byte() % 8; i >= 0; --i) {
          const std::size_t at = m_input->Number(2) % length;
          bytes[at] = m_input->Byte();
        }
        break;
      default:
        break;
    }
  }

  FuzzInput* m_input = nullptr;
};

}  // namespace qmvlk_fuzz
