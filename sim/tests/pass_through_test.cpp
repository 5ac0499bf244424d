// The controller pass-through records as a 64-bit process hands them to
// the driver, built here byte by byte at their native offsets.
#include <cerrno>
#include <cstring>
#include <vector>

#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kBigIoctl;
using Testing::kNormalIoctl;
using Testing::kTypeRead;
using Testing::kTypeWrite;
using Testing::Le16;
using Testing::Le32;
using Testing::Record;
using Testing::SimFixture;

// Copies exactly length bytes, padding included, since the fixed-width fields carry no terminator;
// offset + length must stay within data.
std::string Text(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(&data[offset]), length);
}

class PassThroughTest : public SimFixture {};

// Sends one identify command through both record layouts and holds both to the same expectations,
// so a difference in how the two are unpacked shows up here.
TEST_F(PassThroughTest, IdentifyControllerFillsTheTopologyAtItsOffsets) {
  SimulatedPort& port = Load(BaseTopology());
  const int fd = OpenNode();
  struct Form {
    bool big;
    std::uint32_t pieceSize;
  };
  // The normal record has no piece size field, so its 0 is ignored; in the big one a single
  // 1024-byte piece covers the 512-byte buffer.
  for (const Form form : {Form{false, 0}, Form{true, 1024}}) {
    SCOPED_TRACE(form.big ? "big record" : "normal record");
    // The non-zero fill makes the reserved-byte check at the end meaningful: a zero there must
    // have been written by the command.
    std::vector<std::uint8_t> data(512, 0xEE);
    Record r = ControllerCommand(form.big, 0x26, 0x11, kTypeRead, data.data(), 512, form.pieceSize);
    // A return of 0 says only that the driver took the record; how the command fared is read from
    // the status fields written back into it.
    ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.CommandStatus(), 0);
    EXPECT_EQ(r.ScsiStatus(), 0);
    EXPECT_EQ(r.SenseLength(), 0);
    EXPECT_EQ(r.Residual(), 0u);

    EXPECT_EQ(data[0], 1);                          // configured logical drives
    EXPECT_EQ(Text(data, 5, 4), "2.10");            // running firmware
    EXPECT_EQ(Text(data, 9, 4), "2.10");            // ROM firmware
    // One bit per drive: bit 0 plus bit 9 is 0x001 + 0x200 = 0x201. The big map below repeats this
    // bytewise, drive 9 being bit 1 of byte 9 / 8 = 1.
    EXPECT_EQ(Le32(&data[18]), 0x201u);             // drives 0 and 9 present
    EXPECT_EQ(Le32(&data[26]), 0x40011E5Cu);        // board id: subsystem device, vendor
    EXPECT_EQ(data[54], 0x01);                      // big present map, drive 0
    EXPECT_EQ(data[55], 0x02);                      // drive 9
    EXPECT_EQ(Le16(&data[152]), 64);                // logical drives supported
    EXPECT_EQ(Le16(&data[154]), 1);                 // extended logical unit count
    EXPECT_EQ(Le16(&data[156]), 128);               // physical drives supported
    EXPECT_EQ(Le16(&data[158]), 32);                // drives per logical drive
    EXPECT_EQ(data[160], 1);                        // enclosures
    EXPECT_EQ(data[189], 2);                        // PCI slot
    EXPECT_EQ(Le16(&data[190]), 214);               // firmware build
    EXPECT_EQ(Le32(&data[196]), 512u);              // total structure length
    EXPECT_EQ(Text(data, 200, 8), "CORVEX  ");
    EXPECT_EQ(Text(data, 208, 16), "C400i           ");
    EXPECT_EQ(Le32(&data[240]), 512u);              // fixed structure length
    EXPECT_EQ(data[325], 0);                        // reserved stays zero
  }
  port.Close(fd);
}

