// SCSI generic requests to a simulated controller: sg_io_hdr on its node,
// sg_io_v4 on a bsg node. The records are the system's own definitions, so
// the simulator's hand-written offsets are checked against them.
#include <linux/bsg.h>
#include <scsi/sg.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include "sim/tests/sim_fixture.h"
#include "sim/wire_formats.h"

namespace Sim {
namespace {

namespace H = Wire::SgIoHdr;
namespace V = Wire::SgIoV4;

static_assert(sizeof(sg_io_hdr_t) == H::kSize);
static_assert(offsetof(sg_io_hdr_t, dxfer_direction) == H::kDirection);
static_assert(offsetof(sg_io_hdr_t, cmd_len) == H::kCmdLength);
static_assert(offsetof(sg_io_hdr_t, mx_sb_len) == H::kMaxSenseLength);
static_assert(offsetof(sg_io_hdr_t, iovec_count) == H::kIovecCount);
static_assert(offsetof(sg_io_hdr_t, dxfer_len) == H::kTransferLength);
static_assert(offsetof(sg_io_hdr_t, dxferp) == H::kTransferAddress);
static_assert(offsetof(sg_io_hdr_t, cmdp) == H::kCmdAddress);
static_assert(offsetof(sg_io_hdr_t, sbp) == H::kSenseAddress);
static_assert(offsetof(sg_io_hdr_t, timeout) == H::kTimeout);
static_assert(offsetof(sg_io_hdr_t, status) == H::kStatus);
static_assert(offsetof(sg_io_hdr_t, masked_status) == H::kMaskedStatus);
static_assert(offsetof(sg_io_hdr_t, sb_len_wr) == H::kSenseWritten);
static_assert(offsetof(sg_io_hdr_t, host_status) == H::kHostStatus);
static_assert(offsetof(sg_io_hdr_t, driver_status) == H::kDriverStatus);
static_assert(offsetof(sg_io_hdr_t, resid) == H::kResidual);
static_assert(offsetof(sg_io_hdr_t, info) == H::kInfo);
static_assert(sizeof(sg_io_v4) == V::kSize);
static_assert(offsetof(sg_io_v4, request_len) == V::kRequestLength);
static_assert(offsetof(sg_io_v4, request) == V::kRequest);
static_assert(offsetof(sg_io_v4, max_response_len) == V::kMaxResponseLength);
static_assert(offsetof(sg_io_v4, response) == V::kResponse);
static_assert(offsetof(sg_io_v4, dout_xfer_len) == V::kDoutLength);
static_assert(offsetof(sg_io_v4, din_xfer_len) == V::kDinLength);
static_assert(offsetof(sg_io_v4, dout_xferp) == V::kDoutAddress);
static_assert(offsetof(sg_io_v4, din_xferp) == V::kDinAddress);
static_assert(offsetof(sg_io_v4, timeout) == V::kTimeout);
static_assert(offsetof(sg_io_v4, driver_status) == V::kDriverStatus);
static_assert(offsetof(sg_io_v4, transport_status) == V::kTransportStatus);
static_assert(offsetof(sg_io_v4, device_status) == V::kDeviceStatus);
static_assert(offsetof(sg_io_v4, response_len) == V::kResponseLength);
static_assert(offsetof(sg_io_v4, din_resid) == V::kDinResidual);

using Testing::BaseTopology;
using Testing::SimFixture;

constexpr char kBsgNode[] = "/dev/bsg/4:0:0:0";

struct Answer {
  int rc = 0;
  sg_io_hdr_t io{};
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sense;
};

class SgIoTest : public SimFixture {
 protected:
  Answer SendHdr(int fd, std::vector<std::uint8_t> cdb, std::size_t length, std::uint8_t maxSense = 32) {
    Answer a;
    a.data.assign(length, 0);
    a.sense.assign(64, 0);
    a.io.interface_id = 'S';
    a.io.dxfer_direction = length > 0 ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    a.io.cmd_len = static_cast<unsigned char>(cdb.size());
    a.io.cmdp = cdb.data();
    a.io.dxfer_len = static_cast<unsigned>(length);
    a.io.dxferp = a.data.data();
    a.io.sbp = a.sense.data();
    a.io.mx_sb_len = maxSense;
    a.io.timeout = 1001;
    a.rc = m_port->Ioctl(fd, SG_IO, &a.io);
    return a;
  }
};

std::string Text(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(&data[offset]), length);
}

TEST_F(SgIoTest, InquiryAnswersStandardDataAndTheSerialNumberPage) {
  Load(BaseTopology());
  const int fd = OpenNode();

  Answer standard = SendHdr(fd, {0x12, 0, 0, 0, 96, 0}, 96);
  ASSERT_EQ(standard.rc, 0);
  EXPECT_EQ(standard.io.status, 0);
  EXPECT_EQ(standard.data[0], 0x0C);  // storage array controller
  EXPECT_EQ(Text(standard.data, 8, 8), "CORVEX  ");
  EXPECT_EQ(Text(standard.data, 16, 16), "C400i           ");
  EXPECT_EQ(Text(standard.data, 32, 4), "2.10");
  EXPECT_EQ(standard.io.resid, 96 - 36);

  // As adapter discovery asks: EVPD, page 0x80, allocation length 96.
  Answer serial = SendHdr(fd, {0x12, 0x01, 0x80, 0x00, 0x60, 0x00}, 96);
  ASSERT_EQ(serial.rc, 0);
  EXPECT_EQ(serial.io.status, 0);
  EXPECT_EQ(serial.data[1], 0x80);
  ASSERT_EQ(serial.data[3], 11);
  EXPECT_EQ(Text(serial.data, 4, 11), "CVXTEST0001");

  // The allocation length bounds the answer.
  Answer cut = SendHdr(fd, {0x12, 0, 0, 0, 8, 0}, 96);
  EXPECT_EQ(cut.io.resid, 96 - 8);
  EXPECT_EQ(cut.data[8], 0);
  EXPECT_EQ(m_port->GetCounters().ScsiCommands(0x12), 3u);
}

TEST_F(SgIoTest, RefusedCommandsComeBackAsCheckConditionWithSense) {
  Load(BaseTopology());
  const int fd = OpenNode();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> cdb;
    std::uint8_t asc;
  };
  const Case cases[] = {
      {"vital product data page that is not there", {0x12, 0x01, 0x83, 0, 96, 0}, 0x24},
      {"SCSI command the controller does not know", {0x28, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 0x20},
      // sg_io_hdr has no command status: "invalid command" shows as sense.
      {"unknown controller command", {0x26, 0, 0, 0, 0, 0, 0x99, 0x02, 0x00, 0}, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Answer a = SendHdr(fd, c.cdb, 512, 8);
    ASSERT_EQ(a.rc, 0) << "a SCSI error is not an ioctl failure";
    EXPECT_EQ(a.io.status, 2);
    EXPECT_EQ(a.io.masked_status, 1);
    EXPECT_EQ(a.io.driver_status, 0x08);
    EXPECT_EQ(a.io.sb_len_wr, 8) << "no more sense than the caller allows";
    EXPECT_EQ(a.sense[2], 0x05);
    EXPECT_EQ(a.sense[8], 0) << "byte 8 is beyond the allowed length";
  }
  // With room for it, the whole fixed-format sense arrives.
  Answer full = SendHdr(fd, {0x12, 0x01, 0x83, 0, 96, 0}, 96, 64);
  EXPECT_EQ(full.io.sb_len_wr, 18);
  EXPECT_EQ(full.sense[12], 0x24);
}

TEST_F(SgIoTest, BsgNodeCarriesTheCommandStatusInTheTransportStatus) {
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["bsgNode"] = kBsgNode;
  Load(topology);
  const int fd = OpenNode(kBsgNode);

  for (const std::uint8_t opcode : {std::uint8_t{0x11}, std::uint8_t{0x99}}) {
    std::vector<std::uint8_t> data(512, 0);
    std::vector<std::uint8_t> sense(32, 0);
    std::uint8_t cdb[10] = {0x26, 0, 0, 0, 0, 0, opcode, 0x02, 0x00, 0};
    sg_io_v4 io{};
    io.guard = 'Q';
    io.request = reinterpret_cast<std::uintptr_t>(cdb);
    io.request_len = sizeof cdb;
    io.response = reinterpret_cast<std::uintptr_t>(sense.data());
    io.max_response_len = 32;
    io.din_xferp = reinterpret_cast<std::uintptr_t>(data.data());
    io.din_xfer_len = 512;
    io.timeout = 30000;
    ASSERT_EQ(m_port->Ioctl(fd, SG_IO, &io), 0);
    EXPECT_EQ(io.device_status, 0u);
    if (opcode == 0x11) {
      EXPECT_EQ(io.transport_status, 0u);
      EXPECT_EQ(data[26], 0x5C);  // board id, low byte
      EXPECT_EQ(io.din_resid, 0);
    } else {
      EXPECT_EQ(io.transport_status, 4u);
    }
  }
}

TEST_F(SgIoTest, EachNodeTakesOnlyItsOwnRecord) {
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["bsgNode"] = kBsgNode;
  Load(topology);
  const int sgFd = OpenNode();
  const int bsgFd = OpenNode(kBsgNode);
  std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};

  sg_io_v4 v4{};
  v4.guard = 'Q';
  v4.request = reinterpret_cast<std::uintptr_t>(cdb);
  v4.request_len = sizeof cdb;
  EXPECT_EQ(m_port->Ioctl(sgFd, SG_IO, &v4), -EINVAL);

  sg_io_hdr_t hdr{};
  hdr.interface_id = 'S';
  hdr.dxfer_direction = SG_DXFER_NONE;
  hdr.cmdp = cdb;
  hdr.cmd_len = sizeof cdb;
  EXPECT_EQ(m_port->Ioctl(bsgFd, SG_IO, &hdr), -EINVAL);
  EXPECT_EQ(m_port->Ioctl(sgFd, SG_IO, &hdr), 0);
}

}  // namespace
}  // namespace Sim
