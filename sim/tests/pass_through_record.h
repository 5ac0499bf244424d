// Controller pass-through records built byte by byte at the native
// (64-bit) offsets, written out here independently of the simulator's own
// table so that a wrong offset on either side fails a test.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace Sim::Testing {

inline constexpr unsigned long kNormalIoctl = 0xC058420B;  // _IOWR('B', 0x0B, 88 bytes)
inline constexpr unsigned long kBigIoctl = 0xC0604212;     // _IOWR('B', 0x12, 96 bytes)
inline constexpr std::uint8_t kTypeRead = 0xA0;             // command, simple, read
inline constexpr std::uint8_t kTypeWrite = 0x60;            // command, simple, write

inline std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct Record {
  std::vector<std::uint8_t> bytes;
  bool big = false;
  unsigned long Ioctl() const { return big ? kBigIoctl : kNormalIoctl; }
  std::uint8_t ScsiStatus() const { return bytes[28]; }
  std::uint8_t SenseLength() const { return bytes[29]; }
  std::uint16_t CommandStatus() const { return Le16(&bytes[30]); }
  std::uint32_t Residual() const { return Le32(&bytes[32]); }
  const std::uint8_t* Sense() const { return &bytes[44]; }
};

// A controller command record: the 10-byte controller CDB with the opcode
// at byte 6 and the transfer length at bytes 7-8.
inline Record ControllerCommand(bool big, std::uint8_t cdb0, std::uint8_t opcode, std::uint8_t type, void* buffer,
                         std::uint32_t size, std::uint32_t pieceSize = 0) {
  Record r;
  r.big = big;
  r.bytes.assign(big ? 96 : 88, 0);
  r.bytes[8] = 10;
  r.bytes[9] = type;
  PutLe16(&r.bytes[10], 30);
  const std::uint8_t cdb[10] = {cdb0, 0, 0, 0, 0, 0, opcode, static_cast<std::uint8_t>(size >> 8),
                                static_cast<std::uint8_t>(size), 0};
  std::memcpy(&r.bytes[12], cdb, sizeof cdb);
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(buffer));
  if (big) {
    PutLe32(&r.bytes[76], pieceSize);
    PutLe32(&r.bytes[80], size);
    PutLe64(&r.bytes[88], address);
  } else {
    PutLe16(&r.bytes[76], static_cast<std::uint16_t>(size));
    PutLe64(&r.bytes[80], address);
  }
  return r;
}

}  // namespace Sim::Testing
