/*
 * Sends commands through the pass-through functions to a fake port and checks the exact kernel
 * records they build and how replies come back. The node path picks the record: /dev/zr0 takes the
 * driver's normal or big record, a bsg node sg_io_v4 and an sg node sg_io_hdr_t. A test opens a
 * node, installs an onIoctl handler that copies or answers the record, sends, and then compares
 * the copy, the returned statuses and the low-level code. Handlers return 0 or a negative errno,
 * and the port's ioctls list shows whether anything was sent.
 */
#include "sysmod/pass_through.h"

#include <gtest/gtest.h>
#include <linux/bsg.h>
#include <scsi/sg.h>

#include <vector>

#include "fake_port.h"
#include "sysmod/command_trace.h"
#include "sysmod/driver_records.h"

namespace Core::SysMod {
namespace {

using qmvlk_test::FakePort;
using qmvlk_test::ScopedLog;
using qmvlk_test::ScopedPort;

// Holds the fake port, one node and the last record of each kind. m_scoped is constructed from
// m_port, so m_port has to stay declared before it. The records start zeroed and keep their last
// contents between sends, so a test must check which request was sent before trusting a copy.
class PassThroughTest : public ::testing::Test {
 protected:
  PassThroughTest() : m_port(std::make_shared<FakePort>()), m_scoped(m_port) {}

  // Opens a node on the fake port.
  void OpenNode(const std::string& path) { ASSERT_TRUE(m_node.OpenPath(path, false)); }

  // Makes every ioctl copy its record for the test to read.
  void CaptureRecords() {
    // The record is copied during the call because the pointer belongs to the sender. kSgIo is the
    // same request for bsg and sg nodes, so the node's isBsg flag decides which structure the
    // argument is. Returning 0 without touching the record means success with the status fields as
    // the sender set them.
    m_port->onIoctl = [this](unsigned long request, void* arg) {
      if (request == ZRDRV_PASSTHRU) m_normal = *static_cast<ZrdrvPassThruNative*>(arg);
      if (request == ZRDRV_BIG_PASSTHRU) m_big = *static_cast<ZrdrvBigPassThruNative*>(arg);
      if (request == kSgIo && m_node.isBsg) m_bsg = *static_cast<sg_io_v4*>(arg);
      if (request == kSgIo && !m_node.isBsg) m_sg = *static_cast<sg_io_hdr_t*>(arg);
      return 0;
    };
  }

  // Sends a fixed LUN and a 10-byte CDB through KVSIPassThrough and leaves the statuses in the
  // members. The LUN bytes differ from one another so that a shifted or truncated copy shows up.
  bool Kvsi(std::uint32_t direction, std::uint32_t length, void* buffer, std::uint32_t timeout,
            std::uint8_t* sense = nullptr, std::uint32_t senseSize = 0) {
    const std::uint8_t lun[8] = {1, 2, 3, 0x40, 5, 6, 7, 8};
    const std::uint8_t cdb[10] = {0x26, 0, 0, 0, 0, 0, 0x11, 0, 0, 0};
    PassThroughContext context;
    const bool ok = KVSIPassThrough(context, m_node, lun, direction, cdb, sizeof cdb, timeout, length, buffer, sense,
                                    senseSize, m_scsiStatus, m_commandStatus);
    // Taken on failure as well, since tests read the errno from here after a false result.
    m_lowLevel = context.lowLevelStatus;
    return ok;
  }

