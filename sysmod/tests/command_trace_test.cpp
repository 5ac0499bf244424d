#include "sysmod/command_trace.h"

#include <gtest/gtest.h>

#include "fake_port.h"

namespace Core::SysMod {
namespace {

using Interface::SysMod::Command::BMICRequest;
using Interface::SysMod::Command::SCSIRequest;
using qmvlk_test::ScopedLog;

TEST(CommandTraceTest, BmicLinesShowOpcodeValueDirectionAndLengthOrBlocks) {
  ScopedLog log(0xFFFF);
  BMICRequest request{};
  request.opcode = 0x11;
  request.length = 512;
  TraceBMICRequest(request);
  request.blockCount = 8;
  TraceBMICRequest(request);
  request.direction = 1;
  request.commandValue = 0x00ABCDEF;
  request.blockCount = 0;
  TraceBMICRequest(request);
  TraceBMICResult(true, request);
  TraceBMICResult(false, request);
  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_EQ(log.lines()[0], "BMIC(11,00000000) Dir:In,DBS:512");
  EXPECT_EQ(log.lines()[1], "BMIC(11,00000000) Dir:In,DBS:8(Blocks)");
  EXPECT_EQ(log.lines()[2], "BMIC(11,00ABCDEF) Dir:,DBS:512");
  EXPECT_EQ(log.lines()[3], "BMIC(11) Status:OK");
  EXPECT_EQ(log.lines()[4], "BMIC(11) Status:Failed");
}

TEST(CommandTraceTest, ScsiAndPassThroughLines) {
  ScopedLog log(0xFFFF);
  std::uint8_t cdb[6] = {0x12, 0x00, 0x00, 0x00, 0x60, 0xAB};
  SCSIRequest request{};
  request.cdb = cdb;
  request.cdbLength = sizeof cdb;
  request.scsiStatus = 2;
  request.lowLevelStatus = 0x16;
  TraceSCSIRequest(request);
  TraceSCSIResult(false, request);
  TraceSCSIPassThroughRequest(4, cdb, sizeof cdb, 96, 32);
  TraceSCSIPassThroughResult(true, cdb, sizeof cdb, 96, 0);
  TraceSCSIPassThroughResult(false, cdb, sizeof cdb, 96, 5);
  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_EQ(log.lines()[0], "SCSI(1200000060AB)");
  EXPECT_EQ(log.lines()[1], "SCSI(1200000060AB) Status:Failed,bStatus:2,LLCode:0x00000016");
  EXPECT_EQ(log.lines()[2], "SCSIPT(1200000060AB) Dir:InOut,DBS:96,SBS:32");
  EXPECT_EQ(log.lines()[3], "SCSIPT(1200000060AB) Status:OK,DBS:96");
  EXPECT_EQ(log.lines()[4], "SCSIPT(1200000060AB) Status:Failed,LLCode:0x00000005,DBS:96");
}

TEST(CommandTraceTest, CsmiLinesAndCategories) {
  ScopedLog log(kTraceCsmi);  // only the CSMI category reaches this sink
  const std::uint8_t cdb[2] = {0x00, 0x01};
  const std::uint8_t sas[8] = {0x50, 0x00, 0xC5, 0x00, 0xA1, 0xB2, 0xC3, 0xD4};
  TraceSCSIRequest(SCSIRequest{});
  TraceCSMIPassThroughRequest(3, sas, 5, cdb, sizeof cdb, 0, 32);
  TraceCSMIPassThroughResult(true, cdb, sizeof cdb, 100, 0, 0x1F);
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "CSMIPT(0001) Address:03,5000C500A1B2C3D4,Dir:None,DBS:0,SBS:32");
  EXPECT_EQ(log.lines()[1], "CSMIPT(0001),Status:OK,DBS:100,bStatus:0,LLCode:0000001F");
}

TEST(CommandTraceTest, TraceIsActiveOnlyWithASink) {
  EXPECT_FALSE(IsTraceActive());
  {
    ScopedLog log(kTraceBmic);
    EXPECT_TRUE(IsTraceActive());
  }
  EXPECT_FALSE(IsTraceActive());
}

}  // namespace
}  // namespace Core::SysMod
