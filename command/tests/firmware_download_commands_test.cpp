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

  // Records followed by text that is no record, even a whole chunk later:
  // the text is read whole first, so nothing goes out and the download fails.
  for (const std::string& broken : {record + record + "garbage", text + "S1"}) {
    FakeScsiDevice second;
    const std::uint32_t brokenSize = static_cast<std::uint32_t>(broken.size());
    FlashSESFirmware bad(mode, reinterpret_cast<const std::uint8_t*>(broken.data()), brokenSize, chunk, bufferId);
    EXPECT_FALSE(bad.Send(second));
    EXPECT_TRUE(second.sent.empty());
  }
  // Blank space after the last record is no fault.
  const std::string trailed = record + "\r\n \t" + std::string(3, '\0');
  FakeScsiDevice third;
  FlashSESFirmware fine(mode, reinterpret_cast<const std::uint8_t*>(trailed.data()),
                        static_cast<std::uint32_t>(trailed.size()), chunk, bufferId);
  EXPECT_TRUE(fine.Send(third));
  EXPECT_EQ(third.sent.size(), 1u);
}

// Every record is checked whole before the first goes out: a character
// that is not hexadecimal, a type that is not a digit or a checksum that
// does not match refuses the image, wherever the record stands.
TEST_F(FirmwareDownloadTest, AnUnsoundRecordRefusesTheWholeTextImage) {
  // "S1" count 05, address 0000, data 1234, checksum B4: 05+00+00+12+34+B4 = FF.
  const std::string good = "S10500001234B4\r\n";
  std::string many;
  for (int k = 0; k < 1200; ++k) many += good;  // past one command
  const struct {
    std::string text;
    bool sent;
  } kCases[] = {
      {good + good, true},
      {many, true},
      {good + "S10500001234B5\r\n", false},   // checksum one off
      {good + "S1050000123GB4\r\n", false},   // a letter that is no digit
      {"SX0500001234B4\r\n", false},          // a type that is no digit
      {many + "S10500001235B4\r\n", false},   // a changed data byte, a whole command later
      {"S100\r\n", false},                    // no checksum byte
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text.substr(c.text.size() > 40 ? c.text.size() - 40 : 0));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chunks;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    const auto size = static_cast<std::uint32_t>(c.text.size());
    EXPECT_EQ(SplitTextImage(bytes, size, chunks), c.sent);
    EXPECT_EQ(chunks.empty(), !c.sent);
    FakeScsiDevice device;
    FlashSESFirmware command(0x10E, bytes, size, 4096, 0);
    EXPECT_EQ(command.Send(device), c.sent);
    EXPECT_EQ(device.sent.empty(), !c.sent);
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

  struct Case {
    const char* name;
    std::uint32_t mode, size, chunk;
    bool result;
  } unsent[] = {{"unknown mode", 9, 1024, 512, true},
                {"image not whole blocks", 3, 1000, 512, false},
                {"chunk size 0", 3, 1024, 0, false}};
  for (const Case& c : unsent) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice none;
    FlashATAPhysicalDriveFirmware bad(c.mode, image.data(), c.size, c.chunk);
    EXPECT_EQ(bad.Send(none), c.result);
    EXPECT_TRUE(none.sent.empty());
  }
}

}  // namespace
