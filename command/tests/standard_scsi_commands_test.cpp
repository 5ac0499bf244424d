#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "command/read_cache.h"
#include "command/scsi_basic_commands.h"
#include "command/scsi_block_commands.h"
#include "command/scsi_inquiry_commands.h"
#include "command/scsi_mode_log_commands.h"
#include "cdb_cases.h"
#include "fake_scsi_device.h"

namespace {

using qmvlk_test::CdbCase;
using qmvlk_test::FakeScsiDevice;
using qmvlk_test::Hex;
using qmvlk_test::Reply;

TEST(StandardScsiCommandsTest, EachCommandBuildsItsCdb) {
  const std::uint32_t lba32 = 0x01020304;
  const std::uint64_t lba64 = 0x0102030405060708ull;
  const CdbCase cases[] = {
      {"TestUnitReady", [](std::uint8_t*) { return std::make_unique<TestUnitReady>(); }, "00 00 00 00 00 00", 5, 0},
      {"RequestSense", [](std::uint8_t* b) { return std::make_unique<SCSIRequestSense>(b, 96); },
       "03 00 00 00 60 00", 0, 96},
      {"RequestSense 300 asks for its low byte",
       [](std::uint8_t* b) { return std::make_unique<SCSIRequestSense>(b, 300); }, "03 00 00 00 2C 00", 0, 300},
      {"StandardInquiry", [](std::uint8_t* b) { return std::make_unique<ReportStandardInquiry>(b); },
       "12 00 00 00 5F 00", 0, 95},
      {"Identify 96", [](std::uint8_t* b) { return std::make_unique<SCSIIdentify>(b, 96); }, "12 00 00 00 60 00", 0,
       96},
      {"Identify 256 asks for its low byte", [](std::uint8_t* b) { return std::make_unique<SCSIIdentify>(b, 256); },
       "12 00 00 00 00 00", 0, 256},
      {"Identify 300 asks for 0x2C", [](std::uint8_t* b) { return std::make_unique<SCSIIdentify>(b, 300); },
       "12 00 00 00 2C 00", 0, 300},
      {"VPD page 0xB0 of 256", [](std::uint8_t* b) { return std::make_unique<SCSIReadVPDPage>(b, 256, 0xB0); },
       "12 01 B0 00 00 00", 0, 256},
      {"VPD80", [](std::uint8_t* b) { return std::make_unique<VPDPage80>(b); }, "12 01 80 00 FF 00", 0, 255},
      {"VPD86", [](std::uint8_t* b) { return std::make_unique<VPDPage86>(b); }, "12 01 86 00 40 00", 0, 64},
      {"VPDD0", [](std::uint8_t* b) { return std::make_unique<VPDPageD0>(b); }, "12 01 D0 00 3C 00", 0, 60},
      {"VPD83", [](std::uint8_t*) { return std::make_unique<VPDPage83>(); }, "12 01 83 00 9D 00", 0, 157},
      {"ReadCapacity10", [&](std::uint8_t* b) { return std::make_unique<SCSIReadCapacity10>(lba32, b); },
       "25 00 01 02 03 04 00 00 00 00", 0, 8},
      {"ReadCapacity16", [&](std::uint8_t* b) { return std::make_unique<SCSIReadCapacity16>(lba64, b); },
       "9E 10 01 02 03 04 05 06 07 08 00 00 00 20 00 00", 0, 32},
      {"Read10", [&](std::uint8_t* b) { return std::make_unique<SCSIRead10>(lba32, b, 4096); },
       "28 00 01 02 03 04 00 00 08 00", 0, 4096},
      {"Write10", [&](std::uint8_t* b) { return std::make_unique<SCSIWrite10>(lba32, b, 1024); },
       "2A 00 01 02 03 04 00 00 02 00", 2, 1024},
      {"Read16 of 4 KiB blocks", [&](std::uint8_t* b) { return std::make_unique<SCSIRead16>(lba64, b, 65536, 4096); },
       "88 00 01 02 03 04 05 06 07 08 00 00 00 10 00 00", 0, 65536},
      {"Write16", [&](std::uint8_t* b) { return std::make_unique<SCSIWrite16>(lba64, b, 1024, 512); },
       "8A 00 01 02 03 04 05 06 07 08 00 00 00 02 00 00", 2, 1024},
      {"ModeSense page byte as given",
       [](std::uint8_t* b) { return std::make_unique<SCSIModeSense>(b, 0x1234, 0x48, 0x01); },
       "5A 08 48 01 00 00 00 12 34 00", 0, 0x1234},
      {"ModeSense length's low two bytes",
       [](std::uint8_t* b) { return std::make_unique<SCSIModeSense>(b, 0x12345, 0x08, 0x00); },
       "5A 08 08 00 00 00 00 23 45 00", 0, 0x12345},
      {"ModeSense10", [](std::uint8_t*) { return std::make_unique<ModeSense10>(); }, "5A 00 3F 00 00 00 00 FC 00 00",
       0, 0xFC00},
      {"ModeSelect6", [](std::uint8_t* b) { return std::make_unique<ModeSelect6>(b, std::uint8_t{24}); },
       "15 00 00 00 18 00", 2, 24},
      {"ModeSelect10", [](std::uint8_t* b) { return std::make_unique<SCSIModeSelect>(b, 0x0102, true, true); },
       "55 11 00 00 00 00 00 01 02 00", 2, 0x0102},
      {"LogSelect page 0 carries length",
       [](std::uint8_t* b) { return std::make_unique<SCSILogSelect>(b, 16, 0, 0, true, false, 3); },
       "4C 02 C0 00 00 00 00 00 10 00", 2, 16},
      {"LogSelect other page does not",
       [](std::uint8_t* b) { return std::make_unique<SCSILogSelect>(b, 16, 0x7F, 2, false, true, 1); },
       "4C 01 7F 02 00 00 00 00 00 00", 2, 16},
      {"SupportedLogPages", [](std::uint8_t* b) { return std::make_unique<ReadSupportedLogPages>(b); },
       "4D 00 00 00 00 00 00 01 00 00", 0, 260},
      {"NVMeSupportedLogPages", [](std::uint8_t* b) { return std::make_unique<ReadNVMESupportedLogPages>(b); },
       "4D 00 40 00 00 00 00 02 00 00", 0, 512},
      {"WLLPage", [](std::uint8_t* b) { return std::make_unique<ReadWLLPage>(b); }, "4D 00 76 00 00 00 00 10 00 00",
       0, 260},
      {"SmartParam0", [](std::uint8_t* b) { return std::make_unique<ReadWLLSmartPageParam0>(b); },
       "4D 00 6F 00 00 00 00 00 10 00", 0, 16},
      {"SmartParam4", [](std::uint8_t* b) { return std::make_unique<ReadWLLSmartPageParam4>(b); },
       "4D 00 6F 00 00 00 04 01 00 00", 0, 12},
      {"Sanitize overwrite", [](std::uint8_t* b) { return std::make_unique<SCSISanitize>(b, 99, 1, true); },
       "48 A1 00 00 00 00 00 00 08 00", 2, 8},
      {"Sanitize block erase", [](std::uint8_t* b) { return std::make_unique<SCSISanitize>(b, 99, 2, false); },
       "48 82 00 00 00 00 00 00 00 00", 5, 0},
      {"Sanitize exit failure mode", [](std::uint8_t* b) { return std::make_unique<SCSISanitize>(b, 0, 0x1F, false); },
       "48 9F 00 00 00 00 00 00 00 00", 5, 0},
      {"ReportOpCodes",
       [](std::uint8_t* b) { return std::make_unique<SCSIReportSupportedOpCodes>(b, 0x0200, 0x9E, 0x10, 0x0A); },
       "A3 0C 02 9E 00 10 00 00 02 00 00 00", 0, 0x200},
  };
  qmvlk_test::ExpectEachCdb(cases);
}

TEST(StandardScsiCommandsTest, SanitizeOverwriteSendsItsOwnParameterList) {
  std::uint8_t callerBuffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  FakeScsiDevice device;
  SCSISanitize command(callerBuffer, sizeof callerBuffer, 1, false);
  EXPECT_TRUE(command.Send(device));
  EXPECT_EQ(Hex(device.sent[0].dataOut), "01 00 00 04 00 00 00 00");
}

// Both are never cached: past the cache and not kept in it, also in a
// read-only run.
TEST(StandardScsiCommandsTest, RequestSenseAndReportOpCodesAreNeverCached) {
  std::uint8_t buffer[32];
  for (const bool inRun : {false, true}) {
    std::unique_ptr<Interface::CommandMod::ReadOnlyRun> run;
    if (inRun) run = std::make_unique<Interface::CommandMod::ReadOnlyRun>();
    SCSIRequestSense sense(buffer, sizeof buffer);
    SCSIReportSupportedOpCodes report(buffer, sizeof buffer, 0, 0, 0);
    EXPECT_TRUE(sense.GetBypassCache() && sense.GetNoCacheStore()) << inRun;
    EXPECT_TRUE(report.GetBypassCache() && report.GetNoCacheStore()) << inRun;
  }
}

TEST(StandardScsiCommandsTest, CapacityFieldsTurnToHostOrderOnlyAfterSuccess) {
  FakeScsiDevice device;
  device.replies.push_back(Reply{{0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x00}});
  std::uint8_t buffer[8] = {};
  const std::uint32_t lba = 0;
  SCSIReadCapacity10 capacity(lba, buffer);
  ASSERT_TRUE(capacity.Send(device));
  std::uint32_t last, blockLength;
  std::memcpy(&last, buffer, 4);
  std::memcpy(&blockLength, buffer + 4, 4);
  EXPECT_EQ(last, 0x1000u);
  EXPECT_EQ(blockLength, 512u);

  Reply failed = qmvlk_test::CheckCondition(5);
  failed.data = {0x00, 0x00, 0x10, 0x00};
  device.replies.push_back(failed);
  std::uint8_t untouched[32] = {};
  const std::uint64_t lba64 = 0;
  SCSIReadCapacity16 capacity16(lba64, untouched);
  EXPECT_FALSE(capacity16.Send(device));
  EXPECT_EQ(untouched[2], 0x10);  // as the transport left it, not converted
}

// A device identification page: a T10 vendor id, an NAA 6 id of 16 bytes
// and a 4-byte vendor-specific one.
std::vector<std::uint8_t> IdentificationPage(std::uint8_t pageCode, std::uint8_t naaNibble) {
  std::vector<std::uint8_t> page = {0x00, pageCode, 0x00, 0x00};
  const std::vector<std::uint8_t> t10 = {0x02, 0x01, 0x00, 0x08, 'C', 'O', 'R', 'V', 'E', 'X', ' ', ' '};
  std::vector<std::uint8_t> naa = {0x01, 0x03, 0x00, 0x10};
  naa.push_back(static_cast<std::uint8_t>(naaNibble << 4));
  for (int i = 1; i < 16; ++i) naa.push_back(static_cast<std::uint8_t>(i));
  const std::vector<std::uint8_t> vendor = {0x01, 0x00, 0x00, 0x04, 0xDE, 0xAD, 0xBE, 0xEF};
  for (const std::vector<std::uint8_t>* part : {&t10, static_cast<const std::vector<std::uint8_t>*>(&naa), &vendor})
    page.insert(page.end(), part->begin(), part->end());
  page[3] = static_cast<std::uint8_t>(page.size() - 4);
  return page;
}

TEST(StandardScsiCommandsTest, DeviceIdentificationPageBecomesDescriptorList) {
  FakeScsiDevice device;
  device.replies.push_back(Reply{IdentificationPage(0x83, 6)});
  VPDPage83 page;
  ASSERT_TRUE(page.Send(device));
  std::vector<DesignationDescriptor> found(page.Begin(), page.End());
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].codeSet, 2);
  EXPECT_EQ(found[0].designatorType, 1);
  EXPECT_EQ(found[0].designator, "CORVEX  ");
  EXPECT_EQ(found[1].designatorType, 3);
  EXPECT_EQ(found[1].designatorLength, 16);
  EXPECT_EQ(found[2].designator, "\xDE\xAD\xBE\xEF");

  // Another page code: no descriptor.
  device.replies.push_back(Reply{IdentificationPage(0x80, 6)});
  EXPECT_TRUE(page.Send(device));
  EXPECT_EQ(page.Begin(), page.End());

  // A descriptor that starts inside the page length is taken whole, also
  // past that length; the one after it starts past the page and is not.
  // One that would run past the 157 bytes received ends the walk. The
  // page length is two bytes: of a page longer than 255 bytes, the
  // descriptors received past its low byte's count are walked too, also
  // where that low byte alone is below 8; a length of 7 gives none.
  struct Case {
    const char* label;
    std::uint16_t pageLength;
    std::vector<std::uint8_t> designatorLengths;
    std::size_t found;
  } cases[] = {
      {"past the page length", 0x0C, {16, 4}, 1},
      {"past the received bytes", 0x0C, {0xF0}, 0},
      {"header past the received bytes", 0xFF, {147}, 1},
      {"designator past the received bytes", 0xFF, {140, 6}, 1},
      {"ends at the received bytes", 0xFF, {140, 5}, 2},
      {"a page length over 255", 0x0110, {16, 16, 109}, 3},
      {"a page length over 255 whose low byte is below 8", 0x0104, {16, 16, 109}, 3},
      {"a page length of 7", 0x0007, {3}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> reply = {0x00, 0x83, static_cast<std::uint8_t>(c.pageLength >> 8),
                                       static_cast<std::uint8_t>(c.pageLength)};
    for (std::uint8_t length : c.designatorLengths) {
      reply.insert(reply.end(), {0x01, 0x03, 0x00, length});
      reply.insert(reply.end(), length, 0xAA);
    }
    reply.resize(VPDPage83::kLength, 0x00);
    device.replies.push_back(Reply{reply});
    EXPECT_TRUE(page.Send(device));
    const std::vector<DesignationDescriptor> walked(page.Begin(), page.End());
    ASSERT_EQ(walked.size(), c.found);
    for (std::size_t i = 0; i < walked.size(); ++i) {
      EXPECT_EQ(walked[i].designatorType, 3);
      EXPECT_EQ(walked[i].designator, std::string(c.designatorLengths[i], '\xAA'));
    }
  }
}