  std::shared_ptr<FakePort> m_port;
  ScopedPort m_scoped;
  DeviceNode m_node;
  ZrdrvPassThruNative m_normal{};
  ZrdrvBigPassThruNative m_big{};
  sg_io_v4 m_bsg{};
  sg_io_hdr_t m_sg{};
  std::uint8_t m_scsiStatus = 0;
  std::uint16_t m_commandStatus = 0;
  std::uint32_t m_lowLevel = 0;
};

// The ioctl numbers carry the record size in bits 16 to 29: 0xC058420B holds 0x58, which is 88,
// and 0xC0604212 holds 0x60, which is 96. A change to either structure's size therefore no longer
// matches its request number. The buffer address makes the sizes depend on 8-byte pointers, hence
// the assertion.
TEST(DriverRecordsTest, NativeRecordsWidenOnlyTheBufferAddress) {
  static_assert(sizeof(void*) == 8);
  EXPECT_EQ(sizeof(ZrdrvPassThruNative), 88u);
  EXPECT_EQ(ZRDRV_PASSTHRU, 0xC058420Bul);
  EXPECT_EQ(sizeof(ZrdrvBigPassThruNative), 96u);
  EXPECT_EQ(ZRDRV_BIG_PASSTHRU, 0xC0604212ul);
  EXPECT_EQ(offsetof(ZrdrvBigPassThruNative, bufferSize), 80u);
}

TEST_F(PassThroughTest, ControllerRecordCarriesLunCdbTypeClampedTimeoutAndBuffer) {
  OpenNode("/dev/zr0");
  CaptureRecords();
  std::vector<std::uint8_t> data(512);
  const struct {
    std::uint32_t direction;
    std::uint32_t length;
    std::uint32_t timeout;
    std::uint8_t type;
    std::uint16_t sentTimeout;
  } cases[] = {
      {0, 512, 0, 0x20 | 0x80, 30},    // read, attribute simple, floor 30 s
      {2, 512, 900, 0x20 | 0x40, 600}, // write, ceiling 600 s
      {4, 512, 45, 0x20 | 0x40, 45},   // both ways go as write
      {5, 512, 45, 0x20, 45},          // no data
      {0, 0, 45, 0x20, 45},            // length 0: no transfer
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Kvsi(c.direction, c.length, data.data(), c.timeout));
    EXPECT_EQ(m_port->ioctls.back().request, ZRDRV_PASSTHRU);
    EXPECT_EQ(m_normal.head.type, c.type) << c.direction;
    EXPECT_EQ(m_normal.head.timeout, c.sentTimeout);
    EXPECT_EQ(m_normal.bufferSize, c.length);
  }
  // These checks read the record of the last case; LUN, CDB and buffer are the same in every case.
  EXPECT_EQ(m_normal.head.lun[3], 0x40);
  EXPECT_EQ(m_normal.head.lun[7], 8);
  EXPECT_EQ(m_normal.head.cdbLength, 10);
  EXPECT_EQ(m_normal.head.cdb[6], 0x11);
  EXPECT_EQ(m_normal.buffer, reinterpret_cast<std::uintptr_t>(data.data()));
}

TEST_F(PassThroughTest, ControllerRecordReturnsStatusesAndAtMost32SenseBytes) {
  OpenNode("/dev/zr0");
  m_port->onIoctl = [](unsigned long, void* arg) {
    auto* record = static_cast<ZrdrvPassThruNative*>(arg);
    record->head.scsiStatus = 2;
    record->head.commandStatus = 1;
    // Fills the sense area with 1 to 32, so each byte's value tells its position.
    for (std::uint8_t i = 0; i < 32; ++i) record->head.sense[i] = static_cast<std::uint8_t>(i + 1);
    return 0;
  };
  std::uint8_t sense[40];
  // The caller's buffer is 8 bytes longer than the record's sense area. Byte 31 must hold the last
  // copied value, 32, and byte 32 must still hold the 0xEE filler.
  std::memset(sense, 0xEE, sizeof sense);
  std::uint8_t data[16];
  ASSERT_TRUE(Kvsi(0, sizeof data, data, 60, sense, sizeof sense));
  EXPECT_EQ(m_scsiStatus, 2);
  EXPECT_EQ(m_commandStatus, 1);
  EXPECT_EQ(sense[31], 32);
  EXPECT_EQ(sense[32], 0xEE);

  // A negative errno from the port makes the send fail, and the low-level status carries it as a
  // positive number.
  m_port->onIoctl = [](unsigned long, void*) { return -EIO; };
  EXPECT_FALSE(Kvsi(0, sizeof data, data, 60));
  EXPECT_EQ(m_lowLevel, static_cast<std::uint32_t>(EIO));
}

// The normal record's size field is 16 bits: a longer transfer must go
// through the big record, never with its size cut short.
TEST_F(PassThroughTest, TransfersBeyondSixteenBitsGoThroughTheBigRecord) {
  OpenNode("/dev/zr0");
  CaptureRecords();
  const struct {
    std::uint32_t length;
    bool big;
    std::uint32_t mallocSize;
  } cases[] = {
      {65535, false, 0}, {65536, true, 3072}, {127999, true, 5120}, {128000, true, 5120},
      // 95233 / 31 rounds down to 3072, which would leave one byte over.
      {95233, true, 4096},
  };
  // The fake handler copies the record and not the data behind it, so an address without memory is
  // enough for lengths this large.
  std::uint8_t* fakeBuffer = reinterpret_cast<std::uint8_t*>(0x1000);  // never touched
  for (const auto& c : cases) {
    ASSERT_TRUE(Kvsi(0, c.length, fakeBuffer, 60));
    if (c.big) {
      EXPECT_EQ(m_port->ioctls.back().request, ZRDRV_BIG_PASSTHRU) << c.length;
      EXPECT_EQ(m_big.bufferSize, c.length);
      EXPECT_EQ(m_big.mallocSize, c.mallocSize) << c.length;
      EXPECT_GE(static_cast<std::uint64_t>(m_big.mallocSize) * 31, c.length);
      EXPECT_EQ(m_big.head.type, 0x20 | 0x80);
    } else {
      EXPECT_EQ(m_port->ioctls.back().request, ZRDRV_PASSTHRU) << c.length;
      EXPECT_EQ(m_normal.bufferSize, c.length);
    }
  }
}

TEST_F(PassThroughTest, BsgNodeSendsSgIoV4WithMillisecondTimeoutAndWideAddresses) {
  OpenNode("/dev/bsg/0:0:0:0");
  ASSERT_TRUE(m_node.isBsg);
  CaptureRecords();
  m_port->onIoctl = [this](unsigned long request, void* arg) {
    EXPECT_EQ(request, kSgIo);
    // Copied before the statuses are written, so m_bsg holds the request as it was sent.
    m_bsg = *static_cast<sg_io_v4*>(arg);
    static_cast<sg_io_v4*>(arg)->device_status = 2;
    static_cast<sg_io_v4*>(arg)->transport_status = 0x10007;
    return 0;
  };
  // An address with bit 31 set would be sign-extended to 0xFFFFFFFF80001000 if it passed through a
  // signed 32-bit value.
  void* high = reinterpret_cast<void*>(std::uintptr_t{0x80001000});  // above the 2 GiB line
  std::uint8_t sense[32];
  const struct {
    std::uint32_t direction;
    std::uint32_t timeout;
    std::uint32_t ms;
    bool din;
    // Timeouts up to the 30 s floor become exactly 30000 ms; longer ones become seconds * 1000 +
    // 1, so 31 gives 31001. The 600 s ceiling of the controller record does not apply here, as 900
    // gives 900001. Direction 4 sets both addresses, while the controller record sends it as a
    // write.
    bool dout;
  } cases[] = {{0, 0, 30000, true, false}, {2, 900, 900001, false, true}, {4, 31, 31001, true, true},
               {5, 10, 30000, false, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Kvsi(c.direction, 4096, high, c.timeout, sense, sizeof sense));
    EXPECT_EQ(m_bsg.guard, static_cast<std::uint32_t>('Q'));
    EXPECT_EQ(m_bsg.timeout, c.ms);
    EXPECT_EQ(m_bsg.request_len, 10u);
    EXPECT_EQ(m_bsg.max_response_len, 32u);
    EXPECT_EQ(m_bsg.response, reinterpret_cast<std::uintptr_t>(sense));
    EXPECT_EQ(m_bsg.din_xferp, c.din ? 0x80001000u : 0u);
    EXPECT_EQ(m_bsg.dout_xferp, c.dout ? 0x80001000u : 0u);
    EXPECT_EQ(m_bsg.din_xfer_len, c.din ? 4096u : 0u);
  }
  EXPECT_EQ(m_scsiStatus, 2);
  // The command status is 16 bits wide, so transport status 0x10007 arrives as 7. KVSIPassThrough
  // hands it to the caller and still returns true.
  EXPECT_EQ(m_commandStatus, 7);
}

TEST_F(PassThroughTest, ScsiGenericOnSgNodeAndItsFailureLines) {
  OpenNode("/dev/sg3");
  CaptureRecords();
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 96, 0};
  std::uint8_t data[96];
  const struct {
    std::uint32_t direction;
    std::uint32_t senseLength;
    int dxfer;
    unsigned char maxSense;
  } cases[] = {{0, 40, SG_DXFER_FROM_DEV, 40},
               {2, 300, SG_DXFER_TO_DEV, 44},  // low 8 bits of the length
               {4, 32, SG_DXFER_TO_FROM_DEV, 32},
               {5, 32, SG_DXFER_NONE, 32}};
  // Sized for the longest sense length in the table, so the length passed never exceeds the
  // buffer.
  std::vector<std::uint8_t> sense(300);
  for (const auto& c : cases) {
    std::uint32_t lowLevel = 0;
    std::uint32_t length = sizeof data;
    std::uint32_t senseLength = c.senseLength;
    // Starts at a value the reply does not contain, so the 0 checked below must have been written
    // by the call.
    std::uint8_t status = 0xFF;
    ASSERT_TRUE(SendSCSIOnNodeByMode(lowLevel, m_node, kModeScsiGeneric, "", "", "", c.direction, cdb, sizeof cdb,
                                     data, length, 20, sense.data(), senseLength, status));
    EXPECT_EQ(m_sg.interface_id, 'S');
    EXPECT_EQ(m_sg.dxfer_direction, c.dxfer);
    EXPECT_EQ(m_sg.mx_sb_len, c.maxSense);
    EXPECT_EQ(m_sg.timeout, 20001u);
    EXPECT_EQ(m_sg.cmd_len, 6);
    EXPECT_EQ(status, 0);
  }