// A caller learns the full length from a first 512-byte read and then asks again with a buffer of
// that size; both reads must succeed.
TEST_F(PassThroughTest, LongIdentifyDataReportsItsLengthAndFillsALargerBuffer) {
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["limits"]["identifyLength"] = 1024;
  // 256 drives take 256 / 8 = 32 bytes per map, which is why the three extended maps start at 512,
  // 544 and 576.
  topology["controllers"][0]["limits"]["maxPhysicalDrives"] = 256;
  SimulatedPort& port = Load(topology);
  const int fd = OpenNode();

  std::vector<std::uint8_t> first(512, 0);
  Record r = ControllerCommand(false, 0x26, 0x11, kTypeRead, first.data(), 512);
  ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
  EXPECT_EQ(r.CommandStatus(), 0);
  EXPECT_EQ(Le32(&first[196]), 1024u);

  std::vector<std::uint8_t> whole(1024, 0);
  // The record is built anew because buffer address, size and the length in the CDB all change
  // together.
  r = ControllerCommand(false, 0x26, 0x11, kTypeRead, whole.data(), 1024);
  ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
  // With more than 128 drives the extended maps follow the fixed part.
  const std::uint16_t present = Le16(&whole[162]);
  EXPECT_EQ(present, 512);
  EXPECT_EQ(Le16(&whole[164]), 512 + 32);
  EXPECT_EQ(Le16(&whole[166]), 512 + 64);
  EXPECT_EQ(whole[present], 0x01);
  EXPECT_EQ(whole[present + 1], 0x02);
}

// A command the controller turns down is still a successful ioctl: the refusal appears as command
// status 4, with no SCSI status and the buffer untouched.
TEST_F(PassThroughTest, UnknownOrMisdirectedCommandsAnswerInvalidCommand) {
  SimulatedPort& port = Load(BaseTopology());
  const int fd = OpenNode();
  struct Case {
    const char* what;
    std::uint8_t cdb0;
    std::uint8_t opcode;
    std::uint8_t type;
  };
  const Case cases[] = {
      {"opcode the controller does not know", 0x26, 0x99, kTypeRead},
      {"identify sent as a write command", 0x27, 0x11, kTypeWrite},
      {"read command whose data goes to the controller", 0x26, 0x11, kTypeWrite},
      {"controller message", 0x26, 0x11, kTypeRead | 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> data(512, 0xAA);
    Record r = ControllerCommand(false, c.cdb0, c.opcode, c.type, data.data(), 512);
    ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.CommandStatus(), 4);
    EXPECT_EQ(r.ScsiStatus(), 0);
    EXPECT_EQ(data, std::vector<std::uint8_t>(512, 0xAA)) << "no data may come back";
  }
}

// These records are turned away with an errno before any command runs, unlike a refused command,
// which returns 0 and reports its status in the record.
TEST_F(PassThroughTest, MalformedRecordsFailTheIoctl) {
  SimulatedPort& port = Load(BaseTopology());
  const int fd = OpenNode();
  std::vector<std::uint8_t> data(512, 0);

  // The documented 32-bit numbers are not what a 64-bit driver accepts.
  Record r = ControllerCommand(false, 0x26, 0x11, kTypeRead, data.data(), 512);
  // The ioctl number encodes the record size: 0x54 is 84 bytes where the 64-bit record has 0x58,
  // 88. Likewise the big number below says 88 instead of 96.
  EXPECT_EQ(port.Ioctl(fd, 0xC054420B, r.bytes.data()), -ENOTTY);
  r = ControllerCommand(true, 0x26, 0x11, kTypeRead, data.data(), 512, 1024);
  EXPECT_EQ(port.Ioctl(fd, 0xC0584212, r.bytes.data()), -ENOTTY);

  // A piece size whose 31 pieces cannot hold the buffer.
  r = ControllerCommand(true, 0x26, 0x11, kTypeRead, data.data(), 512, 0);
  // With a piece size of 0, 31 pieces hold 31 * 0 = 0 bytes, less than the 512 asked for.
  EXPECT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), -EINVAL);
  // A CDB longer than the record holds.
  r = ControllerCommand(false, 0x26, 0x11, kTypeRead, data.data(), 512);
  // The CDB field spans bytes 12 to 27, 16 bytes, so 17 is the first length that does not fit.
  r.bytes[8] = 17;
  EXPECT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), -EINVAL);
  // A data transfer without a buffer.
  r = ControllerCommand(false, 0x26, 0x11, kTypeRead, nullptr, 512);
  EXPECT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), -EFAULT);
  EXPECT_EQ(port.Ioctl(fd, r.Ioctl(), nullptr), -EFAULT);
  EXPECT_EQ(port.GetCounters().Commands(0x11), 0u) << "nothing reached the controller";
}

