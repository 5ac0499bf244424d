/*
 * Drives the request functions with address strings and checks both the bytes that reach the
 * driver and the status fields handed back. The fixture installs a fake port whose ioctl handler
 * keeps a copy of the pass-through record, then answers it from the scripted m_answer members. A
 * test therefore sets those members first, sends, and then reads m_record, the request and the
 * port's open and ioctl lists. Several tests swap in a handler of their own to see requests that
 * are not ZRDRV_PASSTHRU. The refusal tests rely on an empty ioctl list to show that nothing was
 * sent.
 */
#include "sysmod/entry_points.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <vector>

#include "fake_port.h"
#include "sysmod/command_trace.h"
#include "sysmod/driver_records.h"
#include "sysmod/pass_through.h"

namespace Core::SysMod {
namespace {

namespace Cmd = Interface::SysMod::Command;
using qmvlk_test::FakePort;
using qmvlk_test::ScopedLog;
using qmvlk_test::ScopedPort;

// The parameters are ordered by how often tests vary them, not by field order: the kind comes
// before the key, and the ATA transport comes last. Fields left out of the call are joined as
// empty strings, except the key, which defaults to zr0.
std::string Address(const std::string& node, const std::string& mode, const std::string& protocol,
                    const std::string& kind = "", const std::string& key = "zr0", const std::string& ataKind = "") {
  AddressFields fields;
  fields[kFieldAdapterKey] = key;
  fields[kFieldNodePath] = node;
  fields[kFieldTransportMode] = mode;
  fields[kFieldProtocolAddress] = protocol;
  fields[kFieldAtaTransport] = ataKind;
  fields[kFieldDeviceKind] = kind;
  return JoinDeviceAddress(fields);
}

class EntryPointsTest : public ::testing::Test {
 protected:
  // m_port is declared ahead of m_scoped, so the port exists by the time it is installed, and it
  // is uninstalled before the fixture lets go of it.
  EntryPointsTest() : m_port(std::make_shared<FakePort>()), m_scoped(m_port) {
    m_port->onIoctl = [this](unsigned long request, void* arg) {
      if (request == ZRDRV_PASSTHRU) {
        auto* record = static_cast<ZrdrvPassThruNative*>(arg);
        // The copy is taken before the answer is written, so m_record shows the request as sent.
        // It is shallow: the buffer field keeps the address, not the bytes behind it.
        m_record = *record;
        record->head.scsiStatus = m_answerScsiStatus;
        record->head.commandStatus = m_answerCommandStatus;
        // The length is that of the record's field, so m_answerSense must be at least that long.
        std::memcpy(record->head.sense, m_answerSense, sizeof record->head.sense);
      }
      // Returned for other ioctl numbers too, which are otherwise left untouched. A negative value
      // stands for a negated errno.
      return m_answerResult;
    };
  }

  // The request borrows the fixture's arrays, so requests built in one test share the same data
  // and sense memory, and none may outlive the fixture.
  Cmd::SCSIRequest ScsiRequest(std::uint32_t direction) {
    Cmd::SCSIRequest request{};
    request.direction = direction;
    request.cdb = m_cdb;
    request.cdbLength = 6;
    request.buffer = m_data;
    request.length = sizeof m_data;
    request.sense = m_sense;
    request.senseLength = sizeof m_sense;
    return request;
  }

