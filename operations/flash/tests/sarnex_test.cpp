// The deferred-update package as the controller reads it: layout, records,
// texts cut to their fields, checksums, and the dump, which never reads
// outside the bytes it is given. The drive stands in through its texts; a
// package without a device to ask gets only the closing steps, as one
// whose drive does not answer INQUIRY.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/flash/physical_drive_write_deferred_update.h"
#include "operations/flash/sarnex.h"

namespace {

using Operations::Sarnex;

class DrivePackage : public Operations::PhysicalDriveWriteDeferredUpdate::PhysicalDriveSarnex {
 public:
  std::string serial = "ABC";
  std::string model = "ABCDEFGHIJKLMNOPQR";
  std::string revision = "X7Q2";
  std::string imageRevision;  // empty: the drive's own, as in every package built

 protected:
  std::string GetSerialNumber() const override { return serial; }
  std::string GetDriveModel() const override { return model; }
  std::string GetFirmwareRevision() const override { return revision; }
  std::string GetImageFirmwareRevision() const override { return imageRevision.empty() ? revision : imageRevision; }
  std::string GetInterfaceCode() const override { return "0101"; }
};

std::uint32_t Get32(const std::vector<std::uint8_t>& p, std::size_t at) {
  return std::uint32_t{p[at]} | std::uint32_t{p[at + 1]} << 8 | std::uint32_t{p[at + 2]} << 16 |
         std::uint32_t{p[at + 3]} << 24;
}

std::uint32_t Crc(const std::vector<std::uint8_t>& p, std::size_t at, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(0L, length == 0 ? nullptr : p.data() + at, static_cast<uInt>(length)));
}

std::string Text(const std::vector<std::uint8_t>& p, std::size_t at, std::size_t length) {
  return std::string(reinterpret_cast<const char*>(p.data()) + at, length);
}

std::vector<std::uint8_t> Image(std::size_t size) {
  std::vector<std::uint8_t> image(size);
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
  return image;
}

std::vector<std::uint8_t> Build(DrivePackage& package, std::size_t size, std::uint32_t mode, std::uint32_t chunk) {
  const std::vector<std::uint8_t> image = Image(size);
  package.Build(Common::shared_ptr<Core::Device>(), size == 0 ? nullptr : image.data(),
                static_cast<std::uint32_t>(size), mode, false, chunk);
  return std::vector<std::uint8_t>(package.GetPackageData(), package.GetPackageData() + package.GetPackageSize());
}

// One record's kind and CDB or action, e.g. "S 3B 07 00 01 00 00 00 11 70 00" or "C 01 D0 07".
std::string Describe(const std::vector<std::uint8_t>& p, std::size_t index) {
  const std::size_t at = 204 + 40 * index;
  std::string text(1, p[at] == 0x53 ? 'S' : (p[at] == 0x43 ? 'C' : '?'));
  char byte[4];
  for (std::size_t i = 0; i < p[at + 23]; ++i) {
    std::snprintf(byte, sizeof byte, " %02X", p[at + 24 + i]);
    text.append(byte);
  }
  return text;
}

