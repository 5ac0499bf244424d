/*
 * Checks the bytes that the aacraid pass-through puts into a raw SRB, and how it reads the answer,
 * with no hardware present. The fixture opens a node on a fake port; Capture installs an ioctl
 * handler that records the request and its data buffer, then writes a reply right behind the
 * request. Tests send plain SRBs to SCSI addresses and wrapped SSP or SMP requests to KVSI
 * addresses, then compare fixed offsets in the recorded copies. The last tests read adapter
 * identity from a simulated topology instead, and one checks address parsing alone.
 */
#include "sysmod/aac_pass_through.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_port.h"
#include "sim_topology_fixture.h"
#include "sysmod/pass_through.h"
#include "sysmod/requests.h"

namespace Core::SysMod {
namespace {

using qmvlk_test::FakePort;
using qmvlk_test::ScopedPort;
namespace Cmd = Interface::SysMod::Command;

// Copies the four bytes instead of casting the pointer, because b + at may not be aligned for a
// 32-bit read. The value comes out in host byte order.
std::uint32_t Get32(const std::uint8_t* b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b + at, 4);
  return v;
}

class AacPassThroughTest : public ::testing::Test {
 protected:
  // The port must exist before the node is opened, so m_port and m_scoped are declared ahead of
  // m_node. Destruction runs in reverse, and m_node goes while both are still alive.
  AacPassThroughTest() : m_port(std::make_shared<FakePort>()), m_scoped(m_port) {
    EXPECT_TRUE(m_node.OpenPath("/dev/aac0", false));
  }

  // Records each raw SRB request (the request part) and, when the request
  // carries a data buffer, a copy of it; reply lets the test answer.
  void Capture(std::function<void(std::uint8_t* request, std::uint8_t* reply)> reply = nullptr) {
    m_port->onIoctl = [this, reply](unsigned long request, void* arg) {
      if (request != kAacSendRawSrb) return -EINVAL;
      auto* b = static_cast<std::uint8_t*>(arg);
      // The request states its own size at offset 24, and the reply is written from that offset
      // on. With size 68 the reply's SRB status lands at byte 72 of the caller's block.
      const std::uint32_t size = Get32(b, 24);
      m_requests.emplace_back(b, b + size);
      // Cleared on every request, so a send without a data buffer leaves m_data empty instead of
      // showing the previous send's bytes.
      m_data.clear();
      const std::uint32_t success = 1;  // the SRB status of a completed command
      std::memcpy(b + size + 4, &success, 4);
      // Offset 52 counts the scatter-gather entries. The one entry handled here holds a 64-bit
      // address at 56 and a length at 64, which is why a request with data is 68 bytes long and
      // one without is 56.
      if (Get32(b, 52) == 1) {
        std::uint64_t address;
        std::memcpy(&address, b + 56, 8);
        const std::uint32_t length = Get32(b, 64);
        // The address is a plain pointer of this process, since the fake driver runs inside the
        // test, so the buffer can be read and even written directly.
        auto* data = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
        m_data.assign(data, data + length);
      }
      // Runs after both copies are taken: m_requests and m_data keep what was sent, even when
      // reply writes an answer into the same buffer. It also runs after the default success
      // status, so a test can overwrite that.
      if (reply) reply(b, b + size);
      return 0;
    };
  }

  bool RawSrb(std::uint32_t direction, std::uint32_t cdbSize, void* buffer, std::uint32_t length,
              std::uint8_t* sense = nullptr, std::uint32_t senseSize = 0) {
    // Has 17 bytes, one more than the request's 16-byte CDB field, so that the test asking for
    // cdbSize 17 still names memory that exists.
    const std::uint8_t cdb[17] = {0x12, 0, 0, 0, 36};
    std::uint32_t transferred = 0;
    // Reset before each send, so a sense length seen afterwards was set by this send and is not
    // left over from an earlier case.
    m_senseLength = 0;
    return SendAACRawSrb(m_node, 1, 2, 3, cdbSize, cdb, transferred, buffer, length, direction, m_senseLength, sense,
                         senseSize, m_scsiStatus, m_srbStatus);
  }

