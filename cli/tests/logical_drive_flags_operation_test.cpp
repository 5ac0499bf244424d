// Hiding and showing logical drives, and their drive-mix flag, as the
// started application performs them on a copy of two-arrays.json (array
// A: logical drive 0; array B: logical drives 1 and 2): the configuration
// writes and host rescans sent, and what the simulated controller saved.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/global_capability_mask.h"
#include "core/operation_arguments.h"
#include "core/operation_registration.h"
#include "operations/config/write_set_volume_mix_flag.h"
#include "operations/config/write_set_volume_visibility.h"
#include "schema/logical_drive.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

class LogicalDriveFlagsOperationTest : public SimulatedAppTest {
 protected:
  LogicalDriveFlagsOperationTest() : SimulatedAppTest("two-arrays.json") {}

  void SetUp() override {
    SimulatedAppTest::SetUp();
    RunCommand("controller all show config");
  }

  Handle Find(const std::string& type, const std::string& name, const std::string& value) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::Attribute(name, value));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle Array(int number) { return Find("ATTR_VALUE_TYPE_ARRAY", "ATTR_NAME_ARRAY_NUMBER", std::to_string(number)); }
  Handle Logical(int number) {
    return Find("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", std::to_string(number));
  }

  Core::OperationReturn Perform(const Handle& device, const std::string& visible) {
    return Perform(device, Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteSetVolumeVisibility()),
                   "ATTR_NAME_VOLUME_VISIBLE", visible);
  }
  Core::OperationReturn Perform(const Handle& device, Common::shared_ptr<Core::DeviceOperation> operation,
                                const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(*operation, name, value);
    const std::string log = m_directory + "/commands.log";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = device->Perform(operation);
    Sim::SetCommandLogPath("");
    return result;
  }
  // The configuration writes (BMIC 0x51) and host rescans the last
  // Perform sent.
  int Count(bool rescans) const {
    int count = 0;
    std::ifstream in(m_directory + "/commands.log");
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      if (rescans) {
        count += entry.contains("hostRescan") ? 1 : 0;
        continue;
      }
      const std::string cdb = entry.value("cdb", "");
      if (cdb.size() >= 14 && cdb.compare(0, 2, "27") == 0 && cdb.compare(12, 2, "51") == 0) ++count;
    }
    return count;
  }
  // Whether the saved copy marks logical drive number of array index hidden.
  bool SavedHidden(int array, int drive) const {
    const json saved = json::parse(ReadFile(TopologyPath()));
    const json& logical = saved["controllers"][0]["arrays"][array]["logicalDrives"][drive];
    return logical.contains("details") && logical["details"].value("hidden", false);
  }
};

TEST_F(LogicalDriveFlagsOperationTest, HidesAndShowsOneLogicalDrive) {
  ASSERT_TRUE(Logical(0));
  ASSERT_TRUE(Perform(Logical(0), "ATTR_VALUE_VOLUME_VISIBLE_FALSE").IsSuccess());
  EXPECT_EQ(1, Count(false));
  EXPECT_EQ(1, Count(true));
  EXPECT_TRUE(SavedHidden(0, 0));
  EXPECT_FALSE(SavedHidden(1, 0));

  RunCommand("controller all show config");
  ASSERT_TRUE(Logical(0));
  EXPECT_EQ("ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE", Logical(0)->GetValueFor("ATTR_NAME_IS_VOLUME_HIDDEN"));
  ASSERT_TRUE(Perform(Logical(0), "ATTR_VALUE_VOLUME_VISIBLE_TRUE").IsSuccess());
  EXPECT_EQ(1, Count(false));
  EXPECT_FALSE(SavedHidden(0, 0));
}

TEST_F(LogicalDriveFlagsOperationTest, AnArrayIsWrittenDriveByDriveAndRescannedOnce) {
  const Handle arrayB = Array(1);
  ASSERT_TRUE(arrayB);
  ASSERT_TRUE(Perform(arrayB, "ATTR_VALUE_VOLUME_VISIBLE_FALSE").IsSuccess());
  EXPECT_EQ(2, Count(false));
  EXPECT_EQ(1, Count(true));
  EXPECT_TRUE(SavedHidden(1, 0));
  EXPECT_TRUE(SavedHidden(1, 1));
  EXPECT_FALSE(SavedHidden(0, 0));
}

