// The extended drive information read: the decoders of the drives' wear
// and health logs (a table of cases each), and the read against the drives
// of the simulated host bus adapter and the NVMe drive, with refused
// commands leaving what depends on them as it was.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/storagemod_extended_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/info/read_extended_info.h"
#include "schema/hba_drive.h"
#include "sim/counters.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/device_address.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace NC = Interface::StorageMod::NonCorvexPhysicalDrive;
namespace EI = Operations::ExtendedInfo;
// Shared ownership of a device. A default-constructed Handle is empty and tests false, which the
// fixture below uses to see whether its root exists yet.
typedef Common::shared_ptr<Core::Device> Handle;

// The decoders are fed hand-built buffers here, so no drive or topology is involved. The first
// half covers the two "what is offered" lists, a bitmap for pages and a directory of words for
// logs; the second half covers the wear page.
TEST(ExtendedInfoDecodersTest, PageListsAndWearLevel) {
  // 32 bytes hold 256 bits, one for each page code from 00h to FFh. Code c sits in byte c >> 3 at
  // bit c & 7, counted from the low bit.
  std::uint8_t bitmap[32] = {};
  EXPECT_EQ(EI::PageList(bitmap), "");
  bitmap[0] = 0x01;         // 00h
  // 2Fh is 47: byte 5, bit 7, hence 0x80. 36h is 54: byte 6, bit 6, hence 0x40.
  bitmap[0x2F >> 3] = 0x80;  // 2Fh
  bitmap[0x36 >> 3] = 0x40;  // 36h
  bitmap[31] = 0x80;         // FFh
  // Codes come out in ascending order as two lowercase hex digits, each followed by a space, the
  // last one too. FFh is the last bit of the last byte, so it shows that the scan reaches the end
  // of the bitmap.
  EXPECT_EQ(EI::PageList(bitmap), "00 2f 36 ff ");

  // The directory is an array of 16-bit words indexed by log address, so log n occupies bytes 2n
  // and 2n + 1. A log is listed when its word is not zero.
  std::vector<std::uint8_t> directory(512, 0);
  directory[0] = 1;                 // the version counts as log 00h
  directory[2 * 0xB6] = 1;
  // Just the high byte of the word for 30h is set, while B6h above has just its low byte set. Both
  // must be listed, so neither byte may be ignored.
  directory[2 * 0x30 + 1] = 2;
  // Listing follows the address and not the order of the assignments above. The shorter view that
  // follows ends at byte 364, right before the word of B6h, so that log drops out although the
  // buffer still holds it.
  EXPECT_EQ(EI::LogDirectoryList(Operations::StructureBytes(directory.data(), directory.size())), "00 30 b6 ");
  // A directory cut short lists only what arrived.
  EXPECT_EQ(EI::LogDirectoryList(Operations::StructureBytes(directory.data(), 2 * 0xB6)), "00 30 ");

  // The first three members are the raw numbers put in the page, the last two what decoding must
  // give.
  struct Case {
    // The utilization is in hundredths of a percent, so 1234 decodes to 12.34 and 10500 to 105.
    // For the log-full word just 0xFFFF means full; its neighbour 0xFFFE does not.
    std::uint16_t hours, utilization, logFull;
    double used;
    bool full;
  };
  // A drive used past its rating reports more than 100 percent, and that
  // is what it shows.
  const Case cases[] = {{1000, 1234, 0, 12.34, false}, {0, 0, 0xFFFF, 0, true}, {5, 10500, 0xFFFE, 105, false}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> page(64, 0);
    // Hours and utilization are stored high byte first. For 1234, which is 0x04D2, byte 26 gets
    // 0x04 and byte 27 gets 0xD2; swapped bytes would decode to 0xD204 and fail the comparison.
    page[18] = static_cast<std::uint8_t>(c.hours >> 8), page[19] = static_cast<std::uint8_t>(c.hours);
    page[26] = static_cast<std::uint8_t>(c.utilization >> 8), page[27] = static_cast<std::uint8_t>(c.utilization);
    // This word is written low byte first, unlike the two above. The chosen values give the same
    // verdict in either order, since 0xFFFF is symmetric and 0xFFFE is not full whichever way it
    // is read.
    page[28] = static_cast<std::uint8_t>(c.logFull), page[29] = static_cast<std::uint8_t>(c.logFull >> 8);
    const EI::WearLevel level = EI::DecodeWearLevel(Operations::StructureBytes(page.data(), page.size()));
    EXPECT_EQ(level.powerOnHours, c.hours);
    // The percentage comes from a division, so it is compared with a tolerance of a few units in
    // the last place and not bit for bit.
    EXPECT_DOUBLE_EQ(level.utilization, c.used);
    EXPECT_EQ(level.logFull, c.full);
  }
}