TEST(SarnexTest, PackagesHoldTheirStepsImageAndChecksums) {
  const std::string kSense = "S 03 00 00 00 00 00";
  const std::string kWait = "C 01 D0 07";
  const std::string kStart = "S 1B 00 00 00 01 00";
  const std::string kReady = "S 00 00 00 00 00 00";
  const struct {
    const char* name;
    std::size_t size;
    std::uint32_t mode;
    std::vector<std::string> steps;
  } kCases[] = {
      {"chunks of mode 7",
       70000,
       7,
       {kSense, "S 3B 07 00 00 00 00 00 80 00 00", "S 3B 07 00 00 80 00 00 80 00 00",
        "S 3B 07 00 01 00 00 00 11 70 00", kWait, kStart, kReady}},
      {"the whole image in mode 5", 70000, 5, {kSense, "S 3B 05 00 00 00 00 01 11 70 00", kWait, kStart, kReady}},
      {"deferred activation in mode 14",
       40000,
       14,
       {kSense, "S 3B 0E 00 00 00 00 00 80 00 00", "S 3B 0E 00 00 80 00 00 1C 40 00",
        "S 3B 0F 00 00 00 00 00 00 00 00", kWait, kStart, kReady}},
      {"no image", 0, 7, {kSense, kWait, kStart, kReady}},
      {"an image shorter than a chunk", 100, 7, {kSense, "S 3B 07 00 00 00 00 00 00 64 00", kWait, kStart, kReady}},
  };
  for (const auto& c : kCases) {
    DrivePackage package;
    const std::vector<std::uint8_t> p = Build(package, c.size, c.mode, 32768);
    const std::size_t n = c.steps.size();
    ASSERT_EQ(p.size(), 204 + 40 * n + c.size) << c.name;
    EXPECT_EQ(Get32(p, 0), 0x436C4272u) << c.name;
    EXPECT_EQ(Get32(p, 28), 112 + 40 * n) << c.name;
    EXPECT_EQ(Get32(p, 36), c.size == 0 ? 0 : 204 + 40 * n) << c.name;
    EXPECT_EQ(Get32(p, 40), c.size) << c.name;
    EXPECT_EQ(Get32(p, 92 + 104), n) << c.name;
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(Describe(p, i), c.steps[i]) << c.name << " step " << i;
    // The checksums the controller tests, the header's last.
    EXPECT_EQ(Get32(p, 20), Crc(p, 48, 44)) << c.name;
    EXPECT_EQ(Get32(p, 32), Crc(p, 92, Get32(p, 28))) << c.name;
    EXPECT_EQ(Get32(p, 44), Crc(p, Get32(p, 36), c.size)) << c.name;
    EXPECT_EQ(Get32(p, 8), Crc(p, 12, 36)) << c.name;
    // The image follows the records unchanged.
    if (c.size != 0) {
      EXPECT_EQ(std::vector<std::uint8_t>(p.end() - static_cast<long>(c.size), p.end()), Image(c.size)) << c.name;
    }
  }

  // The third chunk's record of the first case: its place in the image.
  DrivePackage package;
  const std::vector<std::uint8_t> p = Build(package, 70000, 7, 32768);
  EXPECT_EQ(p.size(), 70484u);
  EXPECT_EQ(Get32(p, 36), 484u);
  EXPECT_EQ(Get32(p, 204 + 3 * 40 + 8), 65536u);
  EXPECT_EQ(Get32(p, 204 + 3 * 40 + 12), 4464u);
  EXPECT_EQ(Get32(p, 204 + 3 * 40 + 4), 0x04u);  // data flags of a WRITE BUFFER
  // The wait record: kind, action length, code and value.
  const std::size_t wait = 204 + 4 * 40;
  EXPECT_EQ(p[wait], 0x43);
  EXPECT_EQ(p[wait + 23], 3);
  EXPECT_EQ(Text(p, wait + 24, 3), std::string("\x01\xD0\x07", 3));
}

// A controller action with more parameter bytes than its field holds.
class LongAction : public Sarnex::CtrlInstruction {
 public:
  LongAction() { SetControlCode(2); }
};

// Parameter bytes past the fifteenth are not kept: the record stays 40
// bytes, its action length 16, and the fifteen bytes fill it to its end.
TEST(SarnexTest, AnActionKeepsAtMostFifteenParameterBytes) {
  for (const int added : {2, 15, 16, 20}) {
    SCOPED_TRACE(added);
    LongAction action;
    for (int i = 0; i < added; ++i) action.AddParameter(static_cast<std::uint8_t>(0xA0 + i));
    Sarnex::Record record;
    record.fill(0xEE);
    ASSERT_TRUE(action.Encode(record));
    const int kept = added < 15 ? added : 15;
    EXPECT_EQ(record[23], 1 + kept);
    EXPECT_EQ(record[24], 2);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(record[25 + i], i < kept ? 0xA0 + i : 0) << i;
    EXPECT_EQ(action.GetEncodedSize(), 40u);
  }
}

