// The decoders of a drive's identify data, the nominal capacity and the
// location hint, as tables of cases over hand-made identify blocks and
// drives.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/info/location_hint.h"
#include "operations/info/nominal_capacity.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "operations/info/physical_drive_identify.h"
#include "operations/info/physical_drive_wear_encryption.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace Id = Operations::PhysicalDriveIdentify;

// An identify block with the given bytes set.
class Block {
 public:
  Block() : m_bytes(2560, 0) {}
  Block& U8(std::size_t offset, std::uint8_t value) {
    m_bytes[offset] = value;
    return *this;
  }
  Block& U16(std::size_t offset, std::uint16_t value) {
    U8(offset, value & 0xFF);
    return U8(offset + 1, value >> 8);
  }
  Block& U32(std::size_t offset, std::uint32_t value) {
    U16(offset, value & 0xFFFF);
    return U16(offset + 2, value >> 16);
  }
  Block& Text(std::size_t offset, const std::string& text) {
    std::memcpy(m_bytes.data() + offset, text.data(), text.size());
    return *this;
  }
  Operations::StructureBytes Bytes() const { return Operations::StructureBytes(m_bytes.data(), m_bytes.size()); }

 private:
  std::vector<unsigned char> m_bytes;
};

TEST(PhysicalDriveDecoders, StatusChain) {
  struct Case {
    const char* what;
    std::uint8_t deviceFlags;
    std::uint8_t moreFlags;
    std::uint16_t extraFlags;
    std::uint8_t failureReason;
    std::uint8_t zrm;
    std::uint32_t blocks;
    bool transient;
    const char* status;
  };
  const Case cases[] = {
      {"usable with blocks", 0x01, 0, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_OK},
      {"usable by bit 1", 0x02, 0, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_OK},
      {"no blocks", 0x01, 0, 0, 0, 0, 0, false, PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID},
      {"unusable", 0, 0, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_FAILED},
      {"unusable after a SMART error", 0, 0, 0, 55, 0, 1000, false, PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA},
      {"erased, not otherwise usable", 0, 0, 0x0010, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
      {"wear-out tripped and supported", 0x01, 0, 0x0600, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"wear-out tripped alone", 0x01, 0, 0x0200, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_OK},
      {"failure bits 0 and 2 only", 0x01, 0x05, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_OK},
      {"failure bits 0, 1, 2", 0x01, 0x07, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"failure bits 0, 2, 3", 0x01, 0x0D, 0, 0, 0, 1000, false, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"external array refused", 0x01, 0, 0, 0, 3, 1000, false, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
      {"transient data drive", 0x01, 0x07, 0, 0, 0, 1000, true, PD::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE},
      {"more than 2 TiB, not reported", 0x01, 0, 0, 0, 0, 0xFFFFFFFFu, false, PD::ATTR_VALUE_STATUS_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Block block;
    block.U8(Id::kDeviceFlags, c.deviceFlags)
        .U8(Id::kMoreDeviceFlags, c.moreFlags)
        .U16(Id::kExtraDeviceFlags, c.extraFlags)
        .U8(Id::kLastFailureReason, c.failureReason)
        .U8(Id::kZrmSupport, c.zrm)
        .U32(Id::kTotalBlocks, c.blocks);
    Id::StatusInputs inputs;
    inputs.transientDataDrive = c.transient;
    const Id::StatusDecision decision = Id::DecideStatus(block.Bytes(), inputs);
    EXPECT_STREQ(decision.status, c.status);
    EXPECT_EQ(decision.zrmSupport.empty(), c.zrm == 0);
    if (c.zrm == 3) {
      EXPECT_EQ(decision.zrmSupport, AC::ATTR_VALUE_ZRM_SUPPORT_SMALLER_CAPACITY_DRIVE_NOT_SUPPORTED);
    }
  }
  EXPECT_STREQ(Id::FailedStatus(Block().Bytes()), PD::ATTR_VALUE_STATUS_FAILED);
  EXPECT_STREQ(Id::FailedStatus(Block().U8(Id::kLastFailureReason, 55).Bytes()), PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA);
}

// A sanitize report already published stands over the controller's erase
// report, predictive failure and size, but never over a failed, worn-out,
// externally unsupported or transient drive's own status.
TEST(PhysicalDriveDecoders, StatusChainWithASanitizeRunning) {
  struct Case {
    const char* what;
    std::uint8_t deviceFlags;
    std::uint8_t moreFlags;
    std::uint16_t extraFlags;
    std::uint8_t zrm;
    bool transient;
    const char* status;  // null: the sanitize report stays
  };
  const Case cases[] = {
      {"usable", 0x01, 0, 0, 0, false, nullptr},
      {"no blocks either", 0x01, 0, 0, 0, false, nullptr},
      {"predicting failure", 0x01, 0x07, 0, 0, false, nullptr},
      {"also erased by the controller", 0x01, 0, 0x0010, 0, false, nullptr},
      {"unusable", 0, 0, 0, 0, false, PD::ATTR_VALUE_STATUS_FAILED},
      {"worn out", 0x01, 0, 0x0600, 0, false, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE},
      {"external array refused", 0x01, 0, 0, 3, false, PD::ATTR_VALUE_STATUS_NOT_SUPPORTED},
      {"transient data drive", 0x01, 0, 0, 0, true, PD::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Block block;
    block.U8(Id::kDeviceFlags, c.deviceFlags)
        .U8(Id::kMoreDeviceFlags, c.moreFlags)
        .U16(Id::kExtraDeviceFlags, c.extraFlags)
        .U8(Id::kZrmSupport, c.zrm)
        .U32(Id::kTotalBlocks, std::string(c.what) == "no blocks either" ? 0 : 1000);
    Id::StatusInputs inputs;
    inputs.transientDataDrive = c.transient;
    inputs.sanitizeRunning = true;
    const Id::StatusDecision decision = Id::DecideStatus(block.Bytes(), inputs);
    if (c.status == nullptr) {
      EXPECT_EQ(decision.status, nullptr);
    } else {
      EXPECT_STREQ(decision.status, c.status);
    }
    EXPECT_FALSE(decision.erasing);
  }
}

TEST(PhysicalDriveDecoders, BlockCountOfLargeDrives) {
  Block block;
  block.U32(Id::kTotalBlocks, 0xFFFFFFFFu).U32(Id::kBigTotalBlockCount, 0x2345).U32(Id::kBigTotalBlockCount + 4, 1);
  EXPECT_EQ(Id::BlockCount(block.Bytes(), false), 0xFFFFFFFFu);
  EXPECT_EQ(Id::BlockCount(block.Bytes(), true), 0x100002345ull);
  block.U32(Id::kTotalBlocks, 77);
  EXPECT_EQ(Id::BlockCount(block.Bytes(), true), 77u);
}

TEST(PhysicalDriveDecoders, InterfaceSpeedAndNativeBlockSize) {
  struct Case {
    std::uint8_t deviceType;
    std::uint32_t rpm;
    std::uint16_t extraFlags;
    const char* interface;
    std::optional<std::uint32_t> speed;
  };
  const Case cases[] = {
      {2, 1, 0, PD::ATTR_VALUE_INTERFACE_SAS_SSD, std::nullopt},
      {1, 7200, 0x0020, PD::ATTR_VALUE_INTERFACE_SATA_SSD, 7200},
      {4, 10025, 0, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, std::nullopt},
      {1, 0, 0, PD::ATTR_VALUE_INTERFACE_SATA, std::nullopt},
      {2, 7199, 0, PD::ATTR_VALUE_INTERFACE_SAS, 7200},
      {2, 15049, 0, PD::ATTR_VALUE_INTERFACE_SAS, 15000},
      {0, 5400, 0, PD::ATTR_VALUE_INTERFACE_PARALLEL, 5400},
      {9, 5400, 0, PD::ATTR_VALUE_INTERFACE_UNKNOWN, std::nullopt},
      {255, 0, 0, PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deviceType) + "/" + std::to_string(c.rpm));
    Common::copy_ptr<PHYSICAL_DRIVE_STATUS> identify;
    std::memset(identify.bytes(), 0, identify.size());
    identify.bytes()[Id::kDeviceType] = c.deviceType;
    std::memcpy(identify.bytes() + Id::kRpm, &c.rpm, 4);
    std::memcpy(identify.bytes() + Id::kExtraDeviceFlags, &c.extraFlags, 2);
    EXPECT_STREQ(Schema::PhysicalDrive::AdjustInterfaceText(identify), c.interface);
    EXPECT_EQ(Id::RotationalSpeed(Operations::StructureBytes(identify)), c.speed);
  }
  EXPECT_EQ(Id::NativeBlockSize(Block().U16(Id::kLogicalBlockSize, 512).U8(Id::kLogicalBlocksPerPhysical, 3).Bytes()), 4096u);
  EXPECT_EQ(Id::NativeBlockSize(Block().U16(Id::kLogicalBlockSize, 512).U8(Id::kLogicalBlocksPerPhysical, 35).Bytes()), 4096u);
}

TEST(PhysicalDriveDecoders, Temperatures) {
  struct Case {
    std::uint8_t value;
    bool current;
    bool limit;
  };
  for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{254, true, true}, Case{255, false, true}}) {
    SCOPED_TRACE(int(c.value));
    const Block block = Block()
                            .U8(Id::kCurrentTemperature, c.value)
                            .U8(Id::kTemperatureThreshold, c.value)
                            .U8(Id::kMaximumTemperature, c.value);
    EXPECT_EQ(Id::CurrentTemperature(block.Bytes()).has_value(), c.current);
    EXPECT_EQ(Id::TemperatureThreshold(block.Bytes()).has_value(), c.limit);
    EXPECT_EQ(Id::MaximumTemperature(block.Bytes()).has_value(), c.limit);
  }
}

TEST(PhysicalDriveDecoders, FirmwareRuleAndDeviceTexts) {
  struct Case {
    std::string model;
    std::string firmware;
    std::string minimum;
    std::string expectedMinimum;
    bool update;
  };
  const Case cases[] = {
      {Id::kFirmwareRuleModel, "QMG2", "", "QMG6", true},
      {Id::kFirmwareRuleModel, "QMG5", "", "", false},
      {"CORVEX SD1200", "QMG2", "", "", false},
      {"CORVEX SD1200", "C110", "C14", "C14", true},   // byte-wise: "C11" sorts before "C14"
      {"CORVEX SD1200", "C14", "C14", "C14", false},
      {"CORVEX SD1200", "C14A", "C14", "C14", false},  // the longer text sorts after
      // Fields are compared trimmed of spaces and NULs at both ends; the
      // minimum is shown printable, compared as read.
      {std::string("  ") + Id::kFirmwareRuleModel + " ", std::string(" QMG3\0", 6), "", "QMG6", true},
      {"CORVEX SD1200", "C13 ", std::string("\0 C14 ", 6), "C14", true},
      {"CORVEX SD1200", "C\x01" "1", "C\x01" "2", "C?2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + "/" + c.firmware + "/" + c.minimum);
    const Block block = Block()
                            .Text(Id::kDriveModel, c.model)
                            .Text(Id::kFirmwareRevision, c.firmware)
                            .Text(Id::kMinimumGoodFirmware, c.minimum);
    const Id::FirmwareRule rule = Id::DecideFirmwareRule(block.Bytes());
    EXPECT_EQ(rule.minimum, c.expectedMinimum);
    EXPECT_EQ(rule.requiresUpdate, c.update);
  }
  // Escape sequences and bytes above ASCII never reach a terminal.
  const Block hostile = Block().Text(Id::kSerialNumber, "SN\x1b[2J\x7f\xc3\xa9X");
  EXPECT_EQ(Id::DeviceText(hostile.Bytes(), Id::kSerialNumber, Id::kSerialNumberWidth), "SN?[2J???X");
  // Long connector names: used when supported and not blank.
  const Block ports = Block().Text(Id::kPhysicalPort, "1I").Text(Id::kLongConnectorName, "   ");
  EXPECT_EQ(Id::PortText(ports.Bytes(), true), "1I");
  const Block named = Block().Text(Id::kPhysicalPort, "1I").Text(Id::kLongConnectorName, " CN1 ");
  EXPECT_EQ(Id::PortText(named.Bytes(), true), "CN1");
  EXPECT_EQ(Id::PortText(named.Bytes(), false), "1I");
}

TEST(PhysicalDriveDecoders, NominalBlockCount) {
  struct Case {
    const char* total;  // nullptr: no total blocks
    const char* blockSize;  // nullptr: no block size
    std::string expected;
  };
  const std::uint64_t gib = 1024ull * 1024 * 1024;
  const Case cases[] = {
      {"1953525168", nullptr, "2147483648"},  // the table wins over the computation
      {"286749488", nullptr, "306184198"},
      {"1000000000", nullptr, std::to_string(gib + 6)},
      {"244140625", "4096", std::to_string(gib * 1024 / 4096 + 4)},
      {"0", nullptr, "10"},
      {"1", "512", "10"},
      {"01953525168", nullptr, "2147483650"},  // no table row: computed
      {nullptr, nullptr, ""},
      {"1000", "0", ""},  // a block size of 0 cannot be known
      // Counts whose computed figure is past 64 bits stop at the largest
      // count; one below zero is none.
      {"18446744073709551615", nullptr, "18446744073709551615"},
      {"17000000000000000000", nullptr, "18446744073709551615"},
      {"1e400", nullptr, "18446744073709551615"},
      {"-5", nullptr, "10"},
      // The figure is cut behind its first decimal as six decimals write
      // it: 1.999999999 writes as 2.000000, 1.999999449 as 1.999999.
      {"1999999999", "1", "2147483650"},
      {"1999999449", "1", "2040109470"},
      {"7814037168", "4096", "8589934592"},  // a table row whatever the block size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.total == nullptr ? "none" : c.total);
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    if (c.total != nullptr) drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_TOTAL_BLOCKS, c.total));
    if (c.blockSize != nullptr) drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_BLOCK_SIZE, c.blockSize));
    EXPECT_EQ(Operations::GetNominalBlockCount(drive), c.expected);
    // A reader holding the numbers gets what the drive's texts give, where
    // the texts are those numbers as the reader writes them.
    if (c.total == nullptr) continue;
    std::uint64_t total = 0;
    const std::string text = c.total;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), total);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || std::to_string(total) != text) continue;
    const unsigned long size = c.blockSize == nullptr ? 512 : std::stoul(c.blockSize);
    EXPECT_EQ(Operations::GetNominalBlockCount(total, static_cast<std::uint16_t>(size)), c.expected);
  }
}

