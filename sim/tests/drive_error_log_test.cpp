// What the simulated controller answers about a drive for its diagnostic
// data, on diag-lab.json: the error log (0xA6) from the drive's
// "errorLog", both statistics sets (0xA0), the commands a drive's
// "refused" turns away, and the configuration and identify bytes its
// logical drives' details set. Decoded here at their byte offsets,
// independently of the simulator's tables.
#include <fstream>
#include <string>
#include <vector>

#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::ControllerCommand;
using Testing::kTypeRead;
using Testing::Le16;
using Testing::Le32;
using Testing::Record;
using Testing::SimFixture;

// The answer of one controller command: its bytes, command status and
// sense key, ASC and ASCQ.
struct Answer {
  std::vector<std::uint8_t> data;
  std::uint16_t status = 0;
  std::uint8_t senseKey = 0, asc = 0, ascq = 0;
};

class DriveErrorLogTest : public SimFixture {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/diag-lab.json");
    Load(nlohmann::json::parse(in));
  }

  // cdb bytes 1 to 5 and 9 as given.
  Answer Send(std::uint8_t opcode, std::uint8_t byte1, std::uint32_t value, std::uint8_t byte9, std::uint32_t size) {
    const int fd = OpenNode();
    Answer answer;
    answer.data.assign(size, 0xEE);
    Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, answer.data.data(), size);
    std::uint8_t* cdb = &r.bytes[12];
    cdb[1] = byte1;
    cdb[2] = static_cast<std::uint8_t>(value >> 24);
    cdb[3] = static_cast<std::uint8_t>(value >> 16);
    cdb[4] = static_cast<std::uint8_t>(value >> 8);
    cdb[5] = static_cast<std::uint8_t>(value);
    cdb[9] = byte9;
    EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    answer.status = r.CommandStatus();
    if (r.SenseLength() >= 14) {
      answer.senseKey = r.Sense()[2] & 0x0F;
      answer.asc = r.Sense()[12];
      answer.ascq = r.Sense()[13];
    }
    m_port->Close(fd);
    return answer;
  }
};

TEST_F(DriveErrorLogTest, ErrorLogKeepsTheNewest64EntriesAndCountsEveryError) {
  // 1I:1:7 is drive 6: 70 errors, block 100000 + 512 i at time 6000 + 10 i.
  const Answer log = Send(0xA6, 0, 0x06000000, 0, 1536);
  ASSERT_EQ(log.status, 0);
  const std::uint8_t* d = log.data.data();
  EXPECT_EQ(d[0], 20);             // entry size
  EXPECT_EQ(Le16(d + 1), 64);      // entries held, at an odd offset
  // A ring written from slot 0: errors 64 to 69 took slots 0 to 5 over, so
  // the oldest kept (error 6) is in slot 6, where the next error goes.
  EXPECT_EQ(d[3], 6);              // the next entry's slot
  EXPECT_EQ(Le32(d + 4), 70u);     // errors logged
  const std::uint8_t* oldest = d + 8 + 6 * 20;  // error 6
  EXPECT_EQ(oldest[0], 1);
  EXPECT_EQ(oldest[1], 0x28);
  EXPECT_EQ(oldest[2], 2);
  EXPECT_EQ(oldest[4], 3);         // sense key
  EXPECT_EQ(oldest[5], 0);         // qualifier
  EXPECT_EQ(oldest[6], 0x11);      // sense code
  EXPECT_EQ(oldest[7], 1);         // block valid
  EXPECT_EQ(Le32(oldest + 8), 100000u + 512u * 6);
  EXPECT_EQ(Le32(oldest + 12), 6060u);
  const std::uint8_t* newest = d + 8 + 5 * 20;  // error 69
  EXPECT_EQ(Le32(newest + 12), 6690u);
  EXPECT_EQ(Le32(d + 8 + 63 * 20 + 12), 6630u);  // error 63, before the wrap
  EXPECT_EQ(Le32(d + 1288), 6690u);  // the log's time: its newest entry's
  EXPECT_EQ(d[1292], 0);

  // A drive without a log has an empty one.
  const Answer empty = Send(0xA6, 0, 0x00000000, 0, 1536);
  ASSERT_EQ(empty.status, 0);
  EXPECT_EQ(empty.data[0], 20);
  EXPECT_EQ(Le16(&empty.data[1]), 0);
  EXPECT_EQ(Le32(&empty.data[4]), 0u);
}

