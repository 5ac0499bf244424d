// How controller commands build their request block, learn their transfer
// size and probe the length a controller reports, against an in-memory
// BMIC device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command/controller_traits.h"
#include "command/encryption_commands.h"
#include "command/information_sense_commands.h"
#include "command/ssd_cache_commands.h"
#include "command/tests/fake_bmic_device.h"

namespace {

namespace Cmd = Interface::SysMod::Command;

using RecordingDevice = qmvlk_test::FakeBmicDevice;

// Writes a 32-bit value into the answer's buffer when it reaches offset.
std::function<bool(Cmd::BMICRequest&)> Reporting(std::size_t offset, std::uint32_t value) {
  return [=](Cmd::BMICRequest& request) {
    if (request.length >= offset + 4) std::memcpy(static_cast<std::uint8_t*>(request.buffer) + offset, &value, 4);
    return true;
  };
}

// Senses Trait's structure once; the buffer's size afterwards.
template <typename Trait>
std::uint32_t Sensed(BMICDevice& device) {
  SenseControllerCommand<Trait> command;
  EXPECT_TRUE(command.Execute(&device));
  return command.GetBufferSize();
}

// Senses with Command (a logical drive's, drive 1) once; the buffer's size afterwards.
template <typename Command>
std::uint32_t SensedWith(BMICDevice& device) {
  Command command(1);
  EXPECT_TRUE(command.Execute(&device));
  return command.GetBufferSize();
}

struct RequestCase {
  const char* name;
  std::function<void(BMICDevice&)> send;
  std::uint8_t opcode;
  std::uint32_t direction;
  std::uint32_t commandValue;
  std::uint16_t driveNumber;
  std::uint32_t length;
  std::uint32_t blockCount;
};

TEST(ControllerCommandTest, EachFormBuildsItsRequest) {
  const RequestCase cases[] = {
      {"identify controller", [](BMICDevice& d) { SenseControllerCommand<IdentifyControllerTrait>().Execute(&d); },
       0x11, Cmd::kDirectionIn, 0, 0, 512, 0},
      {"bus parameters of box 0x0102",
       [](BMICDevice& d) {
         SenseControllerCommand<SenseBusParametersTrait> c(0x0102);
         c.SetDriveNumber(3);
         c.Execute(&d);
       },
       0x65, Cmd::kDirectionIn, 0x0102, 0x0300, 1536, 0},
      {"set parameters with a transfer length",
       [](BMICDevice& d) { SetControllerCommand<SetControllerParametersTrait>(7, 9).Execute(&d); }, 0x63,
       Cmd::kDirectionOut, 7, 0, 512, 9},
      {"soft reset carries no data",
       [](BMICDevice& d) { NoTransferControllerCommand<SoftResetControllerTrait>().Execute(&d); }, 0x40,
       Cmd::kDirectionNone, 0, 0, 0, 0},
      {"logical drive 0x0102 configuration",
       [](BMICDevice& d) { SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>(0x0102).Execute(&d); },
       0x50, Cmd::kDirectionIn, 0, 0x0102, 1024, 0},
      {"logical drive write",
       [](BMICDevice& d) { SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait>(5).Execute(&d); }, 0x51,
       Cmd::kDirectionOut, 0, 5, 1024, 0},
      {"join/split of logical drive 5",
       [](BMICDevice& d) { SetLogicalDriveCommand<JoinSplitLogicalDriveTrait>(5).Execute(&d); }, 0x5E,
       Cmd::kDirectionOut, 0, 5, 1024, 0},
      {"join/split sends a record with extended maps whole",
       [](BMICDevice& d) {
         SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> split(2);
         split.SetBuffer(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(1100));
         split.Execute(&d);
       },
       0x5E, Cmd::kDirectionOut, 0, 2, 1100, 0},
      {"physical drive 0x0203: low byte atop the block field, high byte in the drive-index high byte",
       [](BMICDevice& d) { SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true>(0x0203).Execute(&d); }, 0x15,
       Cmd::kDirectionIn, 0x03000000, 0x0200, 2560, 0},
      {"physical drive 9, the other flag addresses alike",
       [](BMICDevice& d) { SetPhysicalDriveCommand<SetMNPStatisticsTrait, false>(9).Execute(&d); }, 0xF3,
       Cmd::kDirectionOut, 0x09000000, 0, 512, 0},
      {"physical drive 0x01FF keeps the block field's lower bytes",
       [](BMICDevice& d) { SensePhysicalDriveCommand<PassThroughSpecialInquiryTrait, true>(0x01FF, 0x0304).Execute(&d); },
       0x92, Cmd::kDirectionIn, 0xFF000304, 0x0100, 802, 0},
      {"small structure", [](BMICDevice& d) { SenseControllerCommand<GetTotalBoardPowerTrait>().Execute(&d); }, 0xED,
       Cmd::kDirectionIn, 0, 0, 4, 0},
      {"encryption status sub-function 9 over a value set before",
       [](BMICDevice& d) {
         SenseEncryptionClass<SenseControllerCommand<SenseEncryptionPasswordStatusTrait>,
                              SenseEncryptionPasswordStatusTrait, 9u>
             command;
         command.SetCommandValue(5);
         command.Execute(&d);
       },
       0x1E, Cmd::kDirectionIn, 9, 0, 512, 0},
      {"plain encryption status keeps its value",
       [](BMICDevice& d) { SenseControllerCommand<SenseEncryptionPasswordStatusTrait>(5).Execute(&d); }, 0x1E,
       Cmd::kDirectionIn, 5, 0, 512, 0},
      {"board power", [](BMICDevice& d) { GetTotalBoardPower().Execute(&d); }, 0xED, Cmd::kDirectionIn, 0, 0, 512, 0},
      {"power mode, block number 1", [](BMICDevice& d) { GetPowerMode().Execute(&d); }, 0xEE, Cmd::kDirectionIn, 1, 0,
       12, 0},
      {"cache memory report: function 3 index 0, drive-index low byte 1",
       [](BMICDevice& d) { SenseControllerCacheRamInfo().Execute(&d); }, 0xC1, Cmd::kDirectionIn, 0x30000, 0x0001,
       512, 0},
      {"SSD cache of unit 3 destroyed forcibly: function 2 over the unit, drive-index low byte 1",
       [](BMICDevice& d) { SetSSDCacheDestroy(3, SetSSDCacheDestroy::kForced).Execute(&d); }, 0xC0,
       Cmd::kDirectionOut, 0x20003, 0x0001, 512, 0},
      {"SSD cache of unit 3 destroyed safely",
       [](BMICDevice& d) { SetSSDCacheDestroy(3, SetSSDCacheDestroy::kSafe).Execute(&d); }, 0xC0,
       Cmd::kDirectionOut, 0x30003, 0x0001, 512, 0},
      {"SSD cache unit 3 created", [](BMICDevice& d) { SetSSDCacheConfigCreate(3).Execute(&d); }, 0xC0,
       Cmd::kDirectionOut, 0x10003, 0x0001, 512, 0},
      {"SSD cache unit 3 given new parameters", [](BMICDevice& d) { SetSSDCacheChangeParameters(3).Execute(&d); },
       0xC0, Cmd::kDirectionOut, 0x50003, 0x0001, 512, 0},
  };
  for (const RequestCase& c : cases) {
    RecordingDevice device;
    c.send(device);
    ASSERT_EQ(device.requests.size(), 1u) << c.name;
    const Cmd::BMICRequest& r = device.requests[0];
    EXPECT_EQ(r.opcode, c.opcode) << c.name;
    EXPECT_EQ(r.direction, c.direction) << c.name;
    EXPECT_EQ(r.commandValue, c.commandValue) << c.name;
    EXPECT_EQ(r.driveNumber, c.driveNumber) << c.name;
    EXPECT_EQ(r.length, c.length) << c.name;
    EXPECT_EQ(r.buffer == nullptr, c.length == 0) << c.name;
    EXPECT_EQ(r.blockCount, c.blockCount) << c.name;
    EXPECT_EQ(r.senseLength, BmicCommand::kSenseBufferSize) << c.name;
  }
}

// The controller CDB the system access layer makes of a request: byte 1
// the drive index's low byte, bytes 2-5 the command value (big-endian),
// byte 6 the opcode, 7-8 the length, byte 9 the drive index's high byte.
std::string ControllerCdb(const Cmd::BMICRequest& r) {
  const std::uint8_t cdb[10] = {static_cast<std::uint8_t>(r.direction == Cmd::kDirectionIn ? 0x26 : 0x27),
                                static_cast<std::uint8_t>(r.driveNumber),
                                static_cast<std::uint8_t>(r.commandValue >> 24),
                                static_cast<std::uint8_t>(r.commandValue >> 16),
                                static_cast<std::uint8_t>(r.commandValue >> 8),
                                static_cast<std::uint8_t>(r.commandValue),
                                r.opcode,
                                static_cast<std::uint8_t>(r.length >> 8),
                                static_cast<std::uint8_t>(r.length),
                                static_cast<std::uint8_t>(r.driveNumber >> 8)};
  char text[40];
  std::snprintf(text, sizeof text, "%02X %02X %02X %02X %02X %02X %02X %02X %02X %02X", cdb[0], cdb[1], cdb[2], cdb[3],
                cdb[4], cdb[5], cdb[6], cdb[7], cdb[8], cdb[9]);
  return text;
}

// An encryption page read follows the transfer size the device keeps for
// 0x1E: none kept teaches it the page's 512 bytes, a larger one grows the
// buffer (zero-filled), a smaller one changes nothing. Sent again, the
// command names its page again and a grown buffer stays grown.
TEST(ControllerCommandTest, EncryptionPageReadFollowsTheSizeTheDeviceKeeps) {
  const struct {
    const char* name;
    unsigned int kept;
    const char* cdb;
    unsigned int recorded;
  } cases[] = {
      {"none kept", 0, "26 00 00 00 00 03 1E 02 00 00", 512},
      {"1024 kept", 1024, "26 00 00 00 00 03 1E 04 00 00", 1024},
      {"256 kept", 256, "26 00 00 00 00 03 1E 02 00 00", 256},
  };
  for (const auto& c : cases) {
    RecordingDevice device;
    if (c.kept != 0) device.sizes[0x1E] = c.kept;
    bool zeroFilled = true;
    device.answer = [&zeroFilled](Cmd::BMICRequest& r) {
      const auto* bytes = static_cast<const std::uint8_t*>(r.buffer);
      zeroFilled = zeroFilled && std::all_of(bytes, bytes + r.length, [](std::uint8_t b) { return b == 0; });
      std::memset(r.buffer, 0x5A, r.length);  // the controller's page
      return true;
    };
    SenseEncryptionRecoveryParams command;
    ASSERT_TRUE(command.Execute(&device)) << c.name;
    ASSERT_EQ(device.requests.size(), 1u) << c.name;
    EXPECT_EQ(ControllerCdb(device.requests[0]), c.cdb) << c.name;
    EXPECT_TRUE(zeroFilled) << c.name;
    EXPECT_EQ(device.sizes[0x1E], c.recorded) << c.name;

    const std::uint32_t size = command.GetBufferSize();
    command.SetCommandValue(7);
    device.sizes[0x1E] = 512;
    ASSERT_TRUE(command.Execute(&device)) << c.name;
    EXPECT_EQ(device.requests[1].commandValue, 3u) << c.name;
    EXPECT_EQ(device.requests[1].length, size) << c.name;
  }

  // The recovery parameters written: the same structure, sent out under
  // its own code, as it was when the command was made.
  RecordingDevice device;
  std::vector<std::uint8_t> sent;
  device.answer = [&sent](Cmd::BMICRequest& r) {
    const auto* bytes = static_cast<const std::uint8_t*>(r.buffer);
    sent.assign(bytes, bytes + r.length);
    return true;
  };
  SetControllerEncryptionRecoveryParams::Request request;
  request.bytes()[20] = 'Q';
  SetControllerEncryptionRecoveryParams set(request);
  request.bytes()[20] = 'X';
  ASSERT_TRUE(set.Execute(&device));
  EXPECT_EQ(ControllerCdb(device.requests[0]), "27 00 00 00 00 15 1E 02 00 00");
  ASSERT_EQ(sent.size(), 512u);
  EXPECT_EQ(sent[20], 'Q');
}

// The MNP statistics sense: byte 1 is 0, byte 2 the drive number's low
// byte, byte 3 the set, byte 4 the function, byte 9 the high byte.
TEST(ControllerCommandTest, MnpStatisticsSenseAddressesTheDriveThroughItsBlockField) {
  const struct {
    const char* name;
    std::uint16_t drive;
    std::uint8_t selector;
    std::uint8_t function;
    const char* cdb;
  } cases[] = {
      {"drive 9, since the factory", 9, SenseMNPStatistics::kSinceFactory, SenseMNPStatistics::kReadStatistics,
       "26 00 09 00 02 00 A0 02 00 00"},
      {"drive 0x0203", 0x0203, SenseMNPStatistics::kSinceFactory, SenseMNPStatistics::kReadStatistics,
       "26 00 03 00 02 00 A0 02 00 02"},
      {"drive 0x01FF since the last reset, after a write", 0x01FF, SenseMNPStatistics::kSinceReset,
       SenseMNPStatistics::kReadAfterWrite, "26 00 FF 01 08 00 A0 02 00 01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device;
    SenseMNPStatistics command(c.drive, c.selector, c.function);
    command.Execute(&device);
    // Sent twice, the block field is rebuilt, never added to.
    command.Execute(&device);
    ASSERT_EQ(device.requests.size(), 2u);
    for (const Cmd::BMICRequest& r : device.requests) EXPECT_EQ(ControllerCdb(r), c.cdb);
  }
}

// The drive error log is addressed as the statistics are: byte 2 the
// drive number's low byte, byte 9 its high byte, bytes 1 and 3 to 5 zero;
// it asks for the size the device keeps for 0xA6 and grows its buffer to
// it, keeping 1,536 when the device keeps none.
TEST(ControllerCommandTest, DriveErrorLogSenseAddressesTheDriveAndLearnsItsSize) {
  const struct {
    const char* name;
    std::uint16_t drive;
    unsigned int kept;  // 0: the device keeps no size for 0xA6
    const char* cdb;
    unsigned int buffer;
  } cases[] = {
      {"drive 0x0105", 0x0105, 0, "26 00 05 00 00 00 A6 06 00 01", 1536},
      {"drive 7", 7, 0, "26 00 07 00 00 00 A6 06 00 00", 1536},
      {"a kept size of 2,048", 0x0105, 2048, "26 00 05 00 00 00 A6 08 00 01", 2048},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device;
    if (c.kept != 0) device.sizes[0xA6] = c.kept;
    SenseSerialSCSIErrorLog command(c.drive);
    command.Execute(&device);
    ASSERT_EQ(device.requests.size(), 1u);
    EXPECT_EQ(ControllerCdb(device.requests[0]), c.cdb);
    EXPECT_EQ(device.sizes[0xA6], c.buffer);
    EXPECT_EQ(command.GetBufferSize(), c.buffer);
    const unsigned char* bytes = command.GetBytes();
    EXPECT_TRUE(std::all_of(bytes, bytes + command.GetBufferSize(), [](unsigned char b) { return b == 0; }));
  }
}

TEST(ControllerCommandTest, FirstDataInUseTeachesTheDeviceTheDefaultSize) {
  struct {
    const char* name;
    std::function<void(BMICDevice&)> send;
    unsigned char opcode;
    unsigned int size;
  } cases[] = {
      {"identify physical drive",
       [](BMICDevice& d) { SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true>(1).Execute(&d); }, 0x15, 2560},
      {"logical drive status",
       [](BMICDevice& d) { SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait>(0).Execute(&d); }, 0x12, 1536},
      {"deferred update status",
       [](BMICDevice& d) { SenseControllerCommand<SenseDeferredUpdateStatusTrait>().Execute(&d); }, 0x27, 156},
      {"local NVRAM", [](BMICDevice& d) { SenseControllerCommand<PellorLocalNVRAMTrait>().Execute(&d); }, 0x43, 8192},
      {"encryption status",
       [](BMICDevice& d) { SenseControllerCommand<SenseEncryptionPasswordStatusTrait>().Execute(&d); }, 0x1E, 512},
      {"power mode", [](BMICDevice& d) { SenseControllerCommand<GetPowerModeTrait>().Execute(&d); }, 0xEE, 12},
      // Its structure holds 4 bytes; the board-power command reads 512.
      {"board power", [](BMICDevice& d) { GetTotalBoardPower().Execute(&d); }, 0xED, 512},
  };
  for (const auto& c : cases) {
    RecordingDevice device;
    c.send(device);
    EXPECT_EQ(device.sizes[c.opcode], c.size) << c.name;
    ASSERT_EQ(device.requests.size(), 1u) << c.name;
    EXPECT_EQ(device.requests[0].length, c.size) << c.name;
  }
  // Writes learn nothing.
  RecordingDevice device;
  SetControllerCommand<SetControllerParametersTrait>().Execute(&device);
  EXPECT_TRUE(device.sizes.empty());
}

TEST(ControllerCommandTest, BufferFollowsTheLearnedSize) {
  RecordingDevice device;
  device.sizes[0x64] = 1024;
  SenseControllerCommand<SenseControllerParametersTrait> grown;
  std::memset(grown.GetBytes(), 0xAB, grown.GetBufferSize());
  EXPECT_TRUE(grown.Execute(&device));
  EXPECT_EQ(grown.GetBufferSize(), 1024u);
  EXPECT_EQ(device.requests.back().length, 1024u);
  EXPECT_EQ(grown.GetBytes()[0], 0);  // replaced by a zero-filled buffer

  SenseControllerCommand<SenseControllerParametersTrait> larger;
  larger.SetBuffer(Common::copy_ptr<_CONTROLLER_PARAMETERS>::ByteArray(4096));
  EXPECT_TRUE(larger.Execute(&device));
  EXPECT_EQ(device.requests.back().length, 4096u);  // keeps and sends its larger buffer

  // A set command sends a copy of the whole sensed buffer.
  SetControllerCommand<SetControllerParametersTrait> set;
  set.SetBuffer(grown.GetBuffer());
  EXPECT_TRUE(set.Execute(&device));
  EXPECT_EQ(device.requests.back().length, 1024u);
}

struct ProbeCase {
  const char* name;
  std::uint32_t reported;
  std::size_t transfers;
  std::vector<std::uint32_t> lengths;
  unsigned int recorded;
  std::uint32_t bufferSize;
};

TEST(ControllerCommandTest, IdentifyControllerLearnsTheReportedLength) {
  const ProbeCase cases[] = {
      {"nothing reported", 0, 1, {512}, 512, 512},
      {"a longer whole", 1024, 2, {512, 1024}, 1024, 1024},
      {"a shorter whole", 300, 1, {512}, 300, 512},
      {"an unbelievable length", 0xFFFFFFFF, 1, {512}, 512, 512},
      {"beyond what the CDB carries", 0x10000, 1, {512}, 512, 512},
  };
  for (const ProbeCase& c : cases) {
    RecordingDevice device;
    device.answer = Reporting(offsetof(_IDENTIFY_CONTROLLER, dwTotalStructureLength), c.reported);
    SenseControllerCommand<IdentifyControllerTrait> identify;
    EXPECT_TRUE(identify.Execute(&device)) << c.name;
    ASSERT_EQ(device.requests.size(), c.transfers) << c.name;
    for (std::size_t i = 0; i < c.transfers; ++i) EXPECT_EQ(device.requests[i].length, c.lengths[i]) << c.name;
    EXPECT_EQ(device.sizes[0x11], c.recorded) << c.name;
    EXPECT_EQ(identify.GetBufferSize(), c.bufferSize) << c.name;

    // The next identify on the device transfers its whole length at once.
    device.requests.clear();
    SenseControllerCommand<IdentifyControllerTrait> again;
    EXPECT_TRUE(again.Execute(&device)) << c.name;
    ASSERT_EQ(device.requests.size(), 1u) << c.name;
    EXPECT_EQ(device.requests[0].length, c.bufferSize) << c.name;
  }
}

// Every sense whose structure reports its whole length, and the fixed ones
// beside them: the transfers of a first sense to a device answering with a
// longer whole at the structure's own offset, then of a second sense.
TEST(ControllerCommandTest, EachStructureLearnsItsLengthAtItsOwnOffset) {
  struct {
    const char* name;
    std::function<std::uint32_t(BMICDevice&)> send;  // the buffer size after the send
    unsigned char opcode;
    std::size_t offset;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> second;
  } cases[] = {
      {"maintenance", [](BMICDevice& d) { return Sensed<SenseMaintenanceTrait>(d); }, 0x17, 268, {512, 4096}, {4096}},
      {"expansion ability", [](BMICDevice& d) { return Sensed<SenseExpansionAbilityTrait>(d); }, 0x59, 44,
       {512, 4096}, {4096}},
      {"bus parameters", [](BMICDevice& d) { return Sensed<SenseBusParametersTrait>(d); }, 0x65, 412, {1536, 4096},
       {4096}},
      {"subsystem information", [](BMICDevice& d) { return Sensed<SenseSubsystemInformationTrait>(d); }, 0x66, 704,
       {2048, 4096}, {4096}},
      {"surface status", [](BMICDevice& d) { return Sensed<SenseSurfaceStatusTrait>(d); }, 0x70, 1422, {8192},
       {8192}},
      {"cache configuration", [](BMICDevice& d) { return Sensed<SenseControllerCacheConfigStatusTrait>(d); }, 0xC1,
       16, {512, 4096}, {4096}},
      {"erase state", [](BMICDevice& d) { return Sensed<SenseDriveEraseProgressTrait>(d); }, 0xE5, 12, {512, 4096},
       {4096}},
      // Fixed sizes: one send whatever the answer holds at that offset.
      {"MNP status", [](BMICDevice& d) { return Sensed<SenseMNPStatusTrait>(d); }, 0x72, 16, {512}, {512}},
      {"controller parameters", [](BMICDevice& d) { return Sensed<SenseControllerParametersTrait>(d); }, 0x64, 188,
       {512}, {512}},
  };
  for (const auto& c : cases) {
    RecordingDevice device;
    device.answer = Reporting(c.offset, 4096);
    const std::uint32_t grown = c.send(device);
    std::vector<std::uint32_t> lengths;
    for (const Cmd::BMICRequest& r : device.requests) lengths.push_back(r.length);
    EXPECT_EQ(lengths, c.first) << c.name;
    EXPECT_EQ(grown, c.first.back()) << c.name;
    device.requests.clear();
    c.send(device);
    lengths.clear();
    for (const Cmd::BMICRequest& r : device.requests) lengths.push_back(r.length);
    EXPECT_EQ(lengths, c.second) << c.name;
  }
}

TEST(ControllerCommandTest, FailedFirstIdentifyKeepsTheDefault) {
  RecordingDevice device;
  device.answer = [](Cmd::BMICRequest& request) {
    std::uint32_t value = 2048;
    std::memcpy(static_cast<std::uint8_t*>(request.buffer) + 196, &value, 4);
    request.scsiStatus = 2;
    return false;
  };
  SenseControllerCommand<IdentifyControllerTrait> identify;
  identify.SetRetryLimit(0);
  EXPECT_FALSE(identify.Execute(&device));
  EXPECT_EQ(device.requests.size(), 1u);
  EXPECT_EQ(device.sizes[0x11], 512u);
}

TEST(ControllerCommandTest, LogicalDriveRecordsProbeOnlyOnLargeControllers) {
  struct {
    const char* name;
    std::uint16_t maxLogical;
    std::uint16_t maxPhysical;
    std::uint32_t reported;
    std::size_t transfers;
    unsigned int recorded;
  } cases[] = {
      {"small controller", 32, 128, 2048, 1, 1024},
      {"many logical drives", 64, 128, 2048, 2, 2048},
      {"many physical drives", 32, 256, 2048, 2, 2048},
      {"large controller reporting nothing", 64, 256, 0, 2, 1024},
      {"large controller reporting nonsense", 64, 256, 0x7FFFFFFF, 2, 1024},
      // Shorter than the fixed part: a record is never cut below it.
      {"large controller reporting less than the fixed part", 64, 256, 512, 2, 1024},
  };
  // Change configuration (0x54) and join/split (0x5E) are sent only as set
  // commands; read as data in, they learn their size as the sense does.
  struct Form {
    std::uint8_t opcode;
    std::function<std::uint32_t(BMICDevice&)> sense;  // the buffer's size after
  };
  const Form forms[] = {
      {0x50, [](BMICDevice& d) { return SensedWith<SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait>>(d); }},
      {0x54, [](BMICDevice& d) { return SensedWith<SenseLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait>>(d); }},
      {0x5E, [](BMICDevice& d) { return SensedWith<SenseLogicalDriveCommand<JoinSplitLogicalDriveTrait>>(d); }},
  };
  for (const auto& c : cases) {
    for (const Form& form : forms) {
      SCOPED_TRACE(testing::Message() << c.name << ", opcode " << int{form.opcode});
      RecordingDevice device(c.maxLogical, c.maxPhysical);
      device.answer = Reporting(offsetof(_LOGICAL_DRIVE_CONFIG, dwTotalStructureLength), c.reported);
      EXPECT_EQ(form.sense(device), c.recorded);
      ASSERT_EQ(device.requests.size(), c.transfers);
      EXPECT_EQ(device.requests.front().opcode, form.opcode);
      EXPECT_EQ(device.requests.front().length, 1024u);
      EXPECT_EQ(device.sizes[form.opcode], c.recorded);
      EXPECT_EQ(device.requests.back().length, c.recorded);
    }
  }
}

// The set forms of change configuration and join/split hand the controller
// the record as the caller prepared it, every byte and its whole length:
// a record sensed with extended drive maps goes back with them.
TEST(ControllerCommandTest, ChangeAndJoinSplitSendThePreparedRecordWhole) {
  struct Send {
    std::uint8_t opcode;
    std::function<void(BMICDevice&, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>&)> send;
  };
  const Send sends[] = {
      {0x54,
       [](BMICDevice& d, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
         SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(5);
         change.SetBuffer(record);
         change.Execute(&d);
       }},
      {0x5E,
       [](BMICDevice& d, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
         SetLogicalDriveCommand<JoinSplitLogicalDriveTrait> join(5);
         join.SetBuffer(record);
         join.Execute(&d);
       }},
  };
  for (const std::uint32_t length : {1024u, 2048u}) {
    for (const Send& s : sends) {
      SCOPED_TRACE(testing::Message() << "opcode " << int{s.opcode} << ", " << length << " bytes");
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>::ByteArray(length);
      for (std::uint32_t i = 0; i < length; ++i) record.bytes()[i] = static_cast<std::uint8_t>(i * 7 + 1);
      const std::vector<std::uint8_t> prepared(record.bytes(), record.bytes() + length);
      RecordingDevice device;
      std::vector<std::uint8_t> sent;
      device.answer = [&sent](Cmd::BMICRequest& request) {
        const auto* bytes = static_cast<const std::uint8_t*>(request.buffer);
        sent.assign(bytes, bytes + request.length);
        return true;
      };
      s.send(device, record);
      ASSERT_EQ(device.requests.size(), 1u);
      const Cmd::BMICRequest& r = device.requests[0];
      EXPECT_EQ(r.opcode, s.opcode);
      EXPECT_EQ(r.direction, Cmd::kDirectionOut);
      EXPECT_EQ(r.commandValue, 0u);
      EXPECT_EQ(r.driveNumber, 5u);
      EXPECT_EQ(r.blockCount, 0u);
      EXPECT_EQ(r.length, length);
      EXPECT_EQ(sent, prepared);
    }
  }
}

// The size learned from an unused slot's record (its fixed part) is not the
// size of a configured drive's on a controller past 128 drives: that record
// is sent for again whole, and every later sense takes its length at once.
// Cut at the learned 1,024 bytes, its extended drive maps would be lost.
TEST(ControllerCommandTest, ALogicalDriveRecordLongerThanTheLearnedSizeIsReadAgainWhole) {
  RecordingDevice device(64, 256);
  const std::size_t at = offsetof(_LOGICAL_DRIVE_CONFIG, dwTotalStructureLength);
  device.answer = [at](Cmd::BMICRequest& request) {
    const std::uint32_t length = request.driveNumber == 5 ? 1024 : 2048;
    if (request.length >= at + 4) std::memcpy(static_cast<std::uint8_t*>(request.buffer) + at, &length, 4);
    return true;
  };
  struct {
    std::uint16_t drive;
    std::vector<std::uint32_t> lengths;
  } const senses[] = {{5, {1024, 1024}}, {1, {1024, 2048}}, {2, {2048}}};
  for (const auto& c : senses) {
    device.requests.clear();
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(c.drive);
    EXPECT_TRUE(config.Execute(&device)) << c.drive;
    std::vector<std::uint32_t> lengths;
    for (const Cmd::BMICRequest& r : device.requests) lengths.push_back(r.length);
    EXPECT_EQ(lengths, c.lengths) << c.drive;
    EXPECT_EQ(config.GetBufferSize(), c.lengths.back()) << c.drive;
  }
  EXPECT_EQ(device.sizes[0x50], 2048u);
}

// The mirror drive pairs (0x5D) of logical drive 3, then of drive 4 on the
// same device: each reply reports its length at offset 516.
TEST(ControllerCommandTest, MirrorDrivePairsProbeTheirLengthOnceOnLargeControllers) {
  struct {
    const char* name;
    std::uint16_t maxLogical, maxPhysical;
    std::uint32_t reported;
    std::vector<std::uint32_t> first, second;  // the lengths sent
  } const cases[] = {
      {"small controller", 32, 128, 2048, {1024}, {1024}},
      {"33 logical drives", 33, 128, 2048, {1024, 2048}, {2048}},
      {"129 physical drives", 32, 129, 2048, {1024, 2048}, {2048}},
      {"a length of 0", 64, 256, 0, {1024, 1024}, {1024}},
      {"the fixed length", 64, 256, 1024, {1024, 1024}, {1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(c.maxLogical, c.maxPhysical);
    device.answer = Reporting(516, c.reported);
    for (const std::uint16_t drive : {3, 4}) {
      device.requests.clear();
      SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairs(drive);
      EXPECT_TRUE(pairs.Execute(&device));
      std::vector<std::uint32_t> lengths;
      for (const Cmd::BMICRequest& r : device.requests) {
        lengths.push_back(r.length);
        EXPECT_EQ(r.opcode, 0x5D);
        EXPECT_EQ(r.direction, Cmd::kDirectionIn);
        EXPECT_EQ(r.driveNumber, drive);
        EXPECT_EQ(r.commandValue, 0u);
        EXPECT_EQ(r.blockCount, 0u);
      }
      EXPECT_EQ(lengths, drive == 3 ? c.first : c.second) << drive;
      EXPECT_EQ(pairs.GetBufferSize(), lengths.back()) << drive;
    }
  }
}

// Mirror pairs on a large controller whose replies report 2,048 bytes:
// a first read whose probe fails keeps 1,024 bytes and sends once more at
// that size; a later read sends once at the size learned, however long its
// reply says it is. Nothing is sent a third time.
TEST(ControllerCommandTest, MirrorDrivePairsSendAtTheLearnedSizeOnly) {
  const struct {
    const char* name;
    std::uint32_t learned;  // the size learned before, 0 for none
    int refused;            // the sends refused first
    std::vector<std::uint32_t> lengths;
  } cases[] = {
      {"probe refused", 0, 1, {1024, 1024}},
      {"a size learned from a shorter reply", 1536, 0, {1536}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDevice device(64, 512);
    if (c.learned != 0) device.sizes[0x5D] = c.learned;
    int sends = 0;
    const auto reporting = Reporting(516, 2048);
    device.answer = [&](Cmd::BMICRequest& request) { return ++sends > c.refused && reporting(request); };
    SenseLogicalDriveCommand<MirrorDrivePairInfoTrait> pairs(3);
    EXPECT_TRUE(pairs.Execute(&device));
    std::vector<std::uint32_t> lengths;
    for (const Cmd::BMICRequest& r : device.requests) lengths.push_back(r.length);
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(pairs.GetBufferSize(), c.lengths.back());
    EXPECT_EQ(device.sizes[0x5D], c.lengths.back());
  }
}

TEST(ControllerCommandTest, PerformanceSampleAlwaysProbesItsLength) {
  RecordingDevice device;
  device.answer = Reporting(0x48, 6000);
  SenseControllerCommand<SamplePMSDataTrait> sample;
  EXPECT_TRUE(sample.Execute(&device));
  ASSERT_EQ(device.requests.size(), 2u);
  EXPECT_EQ(device.requests[0].length, 5464u);
  EXPECT_EQ(device.requests[1].length, 6000u);
  EXPECT_EQ(device.sizes[0xA8], 6000u);
}

TEST(ControllerCommandTest, CopiesOwnTheirBuffers) {
  SenseControllerCommand<IdentifyControllerTrait> original;
  original.GetData()->bConfiguredLogicalDrives = 7;
  SenseControllerCommand<IdentifyControllerTrait> copy(original);
  copy.GetData()->bConfiguredLogicalDrives = 9;
  EXPECT_NE(copy.GetData(), original.GetData());
  EXPECT_EQ(original.GetData()->bConfiguredLogicalDrives, 7);
}

}  // namespace