// The projection assumes that wear goes on at the rate seen so far: days = hours x (100 - used) /
// used / 24, with the fraction dropped. It yields three results that are checked together: the
// days, the 56-day flag and the warning value.
TEST(ExtendedInfoDecodersTest, WearProjection) {
  struct Case {
    double used, hours;
    // Empty when there is no rate to project from, that is when the used share or the hours are 0.
    // The flag is then false and the warning a null pointer, which differs from the explicit NONE
    // value.
    std::optional<std::uint32_t> days;
    bool within56;
    const char* warning;
  };
  // 10 percent in 1000 hours leaves 9000 hours, or 375 days; 50 percent leaves 1000 hours, or 41.7
  // days, cut to 41 and inside the 56. With 5.01 percent left there is no warning yet, with 2.01
  // left it is the 5 percent one, and with exactly 2 left the 2 percent one. At 105 the remainder
  // is negative and the days stop at 0.
  const Case cases[] = {
      {10, 1000, 375, false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
      {50, 1000, 41, true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
      {94.99, 1000, 2, true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
      {97.99, 1000, 0, true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT},
      {98, 1000, 0, true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT},
      {105, 1000, 0, true, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT},
      // Absurd hours: the days stop at the largest 32-bit count.
      {0.01, 1e12, 0xFFFFFFFFu, false, PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE},
      {0, 1000, std::nullopt, false, nullptr},
      {10, 0, std::nullopt, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    const EI::WearProjection projection = EI::ProjectWear(c.used, c.hours);
    EXPECT_EQ(projection.remainingDays, c.days);
    EXPECT_EQ(projection.within56Days, c.within56);
    // Null pointers are turned into empty text on both sides first, because a std::string must not
    // be built from null. The comparison is then by content and not by pointer.
    EXPECT_EQ(projection.utilizationWarning == nullptr ? "" : projection.utilizationWarning,
              std::string(c.warning == nullptr ? "" : c.warning));
  }
}

// Each case fills a 512-byte health log and checks the decoded fields. The temperature is the one
// field that can be missing; the others are passed on as they stand.
TEST(ExtendedInfoDecodersTest, NvmeHealth) {
  struct Case {
    std::uint16_t kelvin;
    // The percentage used is a whole byte and is not capped at 100: the case with 255 must come
    // back as 255.
    std::uint8_t used;
    std::optional<std::uint16_t> celsius;  // none at 273 K and below
    std::uint8_t usedAfter;
  };
  // Kelvin becomes Celsius by subtracting 273, so 310 gives 37 and 274 gives 1, the lowest reading
  // that is reported. 273 itself already gives none, and so does 0.
  const Case cases[] = {{310, 3, 37, 3}, {274, 3, 1, 3}, {273, 100, std::nullopt, 100},
                        {0, 255, std::nullopt, 255}, {200, 0, std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kelvin);
    std::vector<std::uint8_t> log(512, 0);
    log[0] = 0x14;
    // The temperature is low byte first and starts at an odd offset: 310 is 0x0136, so byte 1 gets
    // 0x36 and byte 2 gets 0x01.
    log[1] = static_cast<std::uint8_t>(c.kelvin), log[2] = static_cast<std::uint8_t>(c.kelvin >> 8);
    log[5] = c.used;
    // 0x10 and 0x27, low byte first, make 0x2710, which is 10000. Byte 136 opens the upper half of
    // the 16-byte counter; were it read, the result would no longer be 10000.
    log[128] = 0x10, log[129] = 0x27, log[136] = 0xFF;  // 10000 hours; the high 8 bytes are not read
    const EI::NvmeHealth health = EI::DecodeNvmeHealth(Operations::StructureBytes(log.data(), log.size()));
    EXPECT_EQ(health.criticalWarnings, 0x14);
    EXPECT_EQ(health.temperature, c.celsius);
    EXPECT_EQ(health.percentageUsed, c.usedAfter);
    EXPECT_EQ(health.powerOnHours, 10000u);
  }
}

// Install puts a topology behind the simulated port, Drive hangs a device under m_root, and Read
// runs the operation on it. Drives survive a new Install and keep their attributes, so a test can
// change the simulated hardware between two reads of one handle and see what the second read
// replaces and what it leaves.
class ReadExtendedInfoTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // Assigning an empty handle releases the fixture's hold on the device tree.
  void TearDown() override { m_root = Handle(); }

  void Install(const nlohmann::json& topology) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // file is therefore complete before InstallTopology is given its path.
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  // Parsed anew on each call, so a test may edit its copy freely. A missing or malformed file
  // throws from the parse.
  static nlohmann::json Bundled() {
    std::ifstream in(BundledTopology("hba-and-aacraid.json"));
    return nlohmann::json::parse(in);
  }

  // Node and transport mode are fixed; the protocol address alone tells the drives behind the
  // adapter apart.
  static std::string CsmiAddress(const std::string& protocol) {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldNodePath] = "/dev/mpt2ctl:0";
    fields[Core::SysMod::kFieldTransportMode] = std::string("2");
    fields[Core::SysMod::kFieldProtocolAddress] = protocol;
    return Core::SysMod::JoinDeviceAddress(fields);
  }

  // Builds a drive with the identity and interface that the tests need, without running discovery.
  // The root is made on first use and shared by the later drives of the same test.
  Handle Drive(const std::string& address, const std::string& nvmeAddress, const char* interface) {
    if (!m_root) m_root = Handle(new TestSchema::Root());
    Handle drive(new Schema::NonCorvexPhysicalDrive(address, nvmeAddress));
    // Joining both addresses gives drives with different addresses different identifiers, also
    // when one of the two is empty.
    static_cast<Schema::NonCorvexPhysicalDrive&>(*drive).SetWWID(address + nvmeAddress);
    // The interface is what separates the available from the unavailable drives in the last test,
    // so it must be set before a drive is read or filtered.
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_INTERFACE, interface));
    m_root->AddChild(drive);
    return drive;
  }

  // The NVMe drive of the bundled topology, at its node.
  Handle NvmeDrive() {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldNodePath] = "/dev/nvme0";
    const std::string nvmeAddress = Core::SysMod::JoinDeviceAddress(fields);
    // For an NVMe drive the node's address serves as both the device address and the NVMe address.
    return Drive(nvmeAddress, nvmeAddress, PD::ATTR_VALUE_INTERFACE_NVME);
  }

  // Every read gets a new operation and a new top-down context, so nothing but the drive's
  // attributes carries over from one read to the next.
  static Core::OperationReturn Read(const Handle& drive) {
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadExtendedInfo());
    read->SetContext(
        Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(Core::OperationContext::kTopDownPass)));
    return drive->Perform(read);
  }

  Handle m_root;
};