TEST(SarnexTest, TextsAreCutToTheirFields) {
  const struct {
    const char* name;
    std::string serial;
    std::string model;
    std::string serialField;  // request offset 80, 20 bytes
    std::string modelFields;  // request offsets 52 and 60, 24 bytes
  } kCases[] = {
      {"short serial, long model", "ABC", "ABCDEFGHIJKLMNOPQR", std::string(13, ' ') + "ABC" + std::string(4, '\0'),
       "ABCDEFGHIJKLMNOPQR      "},
      {"serial of 20, model of 8", "12345678901234567890", "ABCDEFGH", "12345678901234567890",
       "ABCDEFGH" + std::string(16, '\0')},
      {"texts too long for their fields", std::string(40, 'S'), std::string(60, 'M'), std::string(20, 'S'),
       std::string(24, 'M')},
  };
  for (const auto& c : kCases) {
    DrivePackage package;
    package.serial = c.serial;
    package.model = c.model;
    package.revision = std::string(30, 'R');
    const std::vector<std::uint8_t> p = Build(package, 100, 7, 32768);
    EXPECT_EQ(Text(p, 92 + 80, 20), c.serialField) << c.name;
    EXPECT_EQ(Text(p, 92 + 52, 24), c.modelFields) << c.name;
    EXPECT_EQ(Text(p, 48 + 28, 16), std::string(16, 'R')) << c.name;  // the status record's 16 bytes only
    EXPECT_EQ(Text(p, 92 + 76, 4), "RRRR") << c.name;
    EXPECT_EQ(Get32(p, 92 + 100), 112u) << c.name;  // the field after the serial number is intact
  }
  DrivePackage package;
  const std::vector<std::uint8_t> p = Build(package, 100, 7, 32768);
  EXPECT_EQ(Text(p, 92 + 8, 32), "NIMBAPI 8.4.13.0" + std::string(16, ' '));
  EXPECT_EQ(Text(p, 92 + 40, 8), "X7Q2X7Q2");
  EXPECT_EQ(Text(p, 48 + 28, 16), "X7Q2" + std::string(12, '\0'));
  EXPECT_EQ(Get32(p, 92 + 4), 4u);  // the image's revision is the drive's own
}

// The revision flags: 4 for the same text; else 2 when the drive's
// revision is the later one, as decimal numbers when both are positive,
// else as texts ("0x9" and "0x10" read as 0, "-2" as less than 0, and so
// compare as texts).
TEST(SarnexTest, RevisionFlagsCompareTheRevisions) {
  const struct {
    const char* current;
    const char* image;
    std::uint32_t flags;
  } kCases[] = {
      {"X7Q2", "X7Q2", 4}, {"2.0", "1.5", 2}, {"1.5", "2.0", 0}, {" 10", "9", 2}, {"0x9", "0x10", 2},
      {"0x10", "0x9", 0},  {"ABCD", "ABC", 2}, {"ABC", "ABCD", 0}, {"-2", "-1", 2},
  };
  for (const auto& c : kCases) {
    DrivePackage package;
    package.revision = c.current;
    package.imageRevision = c.image;
    const std::vector<std::uint8_t> p = Build(package, 0, 7, 32768);
    EXPECT_EQ(Get32(p, 92 + 4), c.flags) << c.current << " " << c.image;
  }
}