  std::shared_ptr<FakePort> m_port;
  ScopedPort m_scoped;
  // Stays zeroed until a ZRDRV_PASSTHRU arrives, and is not filled in tests that replace onIoctl.
  ZrdrvPassThruNative m_record{};
  std::uint8_t m_answerScsiStatus = 0;
  std::uint16_t m_answerCommandStatus = 0;
  std::uint8_t m_answerSense[32] = {};
  int m_answerResult = 0;
  // A SCSI INQUIRY whose allocation length in byte 4, 36, matches the size of m_data.
  std::uint8_t m_cdb[6] = {0x12, 0, 0, 0, 36, 0};
  std::uint8_t m_data[36] = {};
  std::uint8_t m_sense[32] = {};
};

TEST_F(EntryPointsTest, EveryRequestOpensTheAddressedNodeReadWriteAndClosesIt) {
  Cmd::BMICRequest request{};
  request.opcode = 0x11;
  request.buffer = m_data;
  request.length = sizeof m_data;
  EXPECT_TRUE(SendBMICRequest(Address("/dev/zr0", "0", ""), &request));
  ASSERT_EQ(m_port->opens.size(), 1u);
  EXPECT_EQ(m_port->opens[0].path, "/dev/zr0");
  // Masking with O_ACCMODE compares the access mode alone, so extra open flags do not matter here.
  EXPECT_EQ(m_port->opens[0].flags & O_ACCMODE, O_RDWR);
  EXPECT_EQ(m_port->openDescriptors, 0);
  // The BMIC opcode travels in byte 6 of the CDB that is built around it.
  EXPECT_EQ(m_record.head.cdb[6], 0x11);
}

TEST_F(EntryPointsTest, MissingNodeGivesItsErrnoAndOneOpenLine) {
  ScopedLog log(0x1000);  // a bit of the open-error category only
  m_port->openErrors["/dev/none"] = ENOENT;
  Cmd::BMICRequest bmic{};
  EXPECT_FALSE(SendBMICRequest(Address("/dev/none", "0", ""), &bmic));
  EXPECT_EQ(bmic.lowLevelStatus, static_cast<std::uint32_t>(ENOENT));
  ASSERT_EQ(log.lines().size(), 1u);
  // ENOENT is 2 on Linux, and the code is printed as eight hex digits.
  EXPECT_EQ(log.lines()[0], "Error opening node (/dev/none). Code: 0x00000002");

  Cmd::SCSIRequest scsi = ScsiRequest(0);
  EXPECT_FALSE(SendSCSIRequest(Address("/dev/none", "0", "KVSI:0000000000000000"), &scsi));
  EXPECT_EQ(scsi.lowLevelStatus, static_cast<std::uint32_t>(ENOENT));
  // After a failed open neither request may go on to an ioctl.
  EXPECT_TRUE(m_port->ioctls.empty());
}

// A KVSI value is taken as eight hex bytes in the order written. A BMIC number is stored low byte
// first with 0x40 in byte 3: 258 is 0x0102, giving 2, 1, 0, 0x40.
TEST_F(EntryPointsTest, ScsiRequestLunAddressFromKvsiAndBmicForms) {
  const struct {
    const char* protocol;
    std::uint8_t lun[8];
  } cases[] = {
      {"KVSI:0102030405060708", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"BMIC:3", {3, 0, 0, 0x40, 0, 0, 0, 0}},
      {"BMIC:258", {2, 1, 0, 0x40, 0, 0, 0, 0}},
      {"KVSI:0000000000000000", {0, 0, 0, 0, 0, 0, 0, 0}},  // the controller itself
  };
  for (const auto& c : cases) {
    Cmd::SCSIRequest request = ScsiRequest(0);
    ASSERT_TRUE(SendSCSIRequest(Address("/dev/zr0", "0", c.protocol), &request)) << c.protocol;
    EXPECT_EQ(std::memcmp(m_record.head.lun, c.lun, 8), 0) << c.protocol;
    EXPECT_EQ(m_record.head.cdbLength, 6);
  }
}

// The controller's self-address must be written with its sixteen zeros: the
// bare "KVSI:" form is refused before anything is sent.
TEST_F(EntryPointsTest, EmptyKvsiOrCsmiValueIsRefusedWithCommandStatus7F00) {
  ScopedLog log(kTraceScsi);
  for (const char* protocol : {"KVSI:", "BMIC:", "CSMI::5000C500A1B2C3D4"}) {
    Cmd::SCSIRequest request = ScsiRequest(0);
    EXPECT_FALSE(SendSCSIRequest(Address("/dev/zr0", "6", protocol), &request)) << protocol;
    // The refusal is carried by the command status alone, and the low-level status stays 0, unlike
    // the refusals that use kRefusedAddress or kRefusedPath.
    EXPECT_EQ(request.commandStatus, 0x7F00) << protocol;
    EXPECT_EQ(request.lowLevelStatus, 0u) << protocol;
  }
  EXPECT_TRUE(m_port->ioctls.empty());
  // Each of the three requests logs at least a line. The messages are then searched for by text,
  // so their position and any lines around them are left open.
  ASSERT_GE(log.lines().size(), 3u);
  EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "Invalid or empty KVSI address. Command failed."),
            log.lines().end());
  EXPECT_NE(std::find(log.lines().begin(), log.lines().end(), "Invalid or empty CSMI address. Command failed."),
            log.lines().end());
}