// One topology is edited and installed three times while the two handles stay the same: normal
// wear, a drive past its rating, and a tripped drive. Expectations after the first round depend on
// what the earlier reads left on the handles.
TEST_F(ReadExtendedInfoTest, SasAndSataSsdsReportTheirWear) {
  nlohmann::json topology = Bundled();
  // This is a reference into topology, so later edits through it are part of what the next Install
  // writes out.
  nlohmann::json& devices = topology["hostBusAdapters"][0]["devices"];
  for (nlohmann::json& device : devices) {
    if (device["name"] == "d1") {
      // 1000 hundredths are 10 percent in 1000 hours, the 375-day case of the projection table.
      // Describing wear is also what makes the drive offer page 36h.
      device["logs"] = {{"wear", {{"powerOnHours", 1000}, {"utilization", 1000}}}, {"powerCycles", 42}};
    }
    // 5000 hundredths are 50 percent, which projects to 41 days and so raises the 56-day warning.
    if (device["name"] == "sata0") device["logs"] = {{"wear", {{"powerOnHours", 1000}, {"utilization", 5000}}}};
  }
  Install(topology);
  Handle sas = Drive(CsmiAddress("CSMI:0:5000C50000000101"), "", PD::ATTR_VALUE_INTERFACE_SAS_SSD);
  Handle sata = Drive(CsmiAddress("CSMI:4:5000C50000000201"), "", PD::ATTR_VALUE_INTERFACE_SATA_SSD);

  ASSERT_TRUE(Read(sas).IsSuccess());
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 0d 2f 36 ");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS), "1000");
  // The utilization is published as text with six decimals, so the tests compare it as a string.
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "10.000000");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "375");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING), PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE);
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT),
            PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
  EXPECT_EQ(sas->GetValueFor(PD::kExtendedInfoPowerCyclesName), "42");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_LOG_FULL), PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE);

  ASSERT_TRUE(Read(sata).IsSuccess());
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 b6 ");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "50.000000");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "41");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING), PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE);

  // Used past its rating: the drive's own figure, and no life left.
  for (nlohmann::json& device : devices) {
    if (device["name"] == "sata0") device["logs"] = {{"wear", {{"powerOnHours", 1000}, {"utilization", 10500}}}};
  }
  Install(topology);
  // The same handle is read again, so the 50 percent and 41 days of the first read must be
  // overwritten.
  ASSERT_TRUE(Read(sata).IsSuccess());
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "105.000000");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "0");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING), PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE);
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING),
            PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT);

  // The endurance limit met: the trip, and no new estimate.
  for (nlohmann::json& device : devices) {
    // Replacing the whole logs object changes wear and trip together. Projected, 99 percent in
    // 2000 hours would leave 0 days, so the 375 still found below can only come from the first
    // read.
    if (device["name"] == "d1") device["logs"] = {{"wear", {{"powerOnHours", 2000}, {"utilization", 9900}}},
                                                  {"wearOutTripped", true}};
  }
  Install(topology);
  ASSERT_TRUE(Read(sas).IsSuccess());
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT),
            PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE);
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "99.000000");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), "375");
}

