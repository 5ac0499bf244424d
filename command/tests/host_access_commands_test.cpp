#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/host_access_commands.h"
#include "fake_scsi_device.h"

namespace {

using qmvlk_test::FakeScsiDevice;
using qmvlk_test::Reply;

void PutBig32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 24);
  b[at + 1] = static_cast<std::uint8_t>(v >> 16);
  b[at + 2] = static_cast<std::uint8_t>(v >> 8);
  b[at + 3] = static_cast<std::uint8_t>(v);
}

TEST(HostAccessCommandsTest, ReportsCarryKeyServiceActionAndLength) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<HostAccessCommand>()> make;
    std::uint8_t opcode, action;
    std::uint32_t length;
  };
  static std::uint8_t flag;
  static Common::list<AccessControlRecord> acl;
  static Common::map<std::uint8_t, std::string> modes;
  static Common::list<HostAttributeRecord> attributes;
  static std::uint32_t result;
  const Case cases[] = {
      {"acl", [] { return std::make_unique<SSP1ReportACL>(&flag, &acl); }, 0x86, 0x00, 0xA08},
      {"modes", [] { return std::make_unique<ReportHostModes>(&modes, &result); }, 0x86, 0x18, 0xA1C},
      {"attributes", [] { return std::make_unique<ReportHostAttributes>(&attributes, &result); }, 0x86, 0x19, 0x13E0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScsiDevice device;
    auto command = c.make();
    command->SetManagementIdentifierKey("KEY12345-and-more");
    EXPECT_TRUE(command->Send(device));
    const auto& cdb = device.sent[0].cdb;
    ASSERT_EQ(cdb.size(), 16u);
    EXPECT_EQ(cdb[0], c.opcode);
    EXPECT_EQ(cdb[1], c.action);
    EXPECT_EQ(std::string(cdb.begin() + 2, cdb.begin() + 10), "KEY12345");
    EXPECT_EQ((cdb[10] << 24) | (cdb[11] << 16) | (cdb[12] << 8) | cdb[13], static_cast<int>(c.length));
    EXPECT_EQ(device.sent[0].length, c.length);
  }
}

TEST(HostAccessCommandsTest, HostAttributesAreParsedWithinTheReply) {
  struct Case {
    const char* name;
    std::uint32_t lengthField;
    std::size_t expected;
  } cases[] = {{"empty list", 4, 0}, {"two entries", 4 + 80, 2}, {"more than fit", 0xFFFFFFF0u, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> reply(0x13E0, 0);
    PutBig32(reply, 0, c.lengthField);
    PutBig32(reply, 4, 0xCAFE);
    reply[8] = 7;
    reply[9] = 0x81;
    std::memcpy(reply.data() + 16, "host-one", 8);
    FakeScsiDevice device;
    device.replies.push_back(Reply{reply});
    Common::list<HostAttributeRecord> list;
    std::uint32_t result = 0;
    ReportHostAttributes command(&list, &result);
    EXPECT_TRUE(command.Send(device));
    EXPECT_EQ(list.size(), c.expected);
    EXPECT_EQ(result, 0xCAFEu);
    if (c.expected > 0) {
      const HostAttributeRecord& first = *list.begin();
      EXPECT_EQ(first.attribute0, 7);
      EXPECT_EQ(first.attribute1, 0x81);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.hostName), 8), "host-one");
      EXPECT_EQ(first.enabled, 0);
    }
  }
}

TEST(HostAccessCommandsTest, MaintainHostAttributesFillsAtMost127Entries) {
  Common::list<HostAttributeRecord> records;
  for (int i = 0; i < 130; ++i) {
    HostAttributeRecord record;
    record.attribute0 = static_cast<std::uint8_t>(i);
    record.enabled = i % 2;
    records.push_back(record);
  }
  FakeScsiDevice device;
  const std::uint32_t value = 0x01020304;
  MaintainHostAttributes command(&records, "SECOND-KEY", value);
  command.SetManagementIdentifierKey("FIRSTKEY");
  EXPECT_TRUE(command.Send(device));
  const auto& sent = device.sent[0];
  ASSERT_EQ(sent.length, 28u + 40u * 130u);
  EXPECT_EQ(sent.cdb[0], 0x87);
  EXPECT_EQ(std::string(sent.cdb.begin() + 2, sent.cdb.begin() + 10), std::string(8, '\0'));
  EXPECT_EQ(std::string(sent.dataOut.begin() + 4, sent.dataOut.begin() + 12), "FIRSTKEY");
  EXPECT_EQ(std::string(sent.dataOut.begin() + 12, sent.dataOut.begin() + 20), "SECOND-K");
  EXPECT_EQ(sent.dataOut[27], 0x04);
  EXPECT_EQ(sent.dataOut[28 + 40 * 1 + 0], 1);
  EXPECT_EQ(sent.dataOut[28 + 40 * 1 + 1], 0x80);
  EXPECT_EQ(sent.dataOut[28 + 40 * 126], 126);
  EXPECT_EQ(sent.dataOut[28 + 40 * 127], 0);  // entry 128 left empty
}

TEST(HostAccessCommandsTest, HostModesKeepTheLaterNameAndAclTakesEntryHalves) {
  std::vector<std::uint8_t> reply(0xA1C, 0);
  PutBig32(reply, 0, 4 + 3 * 20);
  const char* names[] = {"linux", "windows", "vmware-esx-long-name"};
  const std::uint8_t numbers[] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    reply[8 + 20 * i] = numbers[i];
    std::memcpy(reply.data() + 8 + 20 * i + 4, names[i], std::min<std::size_t>(16, std::strlen(names[i])));
  }
  FakeScsiDevice device;
  device.replies.push_back(Reply{reply});
  Common::map<std::uint8_t, std::string> modes;
  std::uint32_t result = 0;
  ReportHostModes command(&modes, &result);
  EXPECT_TRUE(command.Send(device));
  EXPECT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1], "vmware-esx-long-");
  EXPECT_EQ(modes[2], "windows");

  std::vector<std::uint8_t> aclReply(0xA08, 0);
  aclReply[1] = 0x01;
  aclReply[3] = 200;  // more entries than the reply holds
  for (int i = 0; i < 8; ++i) aclReply[8 + 24 + i] = static_cast<std::uint8_t>(0x10 + i);
  for (int i = 0; i < 8; ++i) aclReply[8 + 32 + i] = static_cast<std::uint8_t>(0x20 + i);
  device.replies.push_back(Reply{aclReply});
  std::uint8_t flag = 0;
  Common::list<AccessControlRecord> acl;
  SSP1ReportACL report(&flag, &acl);
  EXPECT_TRUE(report.Send(device));
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(acl.size(), (0xA08u - 8) / 40);
  EXPECT_EQ(acl.begin()->bytes[0], 0x20);
  EXPECT_EQ(acl.begin()->bytes[8], 0x10);
}

}  // namespace
