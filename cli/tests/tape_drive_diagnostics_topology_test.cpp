// The diagnostic read of tape drives, which no single command-line target
// names, on the tree that the command line's start-up builds from
// sep-tape.json: each tape drive publishes its drive status, the special
// inquiry the controller runs for it and its two identification pages,
// and the special inquiry names the drive by the block field.
#include <string>
#include <vector>

#include "cli/tests/show_topology_fixture.h"
#include "core/root_settings.h"
#include "operations/diagnostic/record_nodes.h"
#include "schema/tape_drive.h"

namespace {

using show_topology::DevicesOfType;
using show_topology::Handle;
using show_topology::ShowTopologyTest;

std::string NameOf(const Core::AttributeComposite& record) {
  const Operations::RecordMap* map = Operations::RecordMapOf(record);
  const auto name = map == nullptr ? Operations::RecordMap::const_iterator() : map->find("ATTR_NAME_NAME");
  return map == nullptr || name == map->end() ? "?" : name->second.GetText();
}

TEST_F(ShowTopologyTest, TapeDrivesGiveStatusSpecialInquiryAndIdentificationPages) {
  const Handle root = Load("sep-tape.json");
  ReadAsShowDoes(root);
  const Core::DeviceFinder::DeviceList tapes = DevicesOfType(root, "ATTR_VALUE_TYPE_TAPE_DRIVE");
  ASSERT_FALSE(tapes.empty());
  Sim::Counters& counters = m_port->GetCounters();
  for (const Handle& tape : tapes) {
    const std::string id = tape->GetValueFor("ATTR_NAME_UNIQUE_ID");
    SCOPED_TRACE(id);
    const Common::shared_ptr<Core::DeviceOperation> read = tape->GetOperation("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO");
    ASSERT_TRUE(read) << "offered";
    VLKCOMMON::FlushDeviceCache(root);
    counters.Reset();
    const Core::OperationReturn result = tape->Perform(read);
    EXPECT_TRUE(result.IsSuccess());
    const Operations::RecordNode published = Operations::RecordNodeOf(result.GetValue("ATTR_NAME_DIAGNOSTIC_DATA"));
    ASSERT_TRUE(published);
    std::vector<std::string> names;
    for (auto it = published->Begin(); it != published->End(); ++it) {
      names.push_back(NameOf(**it));
      for (auto member = (*it)->Begin(); member != (*it)->End(); ++member)
        if ((*member)->first == "ATTR_NAME_ERROR") names.back() += " (failed)";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"PHYSICAL_DRIVE_STATUS", "PASS_THROUGH_SPECIAL_INQUIRY", "VPD_PAGE_80",
                                               "VPD_PAGE_83"}));
    // The serial number page holds the drive's own serial number.
    const auto page80 = std::next(published->Begin(), 2);
    ASSERT_NE((*page80)->Begin(), (*page80)->End());
    const Operations::RecordMap* serial = Operations::RecordMapOf(**(*page80)->Begin());
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->find("ATTR_NAME_VALUE")->second.GetText(), tape->GetValueFor("ATTR_NAME_SERIAL_NUMBER"));
    // One special inquiry: the drive number's low byte in CDB byte 2, its
    // high byte in byte 9, byte 1 zero, 802 bytes.
    std::vector<std::vector<std::uint8_t>> inquiries;
    for (const Sim::Counters::SentCdb& sent : counters.SentCdbs())
      if (!sent.toDevice && sent.cdb.size() >= 10 && sent.cdb[0] == 0x26 && sent.cdb[6] == 0x92)
        inquiries.push_back(sent.cdb);
    ASSERT_EQ(inquiries.size(), 1u);
    const std::vector<std::uint8_t>& cdb = inquiries.front();
    const auto* drive = dynamic_cast<Schema::TapeDrive*>(tape.get());
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(cdb[1], 0);
    EXPECT_EQ(cdb[2], drive->GetDriveNumber() & 0xFF);
    EXPECT_EQ(cdb[9], drive->GetDriveNumber() >> 8);
    EXPECT_EQ(cdb[7], 0x03);
    EXPECT_EQ(cdb[8], 0x22);
  }
}

}  // namespace