// An invalid value sends nothing; a logical drive refuses it without a
// rescan, an array still rescans its host once and answers success.
TEST_F(LogicalDriveFlagsOperationTest, AnInvalidValueSendsNothing) {
  const std::string before = ReadFile(TopologyPath());
  const struct {
    Handle device;
    const char* status;
    int rescans;
  } cases[] = {
      {Array(1), "ATTR_VALUE_STATUS_SUCCESS", 1},
      {Logical(0), "ATTR_VALUE_STATUS_ARGUMENT_INVALID", 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.device);
    const Core::OperationReturn result = Perform(c.device, "ATTR_VALUE_VOLUME_VISIBLE_MAYBE");
    EXPECT_EQ(c.status, result.GetValueFor("ATTR_NAME_STATUS"));
    EXPECT_EQ(0, Count(false));
    EXPECT_EQ(c.rescans, Count(true));
  }
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

// The value is read from the volume-visible argument alone: the drive's
// own hidden attribute given as the argument is a missing argument.
TEST_F(LogicalDriveFlagsOperationTest, TheHiddenAttributeIsNoArgument) {
  const std::string before = ReadFile(TopologyPath());
  const Core::OperationReturn result =
      Perform(Logical(0), Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteSetVolumeVisibility()),
              "ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE");
  EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_MISSING", result.GetValueFor("ATTR_NAME_STATUS"));
  EXPECT_EQ(0, Count(false));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(LogicalDriveFlagsOperationTest, AnArrayOfHiddenAndVisibleDrivesIsRefused) {
  const Handle arrayB = Array(1);
  ASSERT_TRUE(arrayB);
  Logical(1)->SetAttribute(Core::Attribute("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"));
  Logical(2)->SetAttribute(Core::Attribute("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE"));
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteSetVolumeVisibility());
  const Core::FilterReturn mixed = operation->pFilter()->Apply(arrayB);
  EXPECT_FALSE(mixed.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_VOLUME_VISIBILITY_NOT_CONSISTENT",
            mixed.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  Logical(2)->SetAttribute(Core::Attribute("ATTR_NAME_IS_VOLUME_HIDDEN", "ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE"));
  EXPECT_TRUE(operation->pFilter()->Apply(arrayB).IsAvailable());
}

// The controller refuses the first configuration write it is sent.
class RefusedFirstWriteTest : public LogicalDriveFlagsOperationTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(ReadFile(path));
    topology["controllers"][0]["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"count", 1}}});
    std::ofstream(path) << topology.dump(2);
  }
};

// A logical drive of the array that is refused does not stop the others:
// the drive behind it is still written and saved hidden, the host is
// rescanned once, and the refusal is the array's answer, where a success
// would say the refused drive was hidden.
TEST_F(RefusedFirstWriteTest, AnArrayGoesOnPastARefusedDriveAndSaysSo) {
  const Handle arrayB = Array(1);
  ASSERT_TRUE(arrayB);
  const Core::OperationReturn result = Perform(arrayB, "ATTR_VALUE_VOLUME_VISIBLE_FALSE");
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(2, Count(false));
  EXPECT_EQ(1, Count(true));
  EXPECT_FALSE(SavedHidden(1, 0));
  EXPECT_TRUE(SavedHidden(1, 1));
}