TEST_F(EntryPointsTest, ControllerMessageDirectionsReadScsiStatusZero) {
  m_answerScsiStatus = 2;
  m_answerCommandStatus = 0;
  Cmd::SCSIRequest request = ScsiRequest(1);
  // A value that no answer here produces, so reading 0 afterwards proves the field was written and
  // not just left alone. The device's own answer of 2 must not show through.
  request.scsiStatus = 0x55;
  ASSERT_TRUE(SendSCSIRequest(Address("/dev/zr0", "0", "KVSI:0000004000000000"), &request));
  EXPECT_EQ(request.scsiStatus, 0);
  EXPECT_EQ(m_record.head.type & 0x07, 1);  // a message
  EXPECT_EQ(m_record.bufferSize, 1);
  // The message goes out with a one-byte buffer of its own, not with the caller's 36 bytes.
  EXPECT_NE(m_record.buffer, reinterpret_cast<std::uintptr_t>(m_data));
}

// A failed send must carry a reason, or the command above would read it as
// success.
TEST_F(EntryPointsTest, FailuresWithoutAnyStatusCarryALowLevelCode) {
  const struct {
    const char* mode;
    const char* protocol;
    std::uint32_t code;
  } cases[] = {
      {"0", "SCSI:0:1:0", kRefusedAddress},            // a form no path serves
      {"0", "CSMI:3", kRefusedAddress},                // no SAS address
      {"0", "CSMI:3:5000C500A1B2C3D4", kRefusedPath},  // CSMI not served here
      {"1", "SCSI:zz", kRefusedAddress},               // aacraid path with a garbled address
  };
  for (const auto& c : cases) {
    Cmd::SCSIRequest request = ScsiRequest(0);
    EXPECT_FALSE(SendSCSIRequest(Address("/dev/zr0", c.mode, c.protocol), &request)) << c.protocol;
    EXPECT_EQ(request.lowLevelStatus, c.code) << c.protocol;
  }

  Cmd::BMICRequest bmic{};
  EXPECT_FALSE(SendBMICRequest(Address("/dev/zr0", "3", ""), &bmic));  // CSMI pass-through
  EXPECT_EQ(bmic.lowLevelStatus, kRefusedPath);
  Cmd::BMICRequest viaAac{};
  EXPECT_FALSE(SendBMICRequest(Address("/dev/zr0", "1", "KVSI:0000000000000000"), &viaAac));
  EXPECT_EQ(viaAac.lowLevelStatus, kRefusedPath);

  Cmd::SMPRequest smp{};
  EXPECT_FALSE(SendSMPRequest(Address("/dev/zr0", "1", "SCSI:0:1:0"), &smp));
  // An SMP request reports its failure in its status field, so that is the one that must be
  // non-zero.
  EXPECT_NE(smp.status, 0u);
  // Covers the SCSI, BMIC and SMP refusals above together: not one got as far as an ioctl.
  EXPECT_TRUE(m_port->ioctls.empty());
}

TEST_F(EntryPointsTest, BmicRequestThroughScsiGenericModeUsesSgIo) {
  std::vector<unsigned long> requests;
  // Replaces the fixture's handler and captures a local by reference, so requests must be sent
  // within this test body.
  m_port->onIoctl = [&](unsigned long request, void*) {
    requests.push_back(request);
    return 0;
  };
  Cmd::BMICRequest request{};
  request.opcode = 0x11;
  // Transport mode 6 selects the SCSI generic path, although the same BMIC request in mode 0 goes
  // out as ZRDRV_PASSTHRU.
  EXPECT_TRUE(SendBMICRequest(Address("/dev/sg2", "6", "KVSI:0000000000000000"), &request));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], kSgIo);
}