// Three rounds on the same two handles: nothing offered, the wear data refused, then the list of
// pages itself refused. Each read succeeds; the difference lies in which attributes it touches.
TEST_F(ReadExtendedInfoTest, DrivesWithoutWearLogsAndRefusedPages) {
  nlohmann::json topology = Bundled();
  Install(topology);
  // No logs described: page 36h and log B6h are not offered.
  Handle sas = Drive(CsmiAddress("CSMI:0:5000C50000000101"), "", PD::ATTR_VALUE_INTERFACE_SAS_SSD);
  Handle sata = Drive(CsmiAddress("CSMI:4:5000C50000000201"), "", PD::ATTR_VALUE_INTERFACE_SATA_SSD);
  ASSERT_TRUE(Read(sas).IsSuccess());
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 0d 2f ");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
  // No read of this drive has yielded wear so far, so the attribute must be missing and not zero.
  EXPECT_FALSE(sas->HasAttribute(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION));
  ASSERT_TRUE(Read(sata).IsSuccess());
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);

  // Refused pages: the wear page refused leaves the wear values of the
  // earlier read and marks the data unsupported; the page list refused
  // publishes nothing at all.
  sas->SetAttribute(Core::Attribute(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "12.000000"));
  // The planted 12 and 13 differ from the 20 percent described below, so a value that was wrongly
  // refreshed would show.
  sata->SetAttribute(Core::Attribute(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, "13.000000"));
  for (nlohmann::json& device : topology["hostBusAdapters"][0]["devices"]) {
    if (device["name"] == "d1") {
      device["logs"] = {{"wear", {{"powerOnHours", 10}, {"utilization", 2000}}}, {"refused", {"0x36"}}};
    }
    if (device["name"] == "sata0") {
      device["logs"] = {{"wear", {{"powerOnHours", 10}, {"utilization", 2000}}}, {"refused", {"0xB6"}}};
    }
  }
  Install(topology);
  ASSERT_TRUE(Read(sas).IsSuccess());
  // The refused page is still listed: being offered and being readable are separate facts, and
  // just the second one failed.
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 0d 2f 36 ");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "12.000000");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT),
            PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
  // The flag comes with a projection, and this drive has had none in either read.
  EXPECT_FALSE(sas->HasAttribute(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING));
  ASSERT_TRUE(Read(sata).IsSuccess());
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 b6 ");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "13.000000");

  for (nlohmann::json& device : topology["hostBusAdapters"][0]["devices"]) {
    if (device["name"] == "d1") {
      // Code 0 is the list of pages or logs itself. The wear data stays described for d1, so the
      // 12 percent below shows that without a list the wear page is not used either.
      device["logs"] = {{"wear", {{"powerOnHours", 10}, {"utilization", 2000}}}, {"refused", {0}}};
    }
    // No wear is described for sata0, so a list that did get through would be empty, as in the
    // first round. The old "00 b6 " shows that it was not replaced.
    if (device["name"] == "sata0") device["logs"] = {{"refused", {0}}};
  }
  Install(topology);
  ASSERT_TRUE(Read(sas).IsSuccess());
  ASSERT_TRUE(Read(sata).IsSuccess());
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 0d 2f 36 ");
  EXPECT_EQ(sas->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "12.000000");
  EXPECT_EQ(sata->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED_LOG_PAGE_LIST), "00 b6 ");
}