TEST(PhysicalDriveDecoders, LocationHint) {
  struct Case {
    const char* controllerName;
    const char* box;
    const char* bay;
    const char* hint;
  };
  const Case cases[] = {
      {Operations::kLocationHintControllerName, "0", "6", PD::ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY},
      {Operations::kLocationHintControllerName, "0", "7", PD::ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY},
      {Operations::kLocationHintControllerName, "0", "5", PD::ATTR_VALUE_LOCATION_HINT_NONE},
      {Operations::kLocationHintControllerName, "1", "6", PD::ATTR_VALUE_LOCATION_HINT_NONE},
      {Operations::kLocationHintControllerName, "00", "7", PD::ATTR_VALUE_LOCATION_HINT_NONE},
      {Operations::kLocationHintControllerName, "0", nullptr, PD::ATTR_VALUE_LOCATION_HINT_NONE},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, "0", "7", PD::ATTR_VALUE_LOCATION_HINT_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controllerName) + " " + c.box + ":" + (c.bay ? c.bay : "-"));
    Common::shared_ptr<Core::Device> controller(new Schema::ArrayController("", 32, 128, "S"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_NAME, c.controllerName));
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_BOX, c.box));
    if (c.bay != nullptr) drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_BAY, c.bay));
    EXPECT_STREQ(Operations::GetLocationHint(controller, drive), c.hint);
  }
}

