// Stand-ins for the two transports a logical drive uses, for the logical
// drive's tests: MemoryVolume is a logical drive whose block device is a
// map of blocks in memory, RecordingController a controller interface that
// serves one stored block to the read logical drive command and records
// every request it is handed.

#ifndef QMVLK_SCHEMA_TESTS_LOGICAL_DRIVE_FIXTURES_H_
#define QMVLK_SCHEMA_TESTS_LOGICAL_DRIVE_FIXTURES_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "command/tests/fake_bmic_device.h"
#include "schema/logical_drive.h"
#include "sysmod/requests.h"

namespace LogicalDriveTest {

typedef std::vector<std::uint8_t> Block;

class MemoryVolume : public Schema::LogicalDrive {
 public:
  explicit MemoryVolume(unsigned short number = 1)
      : Schema::LogicalDrive(number, "") {}

  // As the block transport answers a form of address it cannot serve:
  // false, with a status of 0.
  bool blockIO = true;
  bool refuseWrites = false;
  // Blocks whose reads are refused, with how many more times (-1: always).
  std::map<std::uint64_t, int> refusedReads;
  std::map<std::uint64_t, Block> blocks;
  std::vector<std::uint64_t> reads;
  std::vector<std::uint64_t> writes;
  std::vector<std::uint32_t> blockSizes;  // of each request, in order

  bool Send(Interface::SysMod::Command::LogicalIORequest* request) override {
    request->status = 0;
    blockSizes.push_back(request->blockSize);
    if (!blockIO) return false;
    const std::uint64_t lba =
        (static_cast<std::uint64_t>(request->lbaHigh) << 32) | request->lbaLow;
    std::uint8_t* data = static_cast<std::uint8_t*>(request->buffer);
    if (request->direction == Interface::SysMod::Command::kDirectionIn) {
      reads.push_back(lba);
      const auto refused = refusedReads.find(lba);
      if (refused != refusedReads.end() && refused->second != 0) {
        if (refused->second > 0) --refused->second;
        request->status = 5;
        return false;
      }
      Block& stored = blocks[lba];
      stored.resize(request->length, 0);
      std::memcpy(data, stored.data(), request->length);
      return true;
    }
    writes.push_back(lba);
    if (refuseWrites) {
      request->status = 5;
      return false;
    }
    blocks[lba].assign(data, data + request->length);
    return true;
  }
};

struct Request {
  std::uint8_t opcode;
  std::uint16_t driveNumber;
  std::uint32_t direction;
  std::uint32_t blockCount;
  Block data;
};

// The shared fake controller, answering as one logical drive's disk.
class RecordingController : public qmvlk_test::FakeBmicDevice {
 public:
  Block disk = Block(512, 0);
  bool failReads = false;
  bool failWrites = false;
  // A read answered with CHECK CONDITION, UNIT ATTENTION (a retryable
  // outcome).
  bool unitAttention = false;
  // Each request with the data it carried.
  std::vector<Request> seen;

  RecordingController() {
    answer = [this](qmvlk_test::BmicRequest& r) { return Answer(r); };
  }
  RecordingController(const RecordingController&) = delete;
  RecordingController& operator=(const RecordingController&) = delete;

 private:
  bool Answer(qmvlk_test::BmicRequest& r) {
    std::uint8_t* data = static_cast<std::uint8_t*>(r.buffer);
    Request record{r.opcode, r.driveNumber, r.direction, r.blockCount,
                   data != nullptr ? Block(data, data + r.length) : Block()};
    seen.push_back(record);
    const bool read = r.direction == Interface::SysMod::Command::kDirectionIn;
    if (read && unitAttention) {
      r.scsiStatus = 2;
      if (r.sense != nullptr && r.senseLength >= 3) {
        r.sense[0] = 0x70;
        r.sense[2] = 0x06;
      }
      return true;
    }
    if ((read && failReads) || (!read && failWrites)) {
      r.lowLevelStatus = 5;
      return false;
    }
    if (read && data != nullptr) {
      std::memcpy(data, disk.data(), std::min<std::size_t>(r.length, disk.size()));
    }
    return true;
  }
};

}  // namespace LogicalDriveTest

#endif  // QMVLK_SCHEMA_TESTS_LOGICAL_DRIVE_FIXTURES_H_
