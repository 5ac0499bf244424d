/*
 * Runs the LUN reports against a scripted device, so no hardware is needed. A report's Send first
 * asks for the eight-byte header alone, then sizes a second command from the list length in that
 * reply. The device records both CDBs and plays back chosen lengths, formats and entry bytes,
 * which lets the tests check the allocation asked for as well as the entries kept.
 */
#include "command/lun_reports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Answers the n-th command with list length lengths[n], format formats[n]
// and the entry bytes (as far as the buffer reaches).
class ScriptedDevice : public SCSIDevice {
 public:
  bool Send(ScsiCommand& command) override {
    auto* request = command.GetRequest();
    cdbs.emplace_back(request->cdb, request->cdb + request->cdbLength);
    std::vector<std::uint8_t> reply(8, 0);
    // Once the script runs out, the last length repeats, so {0} answers both commands. An empty
    // list makes at() throw.
    const std::uint32_t length = lengths.at(std::min(calls, lengths.size() - 1));
    // The length goes out high byte first: 1000 becomes 00 00 03 E8.
    for (int i = 0; i < 4; ++i) reply[i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    // Without scripted formats the reply echoes the format asked for in CDB byte 1. A scripted
    // list needs one format per command, as at() throws past its end.
    reply[4] = formats.empty() ? request->cdb[1] : formats.at(calls);
    if (calls > 0) reply.insert(reply.end(), entries.begin(), entries.end());
    std::memcpy(request->buffer, reply.data(), std::min<std::size_t>(reply.size(), request->length));
    ++calls;
    return true;
  }
  bool Rescan() override { return true; }
  bool IsExpander() override { return false; }
  bool Send(SMPCommand&) override { return false; }

  std::vector<std::uint32_t> lengths;
  std::vector<std::uint8_t> formats;
  std::vector<std::uint8_t> entries;
  std::vector<std::vector<std::uint8_t>> cdbs;
  // Selects the scripted reply; setting it back to 0 replays the script from the header.
  std::size_t calls = 0;
};

template <typename Report>
std::size_t CountOf(Report& report) {
  std::size_t n = 0;
  for (auto it = report.Begin(); it != report.End(); ++it) ++n;
  return n;
}

std::uint32_t AllocationOf(const std::vector<std::uint8_t>& cdb) {
  // Needs a CDB of at least ten bytes; bytes 0, 0, 0, 8 give 8.
  return (cdb[6] << 24) | (cdb[7] << 16) | (cdb[8] << 8) | cdb[9];
}

TEST(LunReports, EmptyReportAsksForTheHeaderAgainAndSucceeds) {
  ScriptedDevice device;
  device.lengths = {0};
  ReportLogicalLunsEx report;
  EXPECT_TRUE(report.Send(device));
  ASSERT_EQ(device.cdbs.size(), 2u);
  EXPECT_EQ(device.cdbs[0], (std::vector<std::uint8_t>{0xC2, 1, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0}));
  // A list length of 0 plus the 8 header bytes.
  EXPECT_EQ(AllocationOf(device.cdbs[1]), 8u);
  EXPECT_EQ(CountOf(report), 0u);
}

TEST(LunReports, FirstReplyInAnotherFormatEndsTheReport) {
  ScriptedDevice device;
  device.lengths = {24};
  device.formats = {0};
  ReportLogicalLunsEx report;
  EXPECT_FALSE(report.Send(device));
  EXPECT_EQ(device.calls, 1u);
}

TEST(LunReports, OnlyWholeEntriesTheDeviceListedAreKept) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> lengths;
    std::size_t entryBytes;
    std::size_t plain;     // entries of a plain report
    std::size_t extended;  // entries of an extended report
  };
  // Entries take 8 bytes plain and 24 extended: 50 bytes hold 6 or 2, with 2 left over. In the
  // last case the first reply's 24 sizes the buffer, so the claimed 1000 still yields 3 or 1.
  const Case cases[] = {
      {"50 bytes", {50, 50}, 50, 6, 2},
      {"second reply lists less", {48, 24}, 48, 3, 1},
      {"second reply claims more than the buffer", {24, 1000}, 1000, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> entries(c.entryBytes);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<std::uint8_t>(i + 1);
    ScriptedDevice plainDevice;
    plainDevice.lengths = c.lengths;
    plainDevice.entries = entries;
    ReportLogicalLuns plain;
    EXPECT_TRUE(plain.Send(plainDevice));
    EXPECT_EQ(CountOf(plain), c.plain);
    ScriptedDevice extendedDevice = plainDevice;
    // The copy brings along the call count and CDBs of the plain run; without this reset the
    // extended report's first reply would already carry entries.
    extendedDevice.calls = 0;
    extendedDevice.cdbs.clear();
    ReportLogicalLunsEx extended;
    EXPECT_TRUE(extended.Send(extendedDevice));
    EXPECT_EQ(CountOf(extended), c.extended);
    // Extended entries don't show up through the base type's iterators.
    EXPECT_EQ(CountOf(static_cast<ReportLogicalLuns&>(extended)), 0u);
  }
}

// In the plain format LUN 0 is eight zero bytes: it is a unit like any other.
TEST(LunReports, APlainReportKeepsLunZero) {
  ScriptedDevice device;
  device.lengths = {16, 16};
  device.entries.assign(16, 0);
  device.entries[9] = 1;  // LUN 0, then LUN 1
  ReportLogicalLuns report;
  EXPECT_TRUE(report.Send(device));
  ASSERT_EQ(CountOf(report), 2u);
  EXPECT_EQ(*report.Begin(), ReportLogicalLuns::Entry{});
}

TEST(LunReports, PhysicalReportKeepsEveryWholeEntryAndCapsTheLength) {
  ScriptedDevice device;
  // Adding the 8 header bytes to this length would wrap to 7 in 32 bits, hence the cap checked
  // below.
  device.lengths = {0xFFFFFFFFu, 48};
  device.entries.assign(48, 0);
  device.entries[6] = 3;  // first entry: target 3; the second is all zero
  ReportPhysicalLunsType2 report;
  EXPECT_TRUE(report.Send(device));
  ASSERT_EQ(device.cdbs.size(), 2u);
  EXPECT_EQ(device.cdbs[0][0], 0xC3);
  EXPECT_EQ(device.cdbs[0][1], 2);
  EXPECT_EQ(AllocationOf(device.cdbs[1]), Core::SysMod::kMaxLunReportListLength + 8);
  ASSERT_EQ(CountOf(report), 2u);
  EXPECT_EQ((*report.Begin())[6], 3);

  // A second send appends.
  device.calls = 0;
  device.lengths = {24, 24};
  EXPECT_TRUE(report.Send(device));
  // Two entries from the first send plus one from the 24 bytes of the second.
  EXPECT_EQ(CountOf(report), 3u);
}

}  // namespace