  // Created after the successful sends, so the two lines counted below belong to the failing send
  // alone.
  ScopedLog log(kTraceScsi);
  m_port->onIoctl = [](unsigned long, void* arg) {
    static_cast<sg_io_hdr_t*>(arg)->host_status = 7;
    static_cast<sg_io_hdr_t*>(arg)->driver_status = 0x28;
    return -EIO;
  };
  std::uint32_t lowLevel = 0;
  std::uint32_t length = sizeof data;
  std::uint32_t senseLength = 32;
  std::uint8_t status = 0;
  EXPECT_FALSE(SendSCSIOnNodeByMode(lowLevel, m_node, kModeScsiGeneric, "", "", "", 0, cdb, sizeof cdb, data, length,
                                    20, sense.data(), senseLength, status));
  // When the ioctl itself fails, the errno is reported, even though host and driver status are set
  // as well.
  EXPECT_EQ(lowLevel, static_cast<std::uint32_t>(EIO));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "SGIO host_status: 0x0007");
  EXPECT_EQ(log.lines()[1], "SGIO driver_status: 0x0028");
}

// A reply whose ioctl succeeded but whose host or driver status reports a
// transport failure is a failed send, never a GOOD answer with no data.
TEST_F(PassThroughTest, ScsiGenericTransportFailuresAreFailedSends) {
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 96, 0};
  std::uint8_t data[96];
  std::uint8_t sense[32];
  struct Case {
    const char* what;
    std::uint16_t host, driver;
    std::uint8_t status;
    bool sent;
  } const cases[] = {
      {"completed", 0, 0, 0, true},
      {"check condition with sense", 0, 0x08, 2, true},
      {"host adapter time-out", 3, 0, 0, false},  // DID_TIME_OUT
      {"no device at the address", 1, 0, 0, false},
      {"driver time-out", 0, 0x06, 0, false},
      {"driver error with a retry hint", 0, 0x24, 0, false},
  };
  for (const char* path : {"/dev/sg3", "/dev/bsg/0:0:0:0"}) {
    DeviceNode node;
    ASSERT_TRUE(node.OpenPath(path, false));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path) + ": " + c.what);
      // Captures the node and the case by reference, so it is valid for this iteration only and is
      // installed again for each case. The node is a local one because both paths are tried in one
      // test.
      m_port->onIoctl = [&](unsigned long, void* arg) {
        if (node.isBsg) {
          auto* io = static_cast<sg_io_v4*>(arg);
          io->transport_status = c.host;
          io->driver_status = c.driver;
          io->device_status = c.status;
        } else {
          auto* io = static_cast<sg_io_hdr_t*>(arg);
          io->host_status = c.host;
          io->driver_status = c.driver;
          io->status = c.status;
        }
        return 0;
      };
      std::uint32_t lowLevel = 0;
      std::uint32_t length = sizeof data;
      std::uint32_t senseLength = sizeof sense;
      std::uint8_t status = 0xFF;
      EXPECT_EQ(SendSCSIOnNodeByMode(lowLevel, node, kModeScsiGeneric, "", "", "", 0, cdb, sizeof cdb, data, length, 20,
                                     sense, senseLength, status),
                c.sent);
      // The code packs the driver status above the 16-bit host status. Driver 0x24 gives
      // kTransportFailure | 0x240000, and host 3 gives kTransportFailure | 3. A completed send
      // leaves 0.
      EXPECT_EQ(lowLevel, c.sent ? 0u : (kTransportFailure | (std::uint32_t{c.driver} << 16) | c.host));
    }
  }
}