TEST(PhysicalDriveDecoders, SsdWear) {
  struct Case {
    std::uint16_t raw;
    std::uint16_t hours;
    std::uint16_t extra;
    const char* utilization;
    const char* days;  // nullptr: none
    const char* warning56;
    const char* utilizationWarning;
    const char* logFull;
  };
  const char* kNone = PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE;
  const Case cases[] = {
      {0x8000, 1000, 0x0400, "0.000000", nullptr, nullptr, nullptr, PD::ATTR_VALUE_EXINFO_LOG_FULL_TRUE},
      {5000, 1000, 0x0400, "50.000000", "41", PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE, kNone,
       PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      {1234, 10000, 0x0400, "12.340000", "2959", PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_FALSE, kNone,
       PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      // Past the rated endurance: the use as reported, never a negative life.
      {12000, 1000, 0x0400, "120.000000", "0", PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
       PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      {9600, 1000, 0x0400, "96.000000", "1", PD::ATTR_VALUE_EXINFO_HAS_56DAY_WARNING_TRUE,
       PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
      {5000, 1000, 0x0600, "50.000000", nullptr, nullptr, nullptr, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},  // tripped
      {5000, 0, 0x0400, "50.000000", nullptr, nullptr, nullptr, PD::ATTR_VALUE_EXINFO_LOG_FULL_FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.raw) + "/" + std::to_string(c.hours) + "/" + std::to_string(c.extra));
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    Operations::ControllerInfo::AttributeWriter out(drive);
    const Block block = Block()
                            .U16(Operations::PhysicalDriveWear::kPercentEnduranceUsed, c.raw)
                            .U16(Operations::PhysicalDriveWear::kPowerOnHours, c.hours)
                            .U16(Id::kExtraDeviceFlags, c.extra);
    Operations::PhysicalDriveWear::PublishSsdWear(out, block.Bytes());
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_TRUE);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION), c.utilization);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT), c.days ? c.days : "");
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING), c.warning56 ? c.warning56 : "");
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING),
              c.utilizationWarning ? c.utilizationWarning : "");
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_LOG_FULL), c.logFull);
  }
  // Without the gauge's data nothing but the flag.
  Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
  Operations::ControllerInfo::AttributeWriter out(drive);
  Operations::PhysicalDriveWear::PublishSsdWear(out, Block().U16(Operations::PhysicalDriveWear::kPowerOnHours, 5).Bytes());
  EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_EXINFO_SUPPORTED), PD::ATTR_VALUE_EXINFO_SUPPORTED_FALSE);
  EXPECT_FALSE(drive.HasAttribute(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS));
}