TEST_F(PassThroughTest, ALunTheTopologyLacksIsNotSupported) {
  SimulatedPort& port = Load(BaseTopology());
  const int fd = OpenNode();
  std::vector<std::uint8_t> data(96, 0);
  Record r = ControllerCommand(false, 0x12, 0, kTypeRead, data.data(), 96);
  const std::uint8_t inquiry[6] = {0x12, 0, 0, 0, 96, 0};
  // Clears the whole CDB field first; otherwise the low length byte that ControllerCommand put at
  // CDB byte 8 would remain behind the 6-byte INQUIRY.
  std::memset(&r.bytes[12], 0, 16);
  std::memcpy(&r.bytes[12], inquiry, 6);
  r.bytes[8] = 6;
  // The first eight bytes of the record address the target. The other tests leave them zero, which
  // reaches the controller itself.
  const std::uint8_t logicalDrive3[8] = {3, 0, 0, 0x40, 0, 0, 0, 0};
  std::memcpy(&r.bytes[0], logicalDrive3, 8);
  ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
  // Status 1 sends the reader on to the SCSI status, where 2 is CHECK CONDITION, and from there to
  // the 18 bytes of fixed-format sense data.
  EXPECT_EQ(r.CommandStatus(), 1);
  EXPECT_EQ(r.ScsiStatus(), 2);
  EXPECT_EQ(r.SenseLength(), 18);
  EXPECT_EQ(r.Sense()[0], 0x70);
  EXPECT_EQ(r.Sense()[2], 0x05);   // ILLEGAL REQUEST
  EXPECT_EQ(r.Sense()[12], 0x25);  // logical unit not supported
}

TEST_F(PassThroughTest, CountersShowWhatAJobCost) {
  SimulatedPort& port = Load(BaseTopology());
  // Compares addresses: CountersOf must hand out the port's own counters, not a copy.
  ASSERT_EQ(CountersOf(port), &port.GetCounters());
  const int fd = OpenNode();
  std::vector<std::uint8_t> data(512, 0);
  for (int i = 0; i < 3; ++i) {
    Record r = ControllerCommand(false, 0x26, 0x11, kTypeRead, data.data(), 512);
    ASSERT_EQ(port.Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
  }
  // A command answered with invalid command still counts, under its own opcode and in the totals:
  // 3 + 1 = 4.
  Record unknown = ControllerCommand(false, 0x26, 0x99, kTypeRead, data.data(), 512);
  ASSERT_EQ(port.Ioctl(fd, unknown.Ioctl(), unknown.bytes.data()), 0);

  // A reference to the live counters, so the Reset made through the port below is visible here as
  // well.
  const Counters& counters = port.GetCounters();
  EXPECT_EQ(counters.Commands(0x11), 3u);
  EXPECT_EQ(counters.Commands(0x99), 1u);
  EXPECT_EQ(counters.TotalCommands(), 4u);
  EXPECT_EQ(counters.Ioctls(kNormalIoctl), 4u);
  EXPECT_EQ(counters.Opens("/dev/qmra0"), 1u);
  port.GetCounters().Reset();
  EXPECT_EQ(counters.TotalCommands(), 0u);
}

}  // namespace
}  // namespace Sim