TEST(StandardScsiCommandsTest, VolumeIdentificationTakesOnlyNaa6) {
  struct Case {
    std::uint8_t naaNibble;
    bool found;
  } cases[] = {{6, true}, {5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.naaNibble);
    FakeScsiDevice device;
    device.replies.push_back(Reply{IdentificationPage(0x83, c.naaNibble)});
    std::uint8_t result[20] = {};
    VolumeIdentification command(result);
    EXPECT_EQ(command.Send(device), c.found);
    EXPECT_EQ(result[0], c.found ? 0x60 : 0x00);
    EXPECT_EQ(result[15], c.found ? 15 : 0);
    EXPECT_EQ(result[16], 0xDE);  // the vendor id is taken either way
  }
}

TEST(StandardScsiCommandsTest, ModeSenseSplitsPagesAndKeepsTheLaterTwin) {
  // Header (8 bytes, no block descriptors), page 0x08 twice, page 0x1C.
  std::vector<std::uint8_t> reply = {0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<std::uint8_t> first = {0x88, 0x02, 0x11, 0x11};
  const std::vector<std::uint8_t> second = {0x08, 0x02, 0x22, 0x22};
  const std::vector<std::uint8_t> third = {0x1C, 0x01, 0x33};
  for (const auto* page : {&first, &second, &third}) reply.insert(reply.end(), page->begin(), page->end());
  reply[1] = static_cast<std::uint8_t>(reply.size() - 2);

  FakeScsiDevice device;
  device.replies.push_back(Reply{reply});
  ModeSense10 command;
  ASSERT_TRUE(command.Send(device));
  EXPECT_EQ(command.GetHeader().size(), 8u);
  std::vector<std::pair<int, std::string>> pages;
  for (auto it = command.Begin(); it != command.End(); ++it) pages.emplace_back(it->first, it->second);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, 0x08);
  EXPECT_EQ(pages[0].second, std::string("\x08\x02\x22\x22", 4));
  EXPECT_EQ(pages[1].first, 0x1C);

  // Only a header: no page and false.
  device.replies.push_back(Reply{{0x00, 0x06, 0, 0, 0, 0, 0, 0}});
  EXPECT_FALSE(command.Send(device));
  EXPECT_EQ(command.Begin(), command.End());
}