// Status sense data in descriptor form: ATA return descriptor at byte 8.
void AtaDescriptorSense(std::uint8_t* sense, std::uint8_t status, std::uint8_t error) {
  // The caller's array must hold 32 bytes. Clearing it drops what an earlier answer left.
  std::memset(sense, 0, 32);
  sense[0] = 0x72;
  // Additional length: the descriptor's 2 header bytes plus the 12 counted by byte 9. The sense
  // data thus ends at byte 21, the ATA status.
  sense[7] = 14;
  sense[8] = 0x09;
  sense[9] = 0x0C;
  sense[11] = error;
  sense[13] = 0x01;  // count (7:0)
  sense[20] = 0xA0;  // device
  sense[21] = status;
}

TEST_F(EntryPointsTest, AtaRequestThroughTheControllerReturnsRegistersFromSense) {
  const std::string drive = Address("/dev/zr0", "0", "KVSI:0000004100000000", "PHYSICAL_DRIVE");
  Cmd::ATARequest request{};
  request.direction = 0;
  request.command = 0xEC;
  request.buffer = m_data;
  request.length = 512;
  std::uint8_t copy[64];
  request.sense = copy;
  request.senseLength = sizeof copy;

  // CHECK CONDITION is how the registers come back here, so it does not make the command a
  // failure. The ATA status decides: 0x50 has the error bit (bit 0) clear, while 0x51 below has it
  // set.
  m_answerScsiStatus = 2;
  AtaDescriptorSense(m_answerSense, 0x50, 0);
  EXPECT_TRUE(SendATARequest(drive, &request));
  // 0x85 is ATA PASS-THROUGH (16), which keeps the ATA command in byte 14 and the low count byte
  // in byte 6.
  EXPECT_EQ(m_record.head.cdb[0], 0x85);
  EXPECT_EQ(m_record.head.cdb[14], 0xEC);
  EXPECT_EQ(m_record.head.cdb[6], 1);  // count from the data length
  EXPECT_EQ(request.outStatus, 0x50);
  EXPECT_EQ(request.outCountLow, 1);
  EXPECT_EQ(request.outDevice, 0xA0);
  EXPECT_EQ(request.outResponseCode, 0x72);
  // The caller's sense buffer gets the raw sense data as well as the decoded registers.
  EXPECT_EQ(copy[21], 0x50);

  AtaDescriptorSense(m_answerSense, 0x51, 0x04);  // error bit set, abort
  EXPECT_FALSE(SendATARequest(drive, &request));
  EXPECT_EQ(request.outError, 0x04);
  EXPECT_EQ(request.scsiStatus, 2);

  // GOOD status without sense data: the registers never came back.
  m_answerScsiStatus = 0;
  // Without this the descriptor from the previous answer would still be returned and read as
  // registers.
  std::memset(m_answerSense, 0, sizeof m_answerSense);
  EXPECT_FALSE(SendATARequest(drive, &request));
  // With SCSI status GOOD, a low-level code is what is left to tell the caller why the call
  // failed.
  EXPECT_NE(request.lowLevelStatus, 0u);
  // Busy or a full task set, without sense data: no registers either.
  for (std::uint8_t status : {0x08, 0x28}) {
    SCOPED_TRACE(status);
    m_answerScsiStatus = status;
    EXPECT_FALSE(SendATARequest(drive, &request));
    EXPECT_EQ(request.scsiStatus, status);
  }

  Cmd::ATARequest unsupported{};
  // The address has neither a protocol address nor a device kind, so no ATA path is chosen, and
  // that refusal must carry a code too.
  EXPECT_FALSE(SendATARequest(Address("/dev/zr0", "0", ""), &unsupported));
  EXPECT_NE(unsupported.lowLevelStatus, 0u);
}