// A good read is followed by one in which the admin command fails. The second read still succeeds,
// but it marks the data unsupported and keeps the figures of the first.
TEST_F(ReadExtendedInfoTest, NvmeDrivesReportHealthAndFallBackWhenRefused) {
  nlohmann::json topology = Bundled();
  Install(topology);
  Handle nvme = NvmeDrive();
  ASSERT_TRUE(Read(nvme).IsSuccess());
  EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
  EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_INTERFACE), PD::ATTR_VALUE_INTERFACE_NVME);
  EXPECT_EQ(nvme->GetValueFor(NC::ATTR_NAME_STATUS), NC::ATTR_VALUE_STATUS_OK);
  EXPECT_EQ(nvme->GetValueFor(NC::ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE),
            NC::ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_FALSE);
  EXPECT_FALSE(nvme->GetValueFor(PD::ATTR_NAME_CURRENT_TEMPERATURE).empty());
  EXPECT_FALSE(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION).empty());
  EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT),
            PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE);
  // Kept as a copy, because the check after the failed read needs the value that the good read
  // published.
  const std::string utilization = nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION);

  // The fault makes the NVMe admin ioctl on this node return EIO; the drive itself stays in the
  // topology.
  topology["faults"] = nlohmann::json::array({{{"node", "/dev/nvme0"}, {"ioctl", "NVME_ADMIN"}, {"errno", "EIO"}}});
  Install(topology);
  ASSERT_TRUE(Read(nvme).IsSuccess());
  EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
  EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), utilization);
}

// A composite temperature of 273 K or below publishes no temperature: the
// drive keeps the one read before (37 from 310 K), never a reading wrapped
// past 16 bits.
TEST_F(ReadExtendedInfoTest, AnNvmeTemperatureAtOrBelowZeroCelsiusLeavesTheEarlierReading) {
  nlohmann::json topology = Bundled();
  Install(topology);
  Handle nvme = NvmeDrive();
  ASSERT_TRUE(Read(nvme).IsSuccess());
  // The loop below proves something only if a valid reading is already there, so this is an
  // ASSERT.
  ASSERT_EQ(nvme->GetValueFor(PD::ATTR_NAME_CURRENT_TEMPERATURE), "37");
  // 273 is the boundary, the other two lie below it. Unchecked, 0 - 273 kept in 16 bits would come
  // out as 65263.
  for (const int kelvin : {273, 0, 200}) {
    SCOPED_TRACE(kelvin);
    topology["nvmeDrives"][0]["temperatureKelvin"] = kelvin;
    // A new percentage beside the bad temperature tells "this field was skipped" from "the whole
    // log was not read".
    topology["nvmeDrives"][0]["percentageUsed"] = 4;
    Install(topology);
    ASSERT_TRUE(Read(nvme).IsSuccess());
    EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), "4");  // the log was read
    EXPECT_EQ(nvme->GetValueFor(PD::ATTR_NAME_CURRENT_TEMPERATURE), "37");
  }
}

// Just the filter is asked and no read is performed, so the addresses need not belong to drives of
// the topology. SAS and SATA without the SSD variant must be turned down.
TEST_F(ReadExtendedInfoTest, OnlySolidStateAndNvmeDrivesAreAvailable) {
  Install(Bundled());
  for (const auto& [interface, available] :
       {std::pair{PD::ATTR_VALUE_INTERFACE_SAS_SSD, true}, std::pair{PD::ATTR_VALUE_INTERFACE_SATA_SSD, true},
        std::pair{PD::ATTR_VALUE_INTERFACE_NVME, true}, std::pair{PD::ATTR_VALUE_INTERFACE_SAS, false},
        std::pair{PD::ATTR_VALUE_INTERFACE_SATA, false}}) {
    SCOPED_TRACE(interface);
    // Putting the interface into the address gives each of the five drives an identity of its own
    // under the shared root.
    Handle drive = Drive(CsmiAddress(std::string("CSMI:9:") + interface), "", interface);
    Operations::ReadExtendedInfo read;
    EXPECT_EQ(read.pFilter()->Apply(drive).IsAvailable(), available);
  }
}

}  // namespace