TEST(PhysicalDriveDecoders, Encryption) {
  namespace W = Operations::PhysicalDriveWear;
  struct Case {
    std::uint32_t misc;
    bool encrypted;
  };
  for (const Case& c : {Case{0, false}, Case{0x02, true}}) {
    SCOPED_TRACE(c.encrypted);
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    drive.SetAttribute(Core::Attribute(PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND, PD::ATTR_VALUE_ENCRYPTION_KEK_NOT_FOUND_TRUE));
    Operations::ControllerInfo::AttributeWriter out(drive);
    const Block block =
        Block().U8(W::kEncryptionFlags, 0x24).U32(W::kMiscDriveFlags, c.misc).Text(W::kEncryptionKeyName, " key\x1b" "1 ").U16(
            W::kDriveEncryptionFlags, 0x0010);
    W::PublishEncryption(out, block.Bytes());
    EXPECT_FALSE(drive.HasAttribute(PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND));  // of an earlier read
    EXPECT_EQ(drive.HasAttribute(PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY), c.encrypted);
    EXPECT_EQ(drive.HasAttribute(PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK), c.encrypted);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE),
              c.encrypted ? PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_TRUE : PD::ATTR_VALUE_ENCRYPTION_ENCRYPTED_DRIVE_FALSE);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME), c.encrypted ? "key?1" : "");
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE), PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP),
              PD::ATTR_VALUE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE);
  }
}

TEST(PhysicalDriveAuthenticationTest, DriveAndCarrierCodes) {
  struct Case {
    std::uint8_t drive, carrier;
    const char* driveStatus;
    const char* carrierStatus;
  };
  const Case cases[] = {
      // Without an authenticating carrier the drive's code is not read.
      {0x80, 0, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK,
       PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
      {0, 0, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK,
       PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK},
      {0, 1, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK},
      {1, 2, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1,
       PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION},
      {0x80, 3, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL},
      {0x7F, 0xFF, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.drive) * 1000 + c.carrier);
    std::vector<unsigned char> identify(2560, 0);
    identify[1862] = c.drive;
    identify[1863] = c.carrier;
    identify[1864] = 7;
    identify[1865] = 2;
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    Operations::ControllerInfo::AttributeWriter out(drive);
    Operations::PhysicalDriveWear::PublishAuthentication(
        out, Operations::StructureBytes(identify.data(), identify.size()));
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS), c.driveStatus);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS), c.carrierStatus);
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_CARRIER_APPLICATION_VERSION), "7");
    EXPECT_EQ(drive.GetValueFor(PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION), "2");
  }
}

}  // namespace