TEST_F(DriveErrorLogTest, DriveCommandsAreAddressedAndRefusedAsAControllerDoes) {
  constexpr std::uint16_t kInvalidCommand = 4;
  const struct {
    const char* name;
    std::uint8_t opcode;
    std::uint8_t byte1;
    std::uint32_t value;
    std::uint8_t byte9;
    std::uint16_t status;  // 0 answered, 1 CHECK CONDITION, 4 invalid command
  } cases[] = {
      {"log of drive 6", 0xA6, 0, 0x06000000, 0, 0},
      {"log of an unknown drive", 0xA6, 0, 0x63000000, 0, kInvalidCommand},
      {"log with the drive in byte 1", 0xA6, 6, 0, 0, kInvalidCommand},
      {"log with byte 3 set", 0xA6, 0, 0x06010000, 0, kInvalidCommand},
      {"log of drive 0x0106", 0xA6, 0, 0x06000000, 1, kInvalidCommand},
      {"log of refusing drive 7", 0xA6, 0, 0x07000000, 0, 1},
      {"statistics of refusing drive 7", 0xA0, 0, 0x07000200, 0, 1},
      {"reset statistics of refusing drive 7", 0xA0, 0, 0x07010200, 0, 1},
      {"statistics of drive 6, function 3", 0xA0, 0, 0x06000300, 0, kInvalidCommand},
      {"identify of refusing drive 7", 0x15, 0, 0x07000000, 0, 0},
      {"identify with the drive in byte 1", 0x15, 7, 0, 0, kInvalidCommand},
      {"identify with byte 5 set", 0x15, 0, 0x07000001, 0, kInvalidCommand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = Send(c.opcode, c.byte1, c.value, c.byte9, c.opcode == 0x15 ? 2560 : c.opcode == 0xA0 ? 512 : 1536);
    EXPECT_EQ(a.status, c.status);
    if (c.status == 1) {
      EXPECT_EQ(a.senseKey, 5);
      EXPECT_EQ(a.asc, 0x3A);
      EXPECT_EQ(a.ascq, 0);
    }
  }
}

TEST_F(DriveErrorLogTest, StatisticsSetsComeFromTheirOwnCounters) {
  const Answer factory = Send(0xA0, 0, 0x06000200, 0, 512);
  const Answer reset = Send(0xA0, 0, 0x06010200, 0, 512);
  ASSERT_EQ(factory.status, 0);
  ASSERT_EQ(reset.status, 0);
  EXPECT_EQ(Le32(&factory.data[68]), 90000u);  // reference time, minutes
  EXPECT_EQ(Le32(&reset.data[68]), 1440u);
  EXPECT_EQ(Le32(&factory.data[72]), 123456789u);  // sectors read
  EXPECT_EQ(Le32(&reset.data[72]), 4096u);
  EXPECT_EQ(Le32(&reset.data[80]), 0u);  // no hard read errors since the reset
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reset.data.data())), "CVXDDG000007");
}

TEST_F(DriveErrorLogTest, LogicalDriveDetailsSetTheirConfigurationAndIdentifyBytes) {
  const struct {
    const char* name;
    std::uint8_t opcode;
    std::uint8_t drive;
    std::size_t offset;
    std::uint8_t value;
  } cases[] = {
      {"hidden", 0x50, 0, 73, 0x02},
      {"hidden, and no BIOS boot, in the identify data", 0x10, 0, 24, 0x03},
      {"not hidden", 0x10, 1, 24, 0x00},
      {"surface-analysis control", 0x50, 1, 7, 0xA0},
      {"no surface-analysis control", 0x50, 0, 7, 0x00},
      {"no configuration flags", 0x50, 1, 57, 0x00},
      {"the array's drive-type mixing", 0x50, 3, 131, 2},
      {"no mixing given", 0x50, 1, 131, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = Send(c.opcode, c.drive, 0, 0, c.opcode == 0x10 ? 512 : 1024);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.data[c.offset], c.value);
  }
}

}  // namespace
}  // namespace Sim
