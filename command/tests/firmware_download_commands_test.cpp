#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/firmware_download_commands.h"
#include "common/debug_log.h"
#include "fake_scsi_device.h"
#include "sysmod/tests/fake_port.h"

namespace {

using qmvlk_test::FakeScsiDevice;
using qmvlk_test::Reply;

class FirmwareDownloadTest : public ::testing::Test {
 protected:
  FirmwareDownloadTest() : m_port(std::make_shared<qmvlk_test::FakePort>()), m_scoped(m_port) {}

  // (offset, length) of each WRITE BUFFER sent.
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> Chunks(const FakeScsiDevice& device) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks;
    for (const auto& s : device.sent) {
      const std::uint32_t offset = (s.cdb[3] << 16) | (s.cdb[4] << 8) | s.cdb[5];
      const std::uint32_t length = (s.cdb[6] << 16) | (s.cdb[7] << 8) | s.cdb[8];
      EXPECT_EQ(length, s.length);
      chunks.emplace_back(offset, length);
    }
    return chunks;
  }

  std::shared_ptr<qmvlk_test::FakePort> m_port;
  qmvlk_test::ScopedPort m_scoped;
};

TEST_F(FirmwareDownloadTest, DriveImageGoesOutInChunksAndATail) {
  using ChunkList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  struct Case {
    const char* name;
    std::uint32_t mode;
    std::uint32_t imageSize;
    int failAt;  // -1: none
    bool result;
    ChunkList chunks;
  } cases[] = {
      {"three whole chunks, no tail", 7, 3000, -1, true, {{0, 1000}, {1000, 1000}, {2000, 1000}}},
      {"two and a half", 14, 2500, -1, true, {{0, 1000}, {1000, 1000}, {2000, 500}}},
      {"second chunk fails", 1, 3000, 1, false, {{0, 1000}, {1000, 1000}}},
      {"single send", 5, 2500, -1, true, {{0, 2500}}},
      {"unknown mode sends nothing", 9, 2500, -1, false, {}},
  };
  std::vector<std::uint8_t> image(3000, 0xAB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice device;
    device.respond = [&](const qmvlk_test::SentCdb&) {
      return static_cast<int>(device.sent.size()) - 1 == c.failAt ? qmvlk_test::CheckCondition(4) : Reply{};
    };
    const std::uint32_t chunk = 1000;
    FlashPhysicalDriveFirmware command(c.mode, image.data(), c.imageSize, chunk, 0);
    EXPECT_EQ(command.Send(device), c.result);
    EXPECT_EQ(Chunks(device), c.chunks);
    for (const auto& s : device.sent) {
      EXPECT_EQ(s.cdb[0], 0x3B);
      EXPECT_EQ(s.cdb[1], static_cast<std::uint8_t>(c.mode));
    }
  }
}

TEST_F(FirmwareDownloadTest, ShortOrImpossibleChunksFail) {
  std::vector<std::uint8_t> image(3000, 0xAB);
  {
    SCOPED_TRACE("a chunk taken only in part");
    FakeScsiDevice device;
    Reply underrun;
    underrun.commandStatus = 2;
    device.replies = {Reply{}, underrun};
    const std::uint32_t size = 3000, chunk = 1000, mode = 7;
    FlashPhysicalDriveFirmware command(mode, image.data(), size, chunk, 0);
    EXPECT_FALSE(command.Send(device));
    EXPECT_EQ(device.sent.size(), 2u);
  }
  {
    SCOPED_TRACE("chunk size 0 sends nothing");
    FakeScsiDevice device;
    const std::uint32_t size = 3000, chunk = 0, mode = 7;
    FlashPhysicalDriveFirmware command(mode, image.data(), size, chunk, 0);
    EXPECT_FALSE(command.Send(device));
    EXPECT_TRUE(device.sent.empty());
  }
  {
    SCOPED_TRACE("an image the 24-bit fields cannot carry");
    FakeScsiDevice device;
    const std::uint32_t size = 0x1000001, chunk = 0x1000001, mode = 5;
    FlashPhysicalDriveFirmware command(mode, image.data(), size, chunk, 0);
    EXPECT_FALSE(command.Send(device));
    EXPECT_TRUE(device.sent.empty());
  }
}