TEST_F(PassThroughTest, ControllerRequestCdbLayout) {
  OpenNode("/dev/zr0");
  CaptureRecords();
  std::uint8_t data[4096];
  std::uint32_t lowLevel = 0;
  std::uint8_t scsi = 0;
  std::uint16_t command = 0;
  ASSERT_TRUE(SendBMICCDB(lowLevel, m_node, kModeControllerPassThrough, "", 0, 0x11, 0x0102, 0xA1B2C3D4, data,
                          sizeof data, 0, nullptr, 0, scsi, command, 8));
  // The 32-bit value 0xA1B2C3D4 sits high byte first in bytes 2 to 5. The 16-bit 0x0102 is split,
  // its low byte in byte 1 and its high byte in byte 9. Byte 6 holds the command 0x11, and bytes 7
  // and 8 hold the block count 8 passed as the last argument.
  const std::uint8_t expected[10] = {0x26, 0x02, 0xA1, 0xB2, 0xC3, 0xD4, 0x11, 0x00, 0x08, 0x01};
  EXPECT_EQ(std::memcmp(m_normal.head.cdb, expected, sizeof expected), 0);
  EXPECT_EQ(std::vector<std::uint8_t>(m_normal.head.lun, m_normal.head.lun + 8), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(m_normal.bufferSize, sizeof data);

  // Direction 2 changes the opcode from 0x26 to 0x27. With a block count of 0, bytes 7 and 8 hold
  // the length in bytes instead: 512 is 0x0200, giving 0x02 and 0x00.
  ASSERT_TRUE(SendBMICCDB(lowLevel, m_node, kModeControllerPassThrough, "", 2, 0x27, 0, 0, data, 512, 0, nullptr, 0,
                          scsi, command, 0));
  EXPECT_EQ(m_normal.head.cdb[0], 0x27);
  EXPECT_EQ(m_normal.head.cdb[7], 0x02);
  EXPECT_EQ(m_normal.head.cdb[8], 0x00);
}

// CDB bytes 7-8 hold 16 bits: a length they cannot express is refused with a
// low-level code instead of being sent cut short.
TEST_F(PassThroughTest, ControllerRequestLongerThanItsCdbFieldIsRefused) {
  OpenNode("/dev/zr0");
  std::uint8_t* fakeBuffer = reinterpret_cast<std::uint8_t*>(0x1000);
  std::uint32_t lowLevel = 0;
  std::uint8_t scsi = 0;
  std::uint16_t command = 0;
  EXPECT_FALSE(SendBMICCDB(lowLevel, m_node, kModeControllerPassThrough, "", 0, 0x11, 0, 0, fakeBuffer, 70000, 0,
                           nullptr, 0, scsi, command, 0));
  EXPECT_EQ(lowLevel, kRefusedTransfer);
  // The refusal comes before any ioctl, so the device never sees a shortened request.
  EXPECT_TRUE(m_port->ioctls.empty());

  // Counted in blocks, the same transfer fits and goes through the big record.
  CaptureRecords();
  // 70000 bytes fill 136 blocks of 512 and part of another, hence 137. The record still carries
  // the byte length, and that exceeds 16 bits, so the big record is chosen.
  EXPECT_TRUE(SendBMICCDB(lowLevel, m_node, kModeControllerPassThrough, "", 0, 0x11, 0, 0, fakeBuffer, 70000, 0,
                          nullptr, 0, scsi, command, 137));
  EXPECT_EQ(m_port->ioctls.back().request, ZRDRV_BIG_PASSTHRU);
  EXPECT_EQ(m_big.head.cdb[8], 137);
}

TEST_F(PassThroughTest, ControllerMessageSendsOneByteOfItsOwn) {
  OpenNode("/dev/zr0");
  CaptureRecords();
  const std::uint8_t lun[8] = {};
  const std::uint8_t cdb[6] = {0xC7, 0, 0, 0, 0, 0};
  PassThroughContext context;
  std::uint16_t command = 0xFFFF;
  // The caller passes no buffer, yet the record must point at one byte supplied by the function
  // itself. Type bit 0x01 marks a message; direction 1 adds 0x80 and direction 3 adds 0x40. The 5
  // s timeout is raised to the 30 s floor.
  ASSERT_TRUE(KVSIControlMsg(context, m_node, lun, 1, cdb, sizeof cdb, 5, command));
  EXPECT_EQ(m_normal.head.type, 0x01 | 0x20 | 0x80);
  EXPECT_EQ(m_normal.bufferSize, 1);
  EXPECT_NE(m_normal.buffer, 0u);
  EXPECT_EQ(m_normal.head.timeout, 30);
  EXPECT_EQ(command, 0);
  ASSERT_TRUE(KVSIControlMsg(context, m_node, lun, 3, cdb, sizeof cdb, 5, command));
  EXPECT_EQ(m_normal.head.type, 0x01 | 0x20 | 0x40);
}

TEST_F(PassThroughTest, LogicalDriveReadCdbsAndRefusedTransfers) {
  OpenNode("/dev/zr0");
  CaptureRecords();
  std::uint8_t* fakeBuffer = reinterpret_cast<std::uint8_t*>(0x1000);
  std::uint32_t lowLevel = 0;
  std::uint32_t length = 8 * 512;
  // The block address is passed as low half, then high half, but the 16-byte CDB stores the high
  // half first, so 0x55667788 fills bytes 2 to 5. The transfer length is in blocks: 4096 / 512 is
  // 8, in byte 13. The hex digits after "KVSI:" become the LUN bytes, which puts 0x40 in byte 3.
  ASSERT_TRUE(SendLogicalIO(lowLevel, m_node, kModeControllerPassThrough, "KVSI:0100004000000000", "", 0, 0x11223344,
                            0x55667788, fakeBuffer, length));
  const std::uint8_t read16[16] = {0x88, 0, 0x55, 0x66, 0x77, 0x88, 0x11, 0x22, 0x33, 0x44, 0, 0, 0, 8, 0, 0};
  EXPECT_EQ(std::memcmp(m_normal.head.cdb, read16, sizeof read16), 0);
  EXPECT_EQ(m_normal.head.lun[0], 1);
  EXPECT_EQ(m_normal.head.lun[3], 0x40);
  EXPECT_EQ(m_normal.head.timeout, 60);

  // A drive that answers CHECK CONDITION, or a controller that fails the
  // command by its command status, has not transferred the data: never a
  // success with the buffer as it was. Data underrun and overrun (command
  // status 2 and 3) count as success.
  struct Answer {
    std::uint8_t scsiStatus;
    std::uint16_t commandStatus;
    bool transferred;
  } const answers[] = {{2, 0, false}, {0, 4, false}, {0, 1, false}, {0, 2, true}, {0, 3, true}, {0, 0, true}};
  for (const Answer& answer : answers) {
    SCOPED_TRACE(testing::Message() << "SCSI status " << int{answer.scsiStatus} << ", command status "
                                    << answer.commandStatus);
    // Replaces the capturing handler, so m_normal is no longer updated from here on. The cast to
    // the normal record holds because 4096 bytes fit its 16-bit size field.
    m_port->onIoctl = [answer](unsigned long, void* arg) {
      static_cast<ZrdrvPassThruNative*>(arg)->head.scsiStatus = answer.scsiStatus;
      static_cast<ZrdrvPassThruNative*>(arg)->head.commandStatus = answer.commandStatus;
      return 0;
    };
    for (std::uint32_t direction : {0u, 2u}) {
      lowLevel = 0;
      EXPECT_EQ(answer.transferred, SendLogicalIO(lowLevel, m_node, kModeControllerPassThrough,
                                                  "KVSI:0100004000000000", "", direction, 0, 0, fakeBuffer, length));
      // The low-level code must be nonzero exactly when the transfer failed, so a caller can tell
      // why from it alone.
      EXPECT_EQ(answer.transferred, lowLevel == 0u) << lowLevel;
    }
  }

  // Mode 0 needs a "KVSI:" address; unknown modes send nothing. Both say why.
  const std::size_t sent = m_port->ioctls.size();
  EXPECT_FALSE(SendLogicalIO(lowLevel, m_node, kModeControllerPassThrough, "BMIC:1", "", 0, 0, 0, fakeBuffer, length));
  EXPECT_EQ(lowLevel, kRefusedAddress);
  EXPECT_FALSE(SendLogicalIO(lowLevel, m_node, kModeScsiGeneric, "KVSI:01", "", 0, 0, 0, fakeBuffer, length));
  EXPECT_EQ(lowLevel, kRefusedPath);
  EXPECT_EQ(m_port->ioctls.size(), sent);
}

TEST_F(PassThroughTest, ClosedNodeReportsItsOpenError) {
  // The node remembers the errno of its failed open. Both send functions then return it as their
  // low-level code without issuing an ioctl, so the null buffers and CDB passed below never reach
  // the port.
  m_port->openErrors["/dev/missing"] = ENOENT;
  EXPECT_FALSE(m_node.OpenPath("/dev/missing", false));
  EXPECT_FALSE(Kvsi(0, 0, nullptr, 0));
  EXPECT_EQ(m_lowLevel, static_cast<std::uint32_t>(ENOENT));
  std::uint32_t lowLevel = 0;
  std::uint32_t length = 0;
  std::uint32_t senseLength = 0;
  std::uint8_t status = 0;
  EXPECT_FALSE(SendSCSIOnNodeByMode(lowLevel, m_node, kModeScsiGeneric, "", "", "", 5, nullptr, 0, nullptr, length, 0,
                                    nullptr, senseLength, status));
  EXPECT_EQ(lowLevel, static_cast<std::uint32_t>(ENOENT));
  EXPECT_TRUE(m_port->ioctls.empty());
}

}  // namespace
}  // namespace Core::SysMod