TEST(SarnexTest, DumpShowsTheRecordsAndReadsNothingOutsideTheBytesGiven) {
  DrivePackage package;
  const std::vector<std::uint8_t> p = Build(package, 0, 7, 32768);
  const std::string dump = package.Dump();
  EXPECT_EQ(dump.find("Sarnex Header:\n0F 0E 0D 0C OB 0A"), 0u) << dump;
  EXPECT_NE(dump.find("\nSarnex Instructions:\nSCSI Instruction (1/4):\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("CTRL Instruction (2/4):\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("SCSI Instruction (4/4):\n"), std::string::npos) << dump;

  // A status structure: no header, no instructions.
  const std::string status = Sarnex::DumpPackage(p.data() + 48, 156);
  EXPECT_EQ(status.find("Sarnex Header:\nN/A\n\nSarnex Status:\n"), 0u) << status;
  EXPECT_EQ(status.find("Instruction"), std::string::npos) << status;

  // Records claimed beyond the bytes: cut short, never read. The copy is
  // exactly as long as the bytes given, so a read past them is caught.
  std::vector<std::uint8_t> claims = p;
  claims[92 + 104] = 200;  // instruction count
  claims.resize(204 + 40 * 2 + 10);
  const std::string cut = Sarnex::DumpPackage(claims.data(), claims.size());
  EXPECT_NE(cut.find("CTRL Instruction (2/200):\n"), std::string::npos) << cut;
  EXPECT_NE(cut.find("<TRUNCATED>"), std::string::npos) << cut;
  std::vector<std::uint8_t> far = p;
  far[92 + 100] = 0xFF;  // instruction offset
  far[92 + 101] = 0xFF;
  EXPECT_NE(Sarnex::DumpPackage(far.data(), far.size()).find("<TRUNCATED>"), std::string::npos);
  std::vector<std::uint8_t> small(p.begin(), p.begin() + 60);  // a header and part of the status
  EXPECT_NE(Sarnex::DumpPackage(small.data(), small.size()).find("Sarnex Request:\n"), std::string::npos);

  // A record size under 40: the records overlap and are listed where they
  // start with a known kind; remaining, counted down by 40 a record, can
  // fall below 0, which cuts the list. The four records of p start at 204.
  const struct {
    const char* name;
    std::uint32_t size;
    std::uint32_t count;
    std::uint8_t firstKind;
    std::string text;  // what follows "Sarnex Instructions:\n", titles only
  } kSizes[] = {
      {"size 20", 20, 4, 0x53, "SCSI Instruction (1/4):|CTRL Instruction (3/4):|"},
      {"size 0, a kind of no record", 0, 0x7FFFFFFF, 0x11, ""},
      {"size 0", 0, 0x7FFFFFFF, 0x53,
       "SCSI Instruction (1/2147483647):|SCSI Instruction (2/2147483647):|SCSI Instruction (3/2147483647):|"
       "SCSI Instruction (4/2147483647):|SCSI Instruction (5/2147483647):|<TRUNCATED>"},
  };
  for (const auto& c : kSizes) {
    std::vector<std::uint8_t> q = p;
    for (int i = 0; i < 4; ++i) {
      q[92 + 104 + i] = static_cast<std::uint8_t>(c.count >> (8 * i));
      q[92 + 108 + i] = static_cast<std::uint8_t>(c.size >> (8 * i));
    }
    q[204] = c.firstKind;
    const std::string text = Sarnex::DumpPackage(q.data(), q.size());
    const std::size_t start = text.find("\nSarnex Instructions:\n");
    ASSERT_NE(start, std::string::npos) << c.name;
    std::string titles;
    for (std::size_t at = start + 22; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      if (line.find("Instruction (") != std::string::npos) titles += line + "|";
      if (line == "<TRUNCATED>") titles += line;
      if (end == std::string::npos) break;
      at = end + 1;
    }
    EXPECT_EQ(titles, c.text) << c.name;
  }

  // 40 bytes: offsets of two digits, the last row of 8 bytes right-aligned.
  std::vector<std::uint8_t> bytes(40);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x41 + i % 26);
  const std::string hex = Sarnex::HexDump(bytes.data(), bytes.size());
  const std::string expected =
      "0F 0E 0D 0C OB 0A 09 08 07 06 05 04 03 02 01 00 |    | 0123456789ABCDEF\n"
      "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- | -- | ----------------\n"
      "50 4F 4E 4D 4C 4B 4A 49 48 47 46 45 44 43 42 41 | 00 | ABCDEFGHIJKLMNOP\n"
      "46 45 44 43 42 41 5A 59 58 57 56 55 54 53 52 51 | 10 | QRSTUVWXYZABCDEF\n" +
      std::string(24, ' ') + "4E 4D 4C 4B 4A 49 48 47 | 20 | GHIJKLMN        \n";
  EXPECT_EQ(hex, expected);
  EXPECT_EQ(Sarnex::HexDump(bytes.data(), 0), "");
}

}  // namespace