TEST_F(FirmwareDownloadTest, EnclosureChunkRetriesUnitAttentionElevenTimes) {
  qmvlk_test::ScopedLog log(-1);
  FakeScsiDevice device;
  device.respond = [](const qmvlk_test::SentCdb&) { return qmvlk_test::CheckCondition(6); };
  std::vector<std::uint8_t> image(100, 1);
  const std::uint32_t mode = 7, size = 100, chunk = 100;
  const std::uint8_t bufferId = 0;
  FlashSESFirmware command(mode, image.data(), size, chunk, bufferId);
  EXPECT_FALSE(command.Send(device));
  EXPECT_EQ(device.sent.size(), 11u);
  EXPECT_EQ(command.GetSenseInformation(), 0x12345678u);
  std::vector<std::string> retries;
  for (const std::string& line : log.lines())
    if (line.find("Unit Attention") != std::string::npos) retries.push_back(line);
  ASSERT_EQ(retries.size(), 11u);
  EXPECT_EQ(retries.front(), "Unit Attention 1 Retrying Command");
  EXPECT_EQ(retries.back(), "Unit Attention 11 Retrying Command");
}

TEST_F(FirmwareDownloadTest, EnclosureChunkWaitsOutTaskSetFull) {
  FakeScsiDevice device;
  Reply full;
  full.scsiStatus = 0x28;
  device.replies = {full, Reply{}};
  std::vector<std::uint8_t> image(100, 1);
  const std::uint32_t mode = 7, size = 100, chunk = 100;
  const std::uint8_t bufferId = 2;
  FlashSESFirmware command(mode, image.data(), size, chunk, bufferId);
  const std::uint64_t before = m_port->MonotonicMicroseconds();
  EXPECT_TRUE(command.Send(device));
  EXPECT_EQ(device.sent.size(), 2u);
  EXPECT_EQ(device.sent[0].cdb[2], 2);
  // One pause for the full queue, one after the chunk.
  EXPECT_EQ(m_port->MonotonicMicroseconds() - before, 100000u);
}

// A unit attention or a full task set is retried whatever low-level status
// the transport gave with it.
TEST_F(FirmwareDownloadTest, EnclosureRetriesGoByTheSenseKeyAndTheScsiStatusAlone) {
  Reply attention = qmvlk_test::CheckCondition(6);
  attention.lowLevelStatus = 1;
  Reply full;
  full.scsiStatus = 0x28;
  full.lowLevelStatus = 1;
  for (const Reply& first : {attention, full}) {
    FakeScsiDevice device;
    device.replies = {first, Reply{}};
    std::vector<std::uint8_t> image(100, 1);
    const std::uint32_t mode = 7, size = 100, chunk = 100;
    const std::uint8_t bufferId = 0;
    FlashSESFirmware command(mode, image.data(), size, chunk, bufferId);
    EXPECT_TRUE(command.Send(device));
    EXPECT_EQ(device.sent.size(), 2u);
  }
}

TEST_F(FirmwareDownloadTest, TextImageIsSentInWholeRecords) {
  // 30,000 characters of 44-character records ("S1" count "13" + 36 + the
  // checksum "EC" + CR LF).
  std::string text = "\r\n";
  const std::string record = "S113" + std::string(36, '0') + "EC\r\n";
  while (text.size() + record.size() <= 30002) text += record;
  FakeScsiDevice device;
  const std::uint32_t mode = 0x107, size = static_cast<std::uint32_t>(text.size()), chunk = 0;
  const std::uint8_t bufferId = 0;
  FlashSESFirmware command(mode, reinterpret_cast<const std::uint8_t*>(text.data()), size, chunk, bufferId);
  EXPECT_TRUE(command.Send(device));
  const auto chunks = Chunks(device);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, 2u);
  for (const auto& c : chunks) {
    EXPECT_EQ(text.compare(c.first, 2, "S1"), 0);
    EXPECT_EQ((c.first - 2) % record.size(), 0u);
  }
  EXPECT_GE(chunks[0].second, FlashSESFirmware::kTextChunkCharacters);
  EXPECT_LT(chunks[0].second, FlashSESFirmware::kTextChunkCharacters + record.size());
  EXPECT_EQ(chunks[2].first + chunks[2].second, text.size());
  EXPECT_EQ(device.sent[0].cdb[1], 0x07);

  // A record left behind where the text ends (records after a line that
  // is none, a record cut short or counted past the end): the chunk being
  // gathered is not sent and the download fails; the chunks closed before
  // go out.
  const struct {
    std::string text;
    std::size_t sent;
  } kBroken[] = {{record + "garbage\r\n" + record, 0},
                 {record + "\r\n\r\n" + record, 0},
                 {text + "S1", 2},
                 {text + "S1FF00", 2},
                 {text + "Sorry", 2}};
  for (const auto& [broken, sent] : kBroken) {
    FakeScsiDevice second;
    const std::uint32_t brokenSize = static_cast<std::uint32_t>(broken.size());
    FlashSESFirmware bad(mode, reinterpret_cast<const std::uint8_t*>(broken.data()), brokenSize, chunk, bufferId);
    EXPECT_FALSE(bad.Send(second));
    ASSERT_EQ(second.sent.size(), sent);
    if (sent != 0) {
      EXPECT_EQ(Chunks(second), std::vector(chunks.begin(), chunks.begin() + 2));
    }
  }
  // Text after the last record in which no record begins ends the image:
  // the records go out and the download succeeds.
  const std::string kTrailers[] = {"\r\n \t" + std::string(3, '\0'), "garbage", "end of image\r\n", "\x1a",
                                   "\r\n\r\nno S1 record\r\n"};
  for (const std::string& trailer : kTrailers) {
    SCOPED_TRACE(trailer);
    const std::string trailed = record + record + trailer;
    FakeScsiDevice third;
    FlashSESFirmware fine(mode, reinterpret_cast<const std::uint8_t*>(trailed.data()),
                          static_cast<std::uint32_t>(trailed.size()), chunk, bufferId);
    EXPECT_TRUE(fine.Send(third));
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> whole = {
        {0, static_cast<std::uint32_t>(2 * record.size())}};
    EXPECT_EQ(Chunks(third), whole);
  }
}

