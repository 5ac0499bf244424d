/*
 * Runs the enclosure commands against a fake SCSI device that records each CDB and answers from a
 * queue of replies or a handler. The first test compares the CDBs with their expected bytes; the
 * others check how replies are parsed and how commands that send several times decide when to
 * stop. Most read commands fill a buffer owned by the test, and ParseVersions has to run on it
 * before GetVersion has anything to return. The element descriptor tests skip the device and hand
 * over prepared pages with lengths already in host order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "command/ses_commands.h"
#include "command/sep_commands.h"
#include "cdb_cases.h"
#include "fake_scsi_device.h"
#include "sysmod/tests/fake_port.h"

namespace {

using qmvlk_test::CdbCase;
using qmvlk_test::FakeScsiDevice;
using qmvlk_test::Hex;
using qmvlk_test::Reply;

// Pauses of the readiness polls cost nothing on the fake port.
class EnclosureCommandsTest : public ::testing::Test {
 protected:
  EnclosureCommandsTest() : m_port(std::make_shared<qmvlk_test::FakePort>()), m_scoped(m_port) {}
  // Declared before m_scoped, which is built from it: members are initialised in this order and
  // destroyed in reverse, so the scope ends while the port still exists.
  std::shared_ptr<qmvlk_test::FakePort> m_port;
  qmvlk_test::ScopedPort m_scoped;
};

TEST_F(EnclosureCommandsTest, EachCommandBuildsItsCdb) {
  // The values the write commands carry in CDB byte 2: zoning set becomes 02 and clear becomes 00,
  // while mode 5 appears unchanged.
  const std::uint8_t set = 1, clear = 0, mode = 5;
  // The factory gets a buffer that the write commands ignore. Lengths stand in the CDB with the
  // high byte first: the NVRAM read of 0x10203 bytes from 0x12 has 12 in byte 2 and 01 02 03 in
  // bytes 6 to 8, and the last number of its case is that same length.
  const CdbCase cases[] = {
      {"KVSIScan", [](std::uint8_t*) { return std::make_unique<KVSIScan>(); },
       "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 3, 0},
      {"ConfigurationPage", [](std::uint8_t* b) { return std::make_unique<ReadEnclosureConfigurationDiagnosticPage>(b); },
       "1C 01 01 04 0C 00", 0, 1032},
      {"ElementDescriptors", [](std::uint8_t* b) { return std::make_unique<ReadEnclosureSubcomponentVersions2>(b); },
       "1C 01 07 04 08 00", 0, 1032},
      {"SubcomponentVersions", [](std::uint8_t* b) { return std::make_unique<ReadEnclosureSubcomponentVersions>(b); },
       "3C 01 D0 00 00 00 00 00 A4 00", 0, 164},
      {"AsicRevision", [](std::uint8_t* b) { return std::make_unique<ReadExpanderAsicRevision>(b); },
       "3C 01 D0 00 00 00 00 00 18 00", 0, 24},
      {"NVRAM", [](std::uint8_t* b) { return std::make_unique<ReadSEPSubComponentNVRAM>(0x12, b, 0x10203); },
       "3C 01 12 00 00 00 01 02 03 00", 0, 0x10203},
      {"ReadZoning", [](std::uint8_t* b) { return std::make_unique<ReadSEPZoning>(b); },
       "26 00 00 00 00 00 11 00 02 00", 0, 2},
      {"ReadConfigurationMode", [](std::uint8_t* b) { return std::make_unique<ReadSEPConfigurationMode>(b); },
       "26 00 00 00 00 00 11 00 04 00", 0, 4},
      {"WriteZoning set", [&](std::uint8_t*) { return std::make_unique<WriteSEPZoning>(set); },
       "27 00 02 00 00 00 10 00 00 00", 2, 0},
      {"WriteZoning clear", [&](std::uint8_t*) { return std::make_unique<WriteSEPZoning>(clear); },
       "27 00 00 00 00 00 10 00 00 00", 2, 0},
      {"WriteConfigurationMode", [&](std::uint8_t*) { return std::make_unique<WriteSEPConfigurationMode>(mode); },
       "27 00 05 00 00 00 10 00 00 00", 2, 0},
      {"ReadSwitchConfiguration", [](std::uint8_t* b) { return std::make_unique<ReadSwitchConfiguration>(b); },
       "3C 01 01 00 00 00 00 01 60 00", 0, 352},
      {"ReadChassisSerialNumber", [](std::uint8_t* b) { return std::make_unique<ReadChassisSerialNumber>(b); },
       "08 00 00 93 20 00", 0, 32},
  };
  qmvlk_test::ExpectEachCdb(cases);
}

TEST_F(EnclosureCommandsTest, SubcomponentVersionsAreNumberedPerComponent) {
  // A four-byte header, then entries of eight bytes: a marker in byte 0, the component type in
  // byte 2 and up to four characters of version text from byte 4.
  std::vector<std::uint8_t> reply(164, 0);
  const struct {
    std::uint8_t type;
    const char* version;
  } entries[] = {{2, "1.20"}, {1, "x1.2"}, {2, "1.21"}, {9, "9.99"}, {2, "  "}, {2, "2.00"}};
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    std::uint8_t* entry = reply.data() + 4 + 8 * i;
    entry[0] = 0x10;
    entry[2] = entries[i].type;
    // The text is copied without its terminator; "x1.2" fills the entry to its last byte, so the
    // parser has to stop at four characters.
    std::memcpy(entry + 4, entries[i].version, std::strlen(entries[i].version));
  }
  // Six entries put this one at byte 52. It names type 3, which must therefore stay without a
  // version.
  reply[4 + 8 * std::size(entries)] = 0x11;  // ends the walk
  reply[4 + 8 * std::size(entries) + 2] = 3;
  FakeScsiDevice device;
  device.replies.push_back(Reply{reply});
  std::uint8_t buffer[164];
  ReadEnclosureSubcomponentVersions command(buffer);
  ASSERT_TRUE(command.Send(device));
  ASSERT_TRUE(command.ParseVersions());
  // Numbers count within one type, so the entries of other types in between do not matter. The
  // blank version is passed over without using up a number, which makes 2.00 the third and not the
  // fourth.
  EXPECT_EQ(command.GetVersion(2), "(1) 1.20, (2) 1.21, (3) 2.00");
  EXPECT_EQ(command.GetVersion(1), "(1) 1.2");
  EXPECT_EQ(command.GetVersion(3), "");

  // The same command object is sent again. The walk ends at its first entry, and the versions of
  // the earlier parse must be gone for every type.
  reply[4] = 0x00;  // a first entry that is no version entry
  device.replies.push_back(Reply{reply});
  ASSERT_TRUE(command.Send(device));
  command.ParseVersions();
  for (std::size_t t = 0; t < ReadEnclosureSubcomponentVersions::kComponentTypes; ++t)
    EXPECT_EQ(command.GetVersion(t), "");
}

// A configuration page with one element at each position k in counts and
// an element descriptor page giving each element the text in texts.
struct EnclosurePages {
  std::vector<std::uint8_t> configuration = std::vector<std::uint8_t>(1032, 0);
  // Eight header bytes come before the first descriptor; the page length goes into bytes 2 and 3.
  std::vector<std::uint8_t> elements = std::vector<std::uint8_t>(8, 0);

  EnclosurePages(const std::vector<int>& counts, const std::vector<std::string>& overall,
                 const std::vector<std::string>& element) {
    configuration[11] = 4;  // enclosure descriptor length
    // Type headers start at byte 16, after the fixed 12 bytes and the four-byte enclosure
    // descriptor. The element count is the second byte of each, so position 3 has it in byte 29.
    for (std::size_t k = 0; k < counts.size(); ++k) configuration[12 + 4 + 4 * k + 1] = counts[k];
    SetConfigurationHeaders(counts.size());
    for (std::size_t k = 0; k < counts.size(); ++k) {
      // Each position adds its overall descriptor even when it has no elements or no text; an
      // empty text still takes a four-byte header. The parser finds its place by counting
      // descriptors, so leaving one out would shift all later positions.
      Add(overall[k]);
      for (int e = 0; e < counts[k]; ++e) Add(element[k]);
    }
    // The length leaves out the first four bytes. It must be taken before the resize, or the zero
    // padding would count as descriptors.
    const std::uint16_t length = static_cast<std::uint16_t>(elements.size() - 4);
    std::memcpy(elements.data() + 2, &length, 2);  // host order, as after Issue
    elements.resize(1032, 0);
  }
  // The configuration page's length covers the first headers type
  // descriptor headers (host order, as after Issue).
  void SetConfigurationHeaders(std::size_t headers) {
    // With all 22 headers the length is 100, and with four headers it is 28.
    const std::uint16_t length = static_cast<std::uint16_t>(12 + 4 + 4 * headers - 4);
    std::memcpy(configuration.data() + 2, &length, 2);
  }
  void Add(const std::string& text) {
    // The text length is written to the last header byte alone, so a text may have at most 255
    // characters.
    const std::uint8_t header[4] = {0, 0, 0, static_cast<std::uint8_t>(text.size())};
    elements.insert(elements.end(), header, header + 4);
    elements.insert(elements.end(), text.begin(), text.end());
  }
};

TEST_F(EnclosureCommandsTest, ElementDescriptorVersionsFollowTheConfigurationPage) {
  std::vector<int> counts(22, 0);
  std::vector<std::string> overall(22), element(22);
  counts[3] = 1, overall[3] = "3.10";                  // overall text wins
  counts[4] = 2, element[4] = "4.01";                  // one version per element
  counts[12] = 1, element[12] = "A1.2";                // position 12 shares with 6
  counts[7] = 1, overall[7] = "7.77";                  // a position without versions
  overall[5] = "5.55";                                 // marked, no element: overall text
  EnclosurePages pages(counts, overall, element);
  // The page is already filled, so nothing is sent before the parse.
  ReadEnclosureSubcomponentVersions2 command(pages.elements.data());
  ASSERT_TRUE(command.ParseVersions(pages.configuration.data()));
  EXPECT_EQ(command.GetVersion(3), "(1) 3.10");
  EXPECT_EQ(command.GetVersion(4), "(1) 4.01, (2) 4.01");
  // The letter in "A1.2" is dropped, and the one version is reported at both positions that share
  // it.
  EXPECT_EQ(command.GetVersion(12), "(1) 1.2");
  EXPECT_EQ(command.GetVersion(6), "(1) 1.2");
  EXPECT_EQ(command.GetVersion(7), "");
  EXPECT_EQ(command.GetVersion(5), "(1) 5.55");
}

TEST_F(EnclosureCommandsTest, ElementDescriptorWalkStopsAtTheReceivedBytes) {
  std::vector<int> counts(22, 0);
  std::vector<std::string> overall(22), element(22);
  counts[3] = 255;  // claims far more elements than the page holds
  element[3] = "3.33";
  counts[4] = 1, overall[4] = "4.44";
  EnclosurePages pages(counts, overall, element);
  // Cut the page after a few descriptors.
  const std::uint16_t length = 40;
  // The page now ends at byte 44. The header and four empty overall descriptors take 24 bytes, so
  // two elements of eight bytes fit and the third is cut off. Even the two complete ones are not
  // reported, and position 4 is never reached, yet the parse itself succeeds.
  std::memcpy(pages.elements.data() + 2, &length, 2);
  ReadEnclosureSubcomponentVersions2 command(pages.elements.data());
  ASSERT_TRUE(command.ParseVersions(pages.configuration.data()));
  EXPECT_EQ(command.GetVersion(3), "");
  EXPECT_EQ(command.GetVersion(4), "");
}

TEST_F(EnclosureCommandsTest, TypeHeadersPastTheConfigurationPageEndTheWalk) {
  std::vector<int> counts(22, 0);
  std::vector<std::string> overall(22), element(22);
  counts[3] = 1, overall[3] = "3.10";
  counts[4] = 1, overall[4] = "4.44";
  EnclosurePages pages(counts, overall, element);
  // The page names four types; what follows in the buffer is no header.
  pages.SetConfigurationHeaders(4);
  ReadEnclosureSubcomponentVersions2 command(pages.elements.data());
  ASSERT_TRUE(command.ParseVersions(pages.configuration.data()));
  // Four headers give a length of 28, so the page ends at byte 32. The header of position 3 fills
  // bytes 28 to 31; that of position 4 starts at 32 and is ignored, although its count is still in
  // the buffer.
  EXPECT_EQ(command.GetVersion(3), "(1) 3.10");
  EXPECT_EQ(command.GetVersion(4), "");
}

TEST_F(EnclosureCommandsTest, ProductRevisionKeepsDigitsAndDots) {
  std::vector<std::uint8_t> reply(1032, 0);
  // The revision is read from byte 44 of the page, and the v in front of it is dropped.
  std::memcpy(reply.data() + 44, "v2.1", 4);
  FakeScsiDevice device;
  device.replies.push_back(Reply{reply});
  std::uint8_t buffer[1032];
  ReadEnclosureConfigurationDiagnosticPage command(buffer);
  ASSERT_TRUE(command.Send(device));
  EXPECT_EQ(command.GetProductRevision(), "2.1");
}

TEST_F(EnclosureCommandsTest, WritesPollForReadinessButSucceedOnTheWrite) {
  // The expected sends are the write itself plus the readiness polls that follow it.
  struct Case {
    const char* name;
    std::function<std::unique_ptr<ScsiCommand>()> make;
    bool writeFails;
    std::size_t expectedSends;
  };
  // Static so that the factories below can use it without a capture. Its 352 bytes fit the switch
  // configuration, whose CDB asks for that many.
  static std::uint8_t data[352] = {};
  const Case cases[] = {
      {"serial number, never ready", [] { return std::make_unique<WriteChassisSerialNumber>(data); }, false, 1 + 59},
      {"switch, never ready", [] { return std::make_unique<WriteSwitchConfiguration>(data); }, false, 1 + 120},
      {"serial number, write fails", [] { return std::make_unique<WriteChassisSerialNumber>(data); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice device;
    // Opcode 0x00 is TEST UNIT READY, the poll; anything else is the write. Answering each poll
    // with not ready drives the command to its poll limit, 59 or 120.
    device.respond = [&](const qmvlk_test::SentCdb& sent) {
      if (sent.cdb[0] == 0x00) return qmvlk_test::CheckCondition(2);  // not ready
      return c.writeFails ? qmvlk_test::CheckCondition(5) : Reply{};
    };
    auto command = c.make();
    // The result follows the write alone: running out of polls still counts as success, and a
    // failed write is not polled at all.
    EXPECT_EQ(command->Send(device), !c.writeFails);
    EXPECT_EQ(device.sent.size(), c.expectedSends);
  }
}

TEST_F(EnclosureCommandsTest, SwitchConfigurationTravelsBigEndian) {
  std::uint8_t configuration[352] = {};
  const std::uint16_t field = 0x1234;
  // Stored in host order, which is 34 12 on a little-endian machine; the device must receive 12 34
  // on any host.
  std::memcpy(configuration + 2, &field, 2);
  FakeScsiDevice device;
  WriteSwitchConfiguration command(configuration);
  EXPECT_TRUE(command.Send(device));
  // The write is the first command sent; readiness polls come after it.
  EXPECT_EQ(Hex(device.sent[0].cdb), "3B 01 01 00 00 00 00 01 60 00");
  EXPECT_EQ(device.sent[0].dataOut[2], 0x12);
  EXPECT_EQ(device.sent[0].dataOut[3], 0x34);
}

TEST_F(EnclosureCommandsTest, AutoRevisionNumberIsTheByteAfterTheMarker) {
  FakeScsiDevice device;
  unsigned step = 0;
  device.respond = [&](const qmvlk_test::SentCdb& sent) {
    Reply reply;
    if (sent.cdb[0] == 0x08) {
      // Table bytes 8.. hold "s", 1, 2, 42.
      reply.data.assign(8, 0);
      // The step counts reads, so only the third one carries the marker. Its table position is 8,
      // four bytes for each of the two rounds before it.
      if (step == 2) reply.data = {0, 0, 0, 's', 1, 2, 42, 0};
      ++step;
    }
    return reply;
  };
  // A value the table does not hold, so a result that was never written would be noticed.
  std::uint8_t result = 0xEE;
  ReadAutoRevNumber command(&result);
  EXPECT_TRUE(command.Send(device));
  // The count is 64 rounds of one write and one read. The marker turns up in the third round, yet
  // the table is read to its end.
  EXPECT_EQ(device.sent.size(), 128u);
  EXPECT_EQ(Hex(device.sent[0].cdb), "0A E0 00 90 08 00");
  // The write of the third round: its fourth data byte is the table position 8.
  EXPECT_EQ(Hex({device.sent[4].dataOut.begin(), device.sent[4].dataOut.begin() + 4}), "90 02 AC 08");
  EXPECT_EQ(result, 42);
}

// Builds only the first 16 bytes of the structure; size is what it claims to be and need not match
// the bytes supplied. It is stored with the high byte first, so 2048 becomes 00 00 08 00.
std::vector<std::uint8_t> SobReply(std::uint32_t size) {
  std::vector<std::uint8_t> reply(16, 0);
  reply[3] = 1;  // word 0 = 1: every word converted
  reply[4] = 0xA5, reply[5] = 0xA5, reply[6] = 0x5A, reply[7] = 0x5A;
  reply[8] = static_cast<std::uint8_t>(size >> 24);
  reply[9] = static_cast<std::uint8_t>(size >> 16);
  reply[10] = static_cast<std::uint8_t>(size >> 8);
  reply[11] = static_cast<std::uint8_t>(size);
  return reply;
}

TEST_F(EnclosureCommandsTest, SelfDescribingStructureIsReadUntilItsSizeSettles) {
  FakeScsiDevice device;
  // The first read asks for 1024 bytes and learns of 2048, so a second asks for 2048. That one
  // reports the same size, which ends the loop.
  device.replies = {Reply{SobReply(2048)}, Reply{SobReply(2048)}};
  ReadSOB command;
  ASSERT_TRUE(command.Send(device));
  ASSERT_EQ(device.sent.size(), 2u);
  EXPECT_EQ(Hex(device.sent[0].cdb), "3C 05 00 00 00 00 00 04 00 00");
  EXPECT_EQ(Hex(device.sent[1].cdb), "3C 05 00 00 00 00 00 08 00 00");
  EXPECT_EQ(command.GetBuffer().size(), 2048u);
  std::uint32_t size = 0;
  std::memcpy(&size, command.GetBuffer().data() + 8, 4);
  // The size word is in host order by now, as the command converts the words it received.
  EXPECT_EQ(size, 2048u);
}

TEST_F(EnclosureCommandsTest, SelfDescribingStructureWithRunawaySizesFails) {
  // The first size rises by 16 with each read and never settles, so the read limit has to end it.
  // The second is one more than the largest 24-bit length, 0xFFFFFF. The third is too small to
  // include the size word itself, which ends at byte 12.
  struct Case {
    const char* name;
    std::function<std::uint32_t(std::size_t)> size;
  } cases[] = {
      {"size grows on every read", [](std::size_t n) { return static_cast<std::uint32_t>(1024 + 16 * (n + 1)); }},
      {"size beyond the CDB field", [](std::size_t) { return 0x01000000u; }},
      {"size below the header", [](std::size_t) { return 4u; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice device;
    device.respond = [&](const qmvlk_test::SentCdb&) { return Reply{SobReply(c.size(device.sent.size()))}; };
    ReadSOB command;
    EXPECT_FALSE(command.Send(device));
    EXPECT_LE(device.sent.size(), static_cast<std::size_t>(ReadSOB::kMaximumReads));
    // A failed read leaves no partial structure behind for the caller.
    EXPECT_TRUE(command.GetBuffer().empty());
  }
}

}  // namespace