// fixmbr on a device that offers the visibility operation (the command
// line's operation set records it without offering it, so only here): a
// visible drive is hidden for the write of block 0 and shown again. When
// the controller refuses to hide it, block 0 is still written, the drive
// is not shown again, and the command fails on the refused step. When it refuses
// to show the drive again, the drive stays hidden and the command fails
// naming it, where exit 0 would hide a drive the host saw before.
class OfferedVisibilityFixmbrTest : public LogicalDriveFlagsOperationTest {
 protected:
  // The configuration writes (0x51) passed before one is refused; none is
  // refused when negative.
  virtual int WritesBeforeARefusal() const { return -1; }
  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(ReadFile(path));
    topology["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", std::string(1020, '0') + "DEAD"}};
    if (WritesBeforeARefusal() >= 0)
      topology["controllers"][0]["faults"] =
          json::array({{{"opcode", "0x51"}, {"commandStatus", 4}, {"after", WritesBeforeARefusal()}}});
    std::ofstream(path) << topology.dump(2);
  }
  // Runs fixmbr on logical drive 1 with the operation offered; the
  // configuration writes it sent, and what the run printed.
  std::string Fixmbr(int& writes) {
    Core::EnableDeviceOperation("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "OPERATION_WRITE_SET_VOLUME_VISIBILITY");
    Logical(0)->RefreshWriteOperations();
    const std::string log = m_directory + "/commands.log";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const std::string output = RunCommand("controller slot=2 logicaldrive 1 fixmbr");
    Sim::SetCommandLogPath("");
    writes = Count(false);
    return output;
  }
  std::string SavedBlock() const {
    const json saved = json::parse(ReadFile(TopologyPath()));
    return saved["controllers"][0]["arrays"][0]["logicalDrives"][0]["blocks"].value("0", std::string());
  }
};

class RefusedHidingFixmbrTest : public OfferedVisibilityFixmbrTest {
 protected:
  int WritesBeforeARefusal() const override { return 0; }
};

class RefusedShowingFixmbrTest : public OfferedVisibilityFixmbrTest {
 protected:
  int WritesBeforeARefusal() const override { return 1; }
};

TEST_F(OfferedVisibilityFixmbrTest, AVisibleDriveIsHiddenForTheWriteAndShownAgain) {
  int writes = 0;
  const std::string output = Fixmbr(writes);
  EXPECT_EQ(0, CError::m_nErrorCode) << output;
  EXPECT_NE(std::string::npos, output.find("Fixing MBR ...\nFixed!\n")) << output;
  EXPECT_EQ(2, writes);
  EXPECT_FALSE(SavedHidden(0, 0));
  EXPECT_EQ(std::string(1020, '0') + "55AA", SavedBlock());
}

TEST_F(RefusedHidingFixmbrTest, ARefusedHidingStillWritesTheBlockAndFails) {
  int writes = 0;
  const std::string output = Fixmbr(writes);
  EXPECT_EQ(1, CError::m_nErrorCode) << output;
  EXPECT_NE(std::string::npos, output.find("Fixing MBR ...\nFixed!\n")) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, "Error: logicaldrive 1 was fixed while the host could see it: the "
                                                 "controller refused to hide it for the repair."))
      << output;
  EXPECT_EQ(1, writes);
  EXPECT_FALSE(SavedHidden(0, 0));
  EXPECT_EQ(std::string(1020, '0') + "55AA", SavedBlock());
}

TEST_F(RefusedShowingFixmbrTest, ADriveLeftHiddenIsNamedAndFails) {
  int writes = 0;
  const std::string output = Fixmbr(writes);
  EXPECT_EQ(1, CError::m_nErrorCode) << output;
  EXPECT_NE(std::string::npos, output.find("Fixing MBR ...\nFixed!\n")) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(
      output, "Error: logicaldrive 1 was fixed, but could not be shown to the host again: it stays hidden."))
      << output;
  EXPECT_EQ(2, writes);
  EXPECT_TRUE(SavedHidden(0, 0));
  EXPECT_EQ(std::string(1020, '0') + "55AA", SavedBlock());
}

// The record logical drive number's controller senses now.
std::vector<std::uint8_t> Sensed(const Handle& drive) {
  Schema::LogicalDrive* logical = dynamic_cast<Schema::LogicalDrive*>(drive.get());
  if (logical == nullptr) return {};
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(Schema::LogicalDrive::GetDriveNumber(*drive));
  BMICDevice& transport = *logical;
  if (!sense.Execute(&transport)) return {};
  const std::uint8_t* bytes = sense.GetBuffer().bytes();
  return std::vector<std::uint8_t>(bytes, bytes + sense.GetBuffer().size());
}