// A record goes out as it is: its count gives its length, and what its
// characters hold is the SEP's to judge (a checksum or a digit that is
// wrong included). The records of a text of three 42-character records,
// each with CR LF, go in one command at offset 0, length 132; after a
// leading CR LF at offset 2.
TEST_F(FirmwareDownloadTest, TextRecordsGoOutAsTheyAre) {
  // "S1" count 05, address 0000, data 1234, checksum B4: 05+00+00+12+34+B4 = FF.
  const std::string good = "S10500001234B4\r\n";
  const std::string line = "S313" + std::string(38, '1') + "\r\n";  // 42 characters and CR LF
  const struct {
    std::string text;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
  } kCases[] = {
      {good + "S10500001234B5\r\n", {{0, 32}}},  // checksum one off
      {good + "S1050000123GB4\r\n", {{0, 32}}},  // a letter that is no digit
      {"SX0500001234B4\r\n", {{0, 16}}},         // a type that is no digit
      {"S100\r\n", {{0, 6}}},                    // a count of 0: four characters
      {line + line + line, {{0, 132}}},
      {"\r\n" + line + line + line, {{2, 132}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    const auto size = static_cast<std::uint32_t>(c.text.size());
    FakeScsiDevice device;
    FlashSESFirmware command(0x10E, bytes, size, 4096, 0);
    EXPECT_TRUE(command.Send(device));
    EXPECT_EQ(Chunks(device), c.sent);
    for (const auto& sent : device.sent) EXPECT_EQ(sent.cdb[1], 0x0E);
  }
}

// An image with nothing in it goes to the device as it is, in every
// chunked form (the device judges it): no chunk for length 0, one per 512
// bytes begun otherwise; the SATA form only whole blocks. The S-record text
// forms find no record in it and send nothing. No image behind a length is
// refused with nothing sent.
TEST_F(FirmwareDownloadTest, AnEmptyOrBlankImageGoesToTheDeviceAsItIs) {
  const struct {
    std::string text;
    std::size_t chunks;
    bool ataSent;  // whole blocks: the SATA form sends the same chunks
  } images[] = {{"", 0, true}, {std::string(1024, '\0'), 2, true}, {std::string(1024, ' '), 2, true},
                {"\r\n\r\n\t ", 1, false}};
  const std::uint32_t chunk = 512;
  const std::uint8_t bufferId = 0;
  for (const auto& [text, chunks, ataSent] : images) {
    const auto* image = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto size = static_cast<std::uint32_t>(text.size());
    SCOPED_TRACE(size);
    for (const std::uint32_t mode : {1u, 7u, 14u}) {
      SCOPED_TRACE(mode);
      FakeScsiDevice device;
      FlashSESFirmware command(mode, image, size, chunk, bufferId);
      EXPECT_TRUE(command.Send(device));
      ASSERT_EQ(device.sent.size(), chunks);
      for (const auto& sent : device.sent) EXPECT_EQ(sent.cdb[1], mode);
    }
    for (const std::uint32_t mode : {0x107u, 0x10Eu}) {
      SCOPED_TRACE(mode);
      FakeScsiDevice device;
      FlashSESFirmware command(mode, image, size, chunk, bufferId);
      EXPECT_FALSE(command.Send(device));
      EXPECT_TRUE(device.sent.empty());
    }
    for (const std::uint32_t mode : {1u, 6u, 7u, 14u}) {
      SCOPED_TRACE(mode);
      FakeScsiDevice device;
      FlashPhysicalDriveFirmware command(mode, image, size, chunk, 0);
      EXPECT_TRUE(command.Send(device));
      ASSERT_EQ(device.sent.size(), chunks);
      for (const auto& sent : device.sent) EXPECT_EQ(sent.cdb[1], mode);
    }
    for (const std::uint32_t mode : {3u, 14u}) {
      SCOPED_TRACE(mode);
      FakeScsiDevice device;
      FlashATAPhysicalDriveFirmware command(mode, image, size, chunk);
      EXPECT_EQ(command.Send(device), ataSent);
      ASSERT_EQ(device.sent.size(), ataSent ? chunks : 0u);
      for (const auto& sent : device.sent) EXPECT_EQ(sent.cdb[4], mode);
    }
  }
  // An image of 1,024 bytes at address 0 would be read from there: nothing
  // is sent and the download fails.
  for (const std::uint32_t mode : {1u, 6u, 7u, 14u}) {
    SCOPED_TRACE(mode);
    FakeScsiDevice device;
    FlashPhysicalDriveFirmware command(mode, nullptr, 1024, chunk, 0);
    EXPECT_FALSE(command.Send(device));
    EXPECT_TRUE(device.sent.empty());
  }
  for (const std::uint32_t mode : {3u, 14u}) {
    SCOPED_TRACE(mode);
    FakeScsiDevice device;
    FlashATAPhysicalDriveFirmware command(mode, nullptr, 1024, chunk);
    EXPECT_FALSE(command.Send(device));
    EXPECT_TRUE(device.sent.empty());
  }
  for (const std::uint32_t mode : {1u, 7u, 14u}) {
    SCOPED_TRACE(mode);
    FakeScsiDevice device;
    FlashSESFirmware command(mode, nullptr, 1024, chunk, bufferId);
    EXPECT_FALSE(command.Send(device));
    EXPECT_TRUE(device.sent.empty());
  }
}

// A mode outside a class's table sends nothing; the drive form fails, the
// enclosure and SATA forms answer true.
TEST_F(FirmwareDownloadTest, AModeOutsideTheTableSendsNothing) {
  std::vector<std::uint8_t> image(1024, 0x5A);
  const std::uint32_t size = 1024, chunk = 512, mode = 9;
  const std::uint8_t bufferId = 0;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ScsiCommand>()> make;
    bool result;
  } cases[] = {
      {"drive", [&] { return std::make_unique<FlashPhysicalDriveFirmware>(mode, image.data(), size, chunk, 0); },
       false},
      {"enclosure", [&] { return std::make_unique<FlashSESFirmware>(mode, image.data(), size, chunk, bufferId); },
       true},
      {"SATA", [&] { return std::make_unique<FlashATAPhysicalDriveFirmware>(mode, image.data(), size, chunk); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice device;
    EXPECT_EQ(c.make()->Send(device), c.result);
    EXPECT_TRUE(device.sent.empty());
  }
}

// The chunk at 16 MiB of an image one chunk longer (32 MiB in blocks for
// SATA) would go to offset 0, over the start of the device's buffer: it is
// not sent and the download fails; the chunks before it go out.
TEST_F(FirmwareDownloadTest, AChunkWhoseOffsetWouldWrapIsNotSent) {
  const std::uint32_t chunk = 1u << 20;
  std::vector<std::uint8_t> image((33u << 20), 0x5A);
  const std::uint32_t writeBufferSize = (16u << 20) + chunk, ataSize = (32u << 20) + chunk;
  FakeScsiDevice drive, enclosure, sata;
  const std::uint32_t mode = 7, ataMode = 3;
  const std::uint8_t bufferId = 0;
  FlashPhysicalDriveFirmware driveCommand(mode, image.data(), writeBufferSize, chunk, 0);
  FlashSESFirmware sepCommand(mode, image.data(), writeBufferSize, chunk, bufferId);
  FlashATAPhysicalDriveFirmware ataCommand(ataMode, image.data(), ataSize, chunk);
  EXPECT_FALSE(driveCommand.Send(drive));
  EXPECT_FALSE(sepCommand.Send(enclosure));
  EXPECT_FALSE(ataCommand.Send(sata));
  for (const FakeScsiDevice* device : {&drive, &enclosure}) {
    ASSERT_EQ(device->sent.size(), 16u);
    const auto& last = device->sent.back().cdb;
    EXPECT_EQ((last[3] << 16) | (last[4] << 8) | last[5], 0xF00000);  // 15 MiB, the last that fits
  }
  ASSERT_EQ(sata.sent.size(), 32u);
  EXPECT_EQ(sata.sent.back().cdb[10], 0x00);
  EXPECT_EQ(sata.sent.back().cdb[12], 0xF8);  // block 0xF800: 31 MiB
  // At 16 MiB exactly (32 MiB for SATA) every offset fits.
  FakeScsiDevice fits, ataFits;
  const std::uint32_t fitSize = 16u << 20, ataFitSize = 32u << 20;
  FlashSESFirmware sepFits(mode, image.data(), fitSize, chunk, bufferId);
  FlashATAPhysicalDriveFirmware ataFitsCommand(ataMode, image.data(), ataFitSize, chunk);
  EXPECT_TRUE(sepFits.Send(fits));
  EXPECT_TRUE(ataFitsCommand.Send(ataFits));
  EXPECT_EQ(fits.sent.size(), 16u);
  EXPECT_EQ(ataFits.sent.size(), 32u);
}

// The pause follows every whole enclosure chunk, the one that failed too;
// not the tail.
TEST_F(FirmwareDownloadTest, EnclosurePausesAfterEachWholeChunk) {
  std::vector<std::uint8_t> image(250, 1);
  const std::uint32_t mode = 14, chunk = 100;
  const std::uint8_t bufferId = 0;
  const struct {
    std::uint32_t size;
    int failAt;
    std::size_t sent;
    std::uint64_t paused;
  } kCases[] = {{250, -1, 3, 100000}, {250, 1, 2, 100000}, {200, 0, 1, 50000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.failAt);
    FakeScsiDevice device;
    device.respond = [&device, &c](const qmvlk_test::SentCdb&) {
      Reply reply;
      if (static_cast<int>(device.sent.size()) - 1 == c.failAt) reply.scsiStatus = 2;
      return reply;
    };
    FlashSESFirmware command(mode, image.data(), c.size, chunk, bufferId);
    const std::uint64_t before = m_port->MonotonicMicroseconds();
    command.Send(device);
    EXPECT_EQ(device.sent.size(), c.sent);
    EXPECT_EQ(m_port->MonotonicMicroseconds() - before, c.paused);
  }
}

TEST_F(FirmwareDownloadTest, AtaDownloadCountsBlocks) {
  std::vector<std::uint8_t> image(1048576 + 512, 0);
  FakeScsiDevice device;
  const std::uint32_t size = static_cast<std::uint32_t>(image.size()), chunk = 1048576;
  FlashATAPhysicalDriveFirmware command(image.data(), size, chunk);
  EXPECT_TRUE(command.Send(device));
  ASSERT_EQ(device.sent.size(), 2u);
  const auto& tail = device.sent[1].cdb;
  EXPECT_EQ(tail[0], 0x85);
  EXPECT_EQ(tail[1], 0x0A);
  EXPECT_EQ(tail[2], 0x06);
  EXPECT_EQ(tail[4], 3);
  EXPECT_EQ(tail[6], 1);
  EXPECT_EQ(tail[8], 0);
  EXPECT_EQ(tail[10], 0x00);
  EXPECT_EQ(tail[12], 0x08);
  EXPECT_EQ(tail[14], 0x92);
  EXPECT_EQ(device.sent[0].cdb[8], 8);  // 2,048 blocks: high byte 8

  // A chunk that is not whole blocks would be told fewer blocks than it
  // holds: it is not sent, and the whole chunks before it are.
  struct Case {
    const char* name;
    std::uint32_t mode, size, chunk;
    bool result;
    std::size_t sent;
  } unsent[] = {{"unknown mode", 9, 1024, 512, true, 0},
                {"image not whole blocks", 3, 1000, 512, false, 1},
                {"a 1,000-byte tail after a chunk of 1,024", 3, 2024, 1024, false, 1},
                {"a chunk size not whole blocks", 3, 2048, 1000, false, 0},
                {"chunk size 0", 3, 1024, 0, false, 0}};
  for (const Case& c : unsent) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice none;
    FlashATAPhysicalDriveFirmware bad(c.mode, image.data(), c.size, c.chunk);
    EXPECT_EQ(bad.Send(none), c.result);
    ASSERT_EQ(none.sent.size(), c.sent);
    for (const auto& sent : none.sent) EXPECT_EQ(sent.length % 512, 0u);
  }
}

}  // namespace