TEST_F(EntryPointsTest, RescanWritesTheBsgHostFileAndStillReportsFalse) {
  // The fifth argument is the adapter key: for a bsg node it holds the host directory, and the
  // rescan file is that path plus "/rescan".
  EXPECT_FALSE(RescanDevice(Address("/dev/bsg/0:0:0:0", "5", "", "", "/sys/class/scsi_host/host3")));
  EXPECT_EQ(m_port->written["/sys/class/scsi_host/host3/rescan"], "1");
  // The addressed node is opened first, then the rescan file, write-only and synchronous.
  ASSERT_EQ(m_port->opens.size(), 2u);
  EXPECT_EQ(m_port->opens[1].flags & (O_ACCMODE | O_SYNC), O_WRONLY | O_SYNC);

  EXPECT_TRUE(RescanDevice(Address("/dev/zr0", "0", "")));
  ASSERT_EQ(m_port->ioctls.size(), 1u);
  EXPECT_EQ(m_port->ioctls[0].request, ZRDRV_REGISTER_NEW_DISKS);
  EXPECT_FALSE(m_port->ioctls[0].withArgument);
  // Mode 5 on a node that is not a bsg one does nothing: it returns false and the ioctl count
  // stays at 1.
  EXPECT_FALSE(RescanDevice(Address("/dev/zr0", "5", "")));
  EXPECT_EQ(m_port->ioctls.size(), 1u);
}

TEST_F(EntryPointsTest, NvmeAdminCommandSucceedsOnlyWhenTheIoctlReturnsZero) {
  std::vector<unsigned long> requests;
  int answer = 0;
  m_port->onIoctl = [&](unsigned long request, void* arg) {
    requests.push_back(request);
    EXPECT_EQ(static_cast<nvme_admin_cmd*>(arg)->opcode, 0x06);
    // The answer is captured by reference, so changing it between sends scripts the next result.
    return answer;
  };
  Cmd::NVMERequest request{};
  request.command.opcode = 0x06;
  EXPECT_TRUE(SendNVMERequest(Address("/dev/nvme0", "5", ""), &request));
  // Positive, so a check for negative results alone would take it for success.
  answer = 0x4002;  // an NVMe status from the device
  EXPECT_FALSE(SendNVMERequest(Address("/dev/nvme0", "5", ""), &request));
  answer = -ENOTTY;
  EXPECT_FALSE(SendNVMERequest(Address("/dev/nvme0", "5", ""), &request));
  ASSERT_EQ(requests.size(), 3u);
  // Linux ioctl encoding: read and write direction bits, argument size 0x48 (72 bytes), type 0x4E
  // ('N') and number 0x41. The literal pins the size of the command structure as well as the
  // number.
  EXPECT_EQ(requests[0], 0xC0484E41ul);
}

TEST_F(EntryPointsTest, TraceLinesSurroundEachBmicAndScsiRequest) {
  ScopedLog log(kTraceBmic | kTraceScsi);
  Cmd::BMICRequest request{};
  request.opcode = 0x11;
  request.length = 512;
  request.buffer = m_data;
  SendBMICRequest(Address("/dev/zr0", "0", ""), &request);
  // The lines nest: the BMIC line opens, the SCSI request that carries it logs its start and end,
  // and the BMIC line closes.
  ASSERT_EQ(log.lines().size(), 4u);
  EXPECT_EQ(log.lines()[0], "BMIC(11,00000000) Dir:In,DBS:512");
  // The CDB shows opcode 11 in byte 6 and the length in bytes 7 and 8, high byte first: 0x0200 is
  // 512.
  EXPECT_EQ(log.lines()[1], "SCSIPT(26000000000011020000) Dir:In,DBS:512,SBS:0");
  EXPECT_EQ(log.lines()[2], "SCSIPT(26000000000011020000) Status:OK,DBS:512");
  EXPECT_EQ(log.lines()[3], "BMIC(11) Status:OK");
}

}  // namespace
}  // namespace Core::SysMod