  std::shared_ptr<FakePort> m_port;
  ScopedPort m_scoped;
  DeviceNode m_node;
  std::vector<std::vector<std::uint8_t>> m_requests;
  std::vector<std::uint8_t> m_data;
  std::uint32_t m_senseLength = 0;
  std::uint8_t m_scsiStatus = 0, m_srbStatus = 0;
};

// The direction alone decides whether a buffer is described: kDirectionNone gives 56 bytes and no
// entry although data is passed here too. The in-out flags are the two single directions combined,
// 0x40 | 0x80 = 0xC0.
TEST_F(AacPassThroughTest, RawSrbSizesAndFlags) {
  Capture();
  std::uint8_t data[36];
  struct Case {
    std::uint32_t direction;
    std::uint32_t flags;
    std::uint32_t size;
  } cases[] = {{Cmd::kDirectionIn, 0x40, 68}, {Cmd::kDirectionOut, 0x80, 68}, {Cmd::kDirectionInOut, 0xC0, 68},
               {Cmd::kDirectionNone, 0x00, 56}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    ASSERT_TRUE(RawSrb(c.direction, 6, data, sizeof data));
    const auto& r = m_requests.back();
    ASSERT_EQ(r.size(), c.size);  // the reply follows at this offset
    EXPECT_EQ(Get32(r.data(), 0), 0u);
    EXPECT_EQ(Get32(r.data(), 4), 1u);
    EXPECT_EQ(Get32(r.data(), 8), 2u);
    EXPECT_EQ(Get32(r.data(), 12), 3u);
    EXPECT_EQ(Get32(r.data(), 20), c.flags);
    EXPECT_EQ(Get32(r.data(), 32), 6u);
    EXPECT_EQ(r[36], 0x12);
    EXPECT_EQ(Get32(r.data(), 52), c.size == 56 ? 0u : 1u);
  }
}

// Three refusals that must happen before the ioctl: a CDB over 16 bytes, a null buffer with a
// length, and a data direction with length 0. The empty m_requests shows that the driver was never
// called.
TEST_F(AacPassThroughTest, RawSrbRefusesWhatItCannotCarry) {
  Capture();
  std::uint8_t data[8];
  EXPECT_FALSE(RawSrb(Cmd::kDirectionIn, 17, data, sizeof data));
  EXPECT_FALSE(RawSrb(Cmd::kDirectionIn, 6, nullptr, 8));
  EXPECT_FALSE(RawSrb(Cmd::kDirectionOut, 6, data, 0));
  EXPECT_TRUE(m_requests.empty());
}

// The firmware status at reply offset 0 is judged first: when it is 1 the send fails and no sense
// is copied, although the reply reports 18 bytes. With 0, SCSI status 2 and SRB status 4 still
// count as a delivered command, and the caller reads the outcome from the two status values.
TEST_F(AacPassThroughTest, RawSrbReplyDecides) {
  std::uint8_t data[36];
  std::uint8_t sense[64];
  struct Case {
    const char* name;
    std::uint32_t firmwareStatus, senseSize;
    bool result;
    std::uint32_t senseCopied;
  } cases[] = {{"GOOD", 0, 0, true, 0},
               {"sense beyond the reply area is not read", 0, 200, true, 32},
               {"firmware did not run it", 1, 18, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Capture([&](std::uint8_t*, std::uint8_t* reply) {
      std::memcpy(reply + 0, &c.firmwareStatus, 4);
      const std::uint32_t scsi = 2, srb = 4;
      std::memcpy(reply + 4, &srb, 4);
      std::memcpy(reply + 8, &scsi, 4);
      // The size at offset 16 is the device's claim and may exceed the 32 bytes filled at offset
      // 20. For 200 the copy must stop at 32; the caller's 64-byte buffer would have allowed more,
      // so the limit comes from the reply area.
      std::memcpy(reply + 16, &c.senseSize, 4);
      std::memset(reply + 20, 0x5E, 32);
    });
    std::memset(sense, 0, sizeof sense);
    EXPECT_EQ(RawSrb(Cmd::kDirectionIn, 6, data, sizeof data, sense, sizeof sense), c.result);
    EXPECT_EQ(m_senseLength, c.senseCopied);
    if (c.result) {
      EXPECT_EQ(m_scsiStatus, 2);
      EXPECT_EQ(m_srbStatus, 4);
    }
    // The first byte past the 32 that may be copied still holds the zero from the memset, so
    // nothing ran over.
    EXPECT_EQ(sense[32], 0);
  }
}

// The SRB status says whether the command completed at the device; a
// selection time-out with SCSI status 0 is a failed send, not GOOD.
TEST_F(AacPassThroughTest, AnSrbThatDidNotCompleteIsAFailedSend) {
  std::uint8_t data[36];
  struct Case {
    std::uint32_t srb;
    // The 0x80 bit does not change the verdict: 0x81 is sent like 0x01, and 0x8A fails like 0x0A.
    // The status handed back keeps the bit, as the m_srbStatus check below expects.
    bool sent;
  } const cases[] = {{0x01, true}, {0x04, true}, {0x12, true}, {0x81, true}, {0x00, false},
                     {0x02, false}, {0x09, false}, {0x0A, false}, {0x0E, false}, {0x8A, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.srb);
    Capture([&](std::uint8_t*, std::uint8_t* reply) { std::memcpy(reply + 4, &c.srb, 4); });
    EXPECT_EQ(RawSrb(Cmd::kDirectionIn, 6, data, sizeof data), c.sent);
    EXPECT_EQ(m_srbStatus, c.srb);

    std::uint32_t lowLevel = 0;
    std::uint8_t status = 0xFF;
    const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
    // The same reply goes through the address-based send, which must agree with the raw one and
    // also turn a failure into a low-level code.
    EXPECT_EQ(SendSCSIOverAAC(lowLevel, m_node, "SCSI:1:2:3", "", Cmd::kDirectionIn, cdb, sizeof cdb, data,
                              sizeof data, nullptr, 0, status),
              c.sent);
    if (!c.sent) {
      // An SRB status is merged into kTransportFailure, so 0x8A stays readable in the code. Status
      // 0 has no bits to merge and gets the separate kUnreportedFailure.
      EXPECT_EQ(lowLevel, c.srb == 0 ? kUnreportedFailure : (kTransportFailure | c.srb));
    }
  }
}

// The wrapped request goes to the adapter's own device, SCSI:0:1:0, so channel 0 and target 1
// appear in the SRB, while the drive's address travels inside the buffer. The SRB is sent in both
// directions, because the same buffer brings the response back.
TEST_F(AacPassThroughTest, WrappedSspCarriesItsBufferInAControllerWrite) {
  Capture();
  std::vector<std::uint8_t> data(1024, 0x3C);
  const std::uint8_t cdb[10] = {0x2A, 0, 0, 0, 0, 8, 0, 0, 2, 0};
  std::uint32_t lowLevel = 0;
  std::uint8_t status = 0;
  ASSERT_TRUE(SendSCSIOverAAC(lowLevel, m_node, "KVSI:0000004000000000", "SCSI:0:1:0", Cmd::kDirectionInOut, cdb,
                              sizeof cdb, data.data(), 1024, nullptr, 0, status));
  const auto& r = m_requests.back();
  EXPECT_EQ(Get32(r.data(), 4), 0u);   // channel
  EXPECT_EQ(Get32(r.data(), 8), 1u);   // target
  EXPECT_EQ(Get32(r.data(), 20), 0xC0u);
  // Bytes 7 and 8 carry the size of the whole wrapped buffer, high byte first: 0x0574 = 1396.
  const std::uint8_t expectedCdb[16] = {0x27, 0, 0, 0, 0, 0x18, 0x68, 0x05, 0x74, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(r.data() + 36, expectedCdb, 16), 0);
  // 1396 is the 372 bytes of a wrapped request without data plus the 1024 data bytes. The length
  // at offset 24 leaves out the 28-byte header: 1396 - 28 = 1368.
  ASSERT_EQ(m_data.size(), 1396u);
  EXPECT_EQ(Get32(m_data.data(), 0), 28u);
  EXPECT_EQ(Get32(m_data.data(), 16), 0x18u);
  EXPECT_EQ(Get32(m_data.data(), 24), 1368u);
  EXPECT_EQ(m_data[43], 0x40);  // LUN address byte 3
  EXPECT_EQ(m_data[48], 10);
  EXPECT_EQ(m_data[52], 0x2A);
  EXPECT_EQ(Get32(m_data.data(), 68), 3u);  // read and write
  EXPECT_EQ(Get32(m_data.data(), 96), 1024u);
  EXPECT_EQ(m_data[368], 0x3C);

  // A CDB longer than the 16-byte field goes as its first 16 bytes, told
  // as 16: told as 20, the flags after the field would end the command.
  std::uint8_t longCdb[20];
  for (std::uint8_t i = 0; i < sizeof longCdb; ++i) longCdb[i] = static_cast<std::uint8_t>(0xA0 + i);
  ASSERT_TRUE(SendSCSIOverAAC(lowLevel, m_node, "KVSI:0000004000000000", "SCSI:0:1:0", Cmd::kDirectionInOut, longCdb,
                              sizeof longCdb, data.data(), 1024, nullptr, 0, status));
  EXPECT_EQ(m_data[48], 16);
  EXPECT_EQ(std::memcmp(m_data.data() + 52, longCdb, 16), 0);
  // The CDB field covers offsets 52 to 67, so the flags at 68 are the first thing a 20-byte copy
  // would overwrite.
  EXPECT_EQ(Get32(m_data.data(), 68), 3u);

  // A buffer the 16-bit size field cannot express is refused, not cut.
  m_requests.clear();
  // The data alone, 65236 bytes, would fit in 16 bits; with the 372 bytes around it the total is
  // 65608, over the limit of 65535. The check therefore has to be made on the sum.
  std::vector<std::uint8_t> large(65536 - 300, 0);
  EXPECT_FALSE(SendSCSIOverAAC(lowLevel, m_node, "KVSI:0000004000000000", "SCSI:0:1:0", Cmd::kDirectionOut, cdb,
                               sizeof cdb, large.data(), static_cast<std::uint32_t>(large.size()), nullptr, 0, status));
  EXPECT_TRUE(m_requests.empty());
  EXPECT_NE(lowLevel, 0u);
}

// Every failed or refused send leaves a low-level code: with 0 the SCSI
// command would read the failure as delivered with status 0, a success.
TEST_F(AacPassThroughTest, AFailedSendLeavesALowLevelCode) {
  std::uint8_t data[36];
  const std::uint8_t cdb[6] = {0x12, 0, 0, 0, 36, 0};
  struct Case {
    const char* name;
    const char* address;
    int ioctlError;                // the driver's answer: -errno, or 0
    std::uint32_t firmwareStatus;  // reply status of a raw SRB that went through
    bool sent;                     // a raw SRB reached the driver
  } const cases[] = {
      {"the ioctl fails", "SCSI:1:2:3", -EIO, 0, true},
      {"the driver lacks the ioctl", "SCSI:1:2:3", -ENOTTY, 0, true},
      {"the firmware did not run it", "SCSI:1:2:3", 0, 1, true},
      {"an address without its colon", "SCSI-1", 0, 0, false},
      {"neither SCSI nor KVSI", "CSMI:1:500605B0", 0, 0, false},
      {"a wrapped send without the adapter's colon", "KVSI:0000004000000000", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the final count belongs to this send alone. A count of 1 after a
    // failed ioctl also shows that the request was not tried again.
    m_requests.clear();
    // Capture has already set the SRB status to 1 when this runs, so the firmware case fails on
    // the firmware status alone.
    Capture([&](std::uint8_t*, std::uint8_t* reply) { std::memcpy(reply, &c.firmwareStatus, 4); });
    if (c.ioctlError != 0) {
      // Replaces the handler from Capture, because that one answers 0 once it knows the request.
      // It keeps only the first 56 bytes, as only the number of requests matters here.
      m_port->onIoctl = [this, &c](unsigned long, void* arg) {
        m_requests.emplace_back(static_cast<std::uint8_t*>(arg), static_cast<std::uint8_t*>(arg) + 56);
        return c.ioctlError;
      };
    }
    std::uint32_t lowLevel = 0;
    std::uint8_t status = 0;
    // The adapter address "SCSI-1" lacks its colon on purpose. It matters only in the KVSI case,
    // the one that has to address the adapter itself.
    EXPECT_FALSE(SendSCSIOverAAC(lowLevel, m_node, c.address, "SCSI-1", Cmd::kDirectionIn, cdb, sizeof cdb, data,
                                 sizeof data, nullptr, 0, status));
    EXPECT_NE(lowLevel, 0u);
    EXPECT_EQ(m_requests.size(), c.sent ? 1u : 0u);
  }
}

// A bare "KVSI" decodes the empty text after it: LUN address zero.
TEST_F(AacPassThroughTest, ABareKvsiAddressCarriesLunAddressZero) {
  Capture();
  const std::uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
  std::uint32_t lowLevel = 0;
  std::uint8_t status = 0xFF;
  ASSERT_TRUE(SendSCSIOverAAC(lowLevel, m_node, "KVSI", "SCSI:0:1:0", Cmd::kDirectionNone, cdb, sizeof cdb, nullptr,
                              0, nullptr, 0, status));
  // Even a command without data needs the 372-byte wrapped buffer, so the SRB carries one although
  // the direction is kDirectionNone.
  ASSERT_EQ(m_data.size(), 372u);
  for (std::size_t i = 40; i < 48; ++i) EXPECT_EQ(m_data[i], 0) << i;
  EXPECT_EQ(m_data[48], 6);
}

// The sense copy stops at the 256-byte response area, also when the
// response length is 0 and the caller's sense buffer is larger.
TEST_F(AacPassThroughTest, WrappedSenseStaysInsideTheResponseArea) {
  Capture([](std::uint8_t* request, std::uint8_t*) {
    std::uint64_t address;
    std::memcpy(&address, request + 56, 8);
    auto* wrapped = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
    wrapped[104] = 2;  // sense data present
    wrapped[106] = 0;  // response length 0
    wrapped[107] = 0;
    // The response area runs from offset 108 to 363, inside the 372-byte buffer, and is filled to
    // its end so that a copy of the full area can be recognised.
    std::memset(wrapped + 108, 0x5E, 256);
  });
  const std::uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
  // Filled with 0xEE, which differs from the 0x5E of the response, so the two checks at the end
  // find the exact border: index 255 was copied and index 256 was left alone.
  std::vector<std::uint8_t> sense(1024, 0xEE);
  std::uint32_t lowLevel = 0;
  std::uint8_t status = 0xFF;
  ASSERT_TRUE(SendSCSIOverAAC(lowLevel, m_node, "KVSI:0000004000000000", "SCSI:0:1:0", Cmd::kDirectionNone, cdb,
                              sizeof cdb, nullptr, 0, sense.data(), static_cast<std::uint32_t>(sense.size()), status));
  EXPECT_EQ(sense[255], 0x5E);
  EXPECT_EQ(sense[256], 0xEE);
}

// The controller takes the wrapped request (raw SRB SCSI status 0); the
// drive behind it answers with the status inside the wrapped buffer.
TEST_F(AacPassThroughTest, TheWrappedStatusIsTheDrivesAnswer) {
  for (const std::uint8_t inside : {0x00, 0x02, 0x28}) {
    SCOPED_TRACE(static_cast<int>(inside));
    Capture([inside](std::uint8_t* request, std::uint8_t*) {
      std::uint64_t address;
      std::memcpy(&address, request + 56, 8);
      reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address))[105] = inside;
    });
    const std::uint8_t cdb[6] = {0x00, 0, 0, 0, 0, 0};
    std::uint32_t lowLevel = 0;
    // Starts at 0xFF, a value none of the cases uses, so the case with status 0 passes only if the
    // send really writes it.
    std::uint8_t status = 0xFF;
    ASSERT_TRUE(SendSCSIOverAAC(lowLevel, m_node, "KVSI:0000004000000000", "SCSI:0:1:0", Cmd::kDirectionNone, cdb,
                                sizeof cdb, nullptr, 0, nullptr, 0, status));
    EXPECT_EQ(status, inside);
  }
}

// The request area holds 1016 bytes from offset 48, so of 2000 bytes the last one copied is at 48
// + 1015 and the next byte stays zero. The buffer keeps its fixed size of 2092, and its length
// field again leaves out the 28-byte header: 2064.
TEST_F(AacPassThroughTest, WrappedSmpCopiesAtMostItsRequestArea) {
  Capture([](std::uint8_t*, std::uint8_t*) {});
  std::vector<std::uint8_t> request(2000, 0x77);
  std::uint8_t response[1016];
  std::uint8_t frame = 0x40, function = 0x10, result = 0xFF, responseLength = 0xFF;
  const std::uint8_t sas[8] = {0x50, 0, 0, 0, 0, 0, 0, 1};
  std::uint32_t lowLevel = 0;
  ASSERT_TRUE(SendSMPOverAAC(lowLevel, m_node, 1, "KVSI:0000000000000000", "SCSI:0:1:0", kKindExpander, 2, 3, sas,
                             frame, function, 0, 0, request.data(), 2000, result, responseLength, response,
                             sizeof response));
  ASSERT_EQ(m_data.size(), 2092u);
  EXPECT_EQ(Get32(m_data.data(), 24), 2064u);
  EXPECT_EQ(m_data[28], 2);
  EXPECT_EQ(m_data[32], 0x50);
  // The length field keeps the caller's 2000 although fewer bytes were copied; only the copy is
  // limited.
  EXPECT_EQ(Get32(m_data.data(), 40), 2000u);
  EXPECT_EQ(m_data[44], 0x40);
  EXPECT_EQ(m_data[45], 0x10);
  EXPECT_EQ(m_data[48 + 1015], 0x77);
  EXPECT_EQ(m_data[48 + 1016], 0x00);
  EXPECT_EQ(m_requests.back()[36 + 8], 0x2C);  // 2092 = 0x082C
  // With an empty device address, adapter index 0 and no request bytes the send must report
  // failure.
  EXPECT_FALSE(SendSMPOverAAC(lowLevel, m_node, 0, "", "SCSI:0:1:0", kKindExpander, 0, 0, sas, frame, function, 0, 0,
                              nullptr, 0, result, responseLength, response, sizeof response));
}

TEST(ParseSCSIAddressTest, SplitsChannelTargetLun) {
  struct Case {
    const char* text;
    bool result;
    std::uint32_t channel, target, lun;
  } cases[] = {{"SCSI:1:2:3", true, 1, 2, 3},
               {"SCSI:4:5", true, 4, 99, 99},
               {"SCSI:7", false, 99, 99, 99},
               {"SCS", false, 99, 99, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Preset to 99 to tell untouched outputs from parsed ones. "SCSI:4:5" succeeds and leaves lun
    // at 99, so a caller has to give lun a value beforehand; "SCSI:7" fails without storing even
    // the channel it could read.
    std::uint32_t channel = 99, target = 99, lun = 99;
    EXPECT_EQ(ParseSCSIAddress(c.text, channel, target, lun), c.result);
    EXPECT_EQ(channel, c.channel);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(lun, c.lun);
  }
}

class AacIdentityTest : public qmvlk_test::SimTopologyTest {};

TEST_F(AacIdentityTest, AdapterNamesItsVirtualDeviceAndRevision) {
  LoadBundled("hba-and-aacraid.json");
  AddressFields fields;
  fields[kFieldNodePath] = "/dev/aac0";
  EXPECT_TRUE(ReadAACAdapterIdentity(fields));
  EXPECT_EQ(fields[kFieldProtocolAddress], "SCSI:0:1:0");
  EXPECT_EQ(fields[kFieldSecondAddress], "SCSI:0:1:0");
  // The line end is part of the expected value: the version is stored untrimmed, so code that
  // prints or compares it has to allow for that.
  EXPECT_EQ(fields[kFieldDriverVersion2], "7.2.0.50983\n");
}

// An adapter whose virtual device is 0:0:0 fails, yet its address is still stored; without
// supplemental information the field stays empty. Callers must go by the result, not by whether an
// address is present.
TEST_F(AacIdentityTest, AdapterWithoutItsOwnDeviceFails) {
  LoadBundled("hba-and-aacraid.json");
  struct Case {
    const char* name;
    const char* change;
    bool result;
    const char* address;
  } cases[] = {{"virtual device 0:0:0", "zero", false, "SCSI:0:0:0"},
               {"no supplemental information", "nosupplemental", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    ASSERT_TRUE(m_port->ChangeTopology(
        [&](Sim::Topology& t) {
          auto& adapter = t.extra["aacraidAdapters"][0];
          // Both settings are put back to working values before the case changes one of them,
          // because the topology is shared by the loop and the first case's change would otherwise
          // still be in force in the second.
          adapter["virtualDevice"] = {0, 1, 0};
          adapter["supplemental"] = true;
          if (std::string(c.change) == "zero") adapter["virtualDevice"] = {0, 0, 0};
          if (std::string(c.change) == "nosupplemental") adapter["supplemental"] = false;
        },
        error))
        << error;
    AddressFields fields;
    fields[kFieldNodePath] = "/dev/aac0";
    EXPECT_EQ(ReadAACAdapterIdentity(fields), c.result);
    EXPECT_EQ(fields[kFieldProtocolAddress], c.address);
  }
  AddressFields missing;
  // A node that cannot be matched to an adapter must also give false.
  missing[kFieldNodePath] = "/dev/aac7";
  EXPECT_FALSE(ReadAACAdapterIdentity(missing));
}

}  // namespace
}  // namespace Core::SysMod