// The configuration record the last Perform wrote (BMIC 0x51), as sent.
std::vector<std::uint8_t> Written(const std::string& directory) {
  std::vector<std::uint8_t> record;
  std::ifstream in(directory + "/commands.log");
  for (std::string line; std::getline(in, line);) {
    const json entry = json::parse(line);
    const std::string cdb = entry.value("cdb", "");
    if (cdb.size() < 14 || cdb.compare(0, 2, "27") != 0 || cdb.compare(12, 2, "51") != 0) continue;
    const std::string data = entry.value("data", "");
    record.clear();
    for (std::size_t at = 0; at + 1 < data.size(); at += 2)
      record.push_back(static_cast<std::uint8_t>(std::stoul(data.substr(at, 2), nullptr, 16)));
  }
  return record;
}

// Up to 128 drives the 16-byte drive map stays and the 4-byte one and the
// extended-map offset at 250 go; the bytes behind that offset go back as
// sensed: the spare map's offset (252), the drive order list's offset
// (254) and the record's length (256), which 16 bytes cleared from 250
// would lose, and a RAID 50 drive with them its drive order.
TEST_F(LogicalDriveFlagsOperationTest, HidingKeepsTheFieldsBehindTheExtendedMapOffset) {
  const Handle drive = Logical(1);
  ASSERT_TRUE(drive);
  const std::vector<std::uint8_t> sensed = Sensed(drive);
  ASSERT_EQ(1024u, sensed.size());
  ASSERT_EQ(0x04, sensed[257]);  // the length, 1024
  ASSERT_TRUE(Perform(drive, "ATTR_VALUE_VOLUME_VISIBLE_FALSE").IsSuccess());
  const std::vector<std::uint8_t> written = Written(m_directory);
  ASSERT_EQ(sensed.size(), written.size());
  EXPECT_EQ(0x02, written[73] & 0x02);
  for (std::size_t at : {46u, 47u, 48u, 49u, 250u, 251u}) EXPECT_EQ(0, written[at]) << at;
  for (std::size_t at = 98; at < 114; ++at) EXPECT_EQ(sensed[at], written[at]) << at;
  for (std::size_t at = 252; at < 266; ++at) EXPECT_EQ(sensed[at], written[at]) << at;
}

TEST_F(LogicalDriveFlagsOperationTest, TheDriveMixFlagChangesByte131Only) {
  const Handle drive = Logical(1);
  ASSERT_TRUE(drive);
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteSetVolumeMixFlag());
  // Offered only while the experimental flag is on.
  const Core::FilterReturn off = operation->pFilter()->Apply(drive);
  EXPECT_FALSE(off.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED", off.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  struct Experimental {
    Experimental() { Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = true; }
    ~Experimental() { Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental = false; }
  } experimental;
  EXPECT_TRUE(operation->pFilter()->Apply(drive).IsAvailable());

  const std::vector<std::uint8_t> sensed = Sensed(drive);
  ASSERT_GT(sensed.size(), 131u);
  ASSERT_EQ(0, sensed[131]);
  // A value other than the two writes the record back as it was read.
  EXPECT_TRUE(Perform(drive, operation, "ATTR_NAME_DRIVE_MIX", "ATTR_VALUE_DRIVE_MIX_MAYBE").IsSuccess());
  EXPECT_EQ(1, Count(false));
  EXPECT_EQ(sensed, Sensed(drive));
  EXPECT_EQ(sensed, Written(m_directory));
  operation = Common::shared_ptr<Core::DeviceOperation>(new Operations::WriteSetVolumeMixFlag());
  ASSERT_TRUE(Perform(drive, operation, "ATTR_NAME_DRIVE_MIX", "ATTR_VALUE_DRIVE_MIX_TRUE").IsSuccess());
  EXPECT_EQ(1, Count(false));
  std::vector<std::uint8_t> expected = sensed;
  expected[131] = 1;
  EXPECT_EQ(expected, Sensed(drive));
  const json saved = json::parse(ReadFile(TopologyPath()));
  EXPECT_EQ(true, saved["controllers"][0]["arrays"][1]["logicalDrives"][0]["details"].value("driveMix", false));
  EXPECT_FALSE(saved["controllers"][0]["arrays"][1]["logicalDrives"][1].contains("details"));
}

}  // namespace