TEST(StandardScsiCommandsTest, SupportedLogPagesSetBitsAndKeepTheCallers) {
  FakeScsiDevice device;
  device.replies.push_back(Reply{{0x00, 0x00, 0x00, 0x03, 0x00, 0x2F, 0x36}});
  std::uint8_t bitmap[32] = {};
  bitmap[31] = 0x80;
  ReadSupportedLogPages command(bitmap);
  ASSERT_TRUE(command.Send(device));
  EXPECT_EQ(bitmap[0], 0x01);
  EXPECT_EQ(bitmap[5], 0x80);
  EXPECT_EQ(bitmap[6], 0x40);
  EXPECT_EQ(bitmap[31], 0x80);
}

// An ATA command carried as SCSI: the subclass fills the CDB, a caller's
// sense buffer replaces the command's own.
class ProbeAtaPassThrough : public SCSIATAPassThrough {
 public:
  explicit ProbeAtaPassThrough(std::uint8_t* buffer) : SCSIATAPassThrough(buffer, 512, 0) {}

 protected:
  void FillCDB(std::uint8_t* cdb) override { cdb[14] = 0xEC; }
};

TEST(StandardScsiCommandsTest, AtaPassThroughFrameUsesTheCallersSenseBuffer) {
  FakeScsiDevice device;
  device.replies.push_back(qmvlk_test::CheckCondition(1));
  std::uint8_t buffer[512];
  std::uint8_t sense[64] = {};
  ProbeAtaPassThrough command(buffer);
  command.SetSenseBuffer(sense, sizeof sense);
  command.Send(device);
  EXPECT_EQ(Hex(device.sent[0].cdb), "85 00 00 00 00 00 00 00 00 00 00 00 00 00 EC 00");
  EXPECT_EQ(device.sent[0].length, 512u);
  EXPECT_EQ(sense[0], 0x70);
  EXPECT_EQ(sense[2], 0x01);
}

TEST(StandardScsiCommandsTest, CheckConditionIsRecordedAndFails) {
  FakeScsiDevice device;
  device.replies.push_back(qmvlk_test::CheckCondition(5));
  std::uint8_t buffer[255];
  VPDPage80 page(buffer);
  EXPECT_FALSE(page.Send(device));
  EXPECT_EQ(page.GetSCSIStatus(), 2);
  EXPECT_EQ(page.GetSenseKey(), 5);
}

}  // namespace
