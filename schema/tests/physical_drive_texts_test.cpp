// The translations of identify-physical-drive codes into attribute values.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/phy.h"
#include "schema/physical_drive.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PY = Interface::StorageMod::Phy;
using Schema::PhysicalDrive;

// Codes 0 to 8 each have an interface of their own, and 255 is set apart for a phy with nothing
// connected. The codes between fall back to unknown, which 9 and 254 check at both ends of that
// gap.
TEST(PhysicalDriveTexts, DeviceTypeCodesGiveInterfaces) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, PD::ATTR_VALUE_INTERFACE_PARALLEL},
      {1, PD::ATTR_VALUE_INTERFACE_SATA},
      {2, PD::ATTR_VALUE_INTERFACE_SAS},
      {3, PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL},
      {4, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL},
      {5, PD::ATTR_VALUE_INTERFACE_EXPANDER},
      {6, PD::ATTR_VALUE_INTERFACE_SEP},
      {7, PD::ATTR_VALUE_INTERFACE_CONTROLLER},
      {8, PD::ATTR_VALUE_INTERFACE_SMP},
      {9, PD::ATTR_VALUE_INTERFACE_UNKNOWN},
      {254, PD::ATTR_VALUE_INTERFACE_UNKNOWN},
      {255, PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED},
  };
  // The code is kept as an int and narrowed only for the call, because a std::uint8_t streamed
  // into a failure message would print as a character instead of a number.
  for (const Case& c : cases) {
    EXPECT_STREQ(PhysicalDrive::GetInterfaceText(static_cast<std::uint8_t>(c.code)), c.text)
        << c.code;
  }
}

// Identify data with the three fields the adjustment reads.
Common::copy_ptr<PHYSICAL_DRIVE_STATUS> Identify(std::uint8_t deviceType, std::uint32_t rpm,
                                                 std::uint16_t extraFlags) {
  // The writes below reach offset 1223, so the default-constructed buffer must hold at least 1224
  // bytes.
  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> data;
  unsigned char* bytes = data.bytes();
  // The rate goes in least significant byte first: 7200 is 0x1C20, so byte 116 gets 0x20, byte 117
  // gets 0x1C and the last two get 0.
  for (int i = 0; i < 4; ++i) bytes[116 + i] = static_cast<unsigned char>(rpm >> (8 * i));
  bytes[120] = deviceType;
  // The flags are little-endian as well, so 0x0020 (bit 5) puts 0x20 at 1222 and 0 at 1223.
  bytes[1222] = static_cast<unsigned char>(extraFlags & 0xFF);
  bytes[1223] = static_cast<unsigned char>(extraFlags >> 8);
  return data;
}

// Either a rotation rate of exactly 1 or flag bit 5 marks a drive as solid state. Types 1 and 3
// then both become the SATA SSD interface, and 2 and 4 the SAS one, so the logical variants are
// not kept apart. Types 0 and 5 keep their plain text even with both marks set. The rate
// 0x00010001 has 1 in its low 16 bits, so a reader that dropped the high half would wrongly report
// an SSD. The 100-byte buffer ends before offset 116, so its device type counts as 0, which is
// parallel.
TEST(PhysicalDriveTexts, SolidStateDrivesGetTheSsdInterfaces) {
  struct Case {
    std::uint8_t deviceType;
    std::uint32_t rpm;
    std::uint16_t extraFlags;
    const char* text;
  } cases[] = {
      {1, 7200, 0x0000, PD::ATTR_VALUE_INTERFACE_SATA},
      {2, 15000, 0x00DF, PD::ATTR_VALUE_INTERFACE_SAS},  // every flag but bit 5
      {1, 7200, 0x0020, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
      {3, 1, 0x0000, PD::ATTR_VALUE_INTERFACE_SATA_SSD},
      {2, 1, 0x0000, PD::ATTR_VALUE_INTERFACE_SAS_SSD},
      {4, 1, 0x0000, PD::ATTR_VALUE_INTERFACE_SAS_SSD},
      {4, 0x00010001, 0x0000, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL},  // all 32 bits count
      {5, 1, 0x0020, PD::ATTR_VALUE_INTERFACE_EXPANDER},
      {0, 1, 0x0020, PD::ATTR_VALUE_INTERFACE_PARALLEL},
  };
  for (const Case& c : cases) {
    // The braces widen the device type to int so that the trace shows a digit and not a control
    // character.
    SCOPED_TRACE(testing::Message() << int{c.deviceType} << " rpm " << c.rpm);
    EXPECT_STREQ(PhysicalDrive::AdjustInterfaceText(Identify(c.deviceType, c.rpm, c.extraFlags)), c.text);
  }
  // Data too short for the fields reads as zeros, never beyond its end.
  EXPECT_STREQ(PhysicalDrive::AdjustInterfaceText(Common::copy_ptr<PHYSICAL_DRIVE_STATUS>::ByteArray(100)),
               PD::ATTR_VALUE_INTERFACE_PARALLEL);
}

// The named codes lie in four separate runs, and the cases probe the edges of each: 0 to 43, 48 to
// 56, 64 to 66 and 128 to 131. The codes just outside a run must give the unknown text.
TEST(PhysicalDriveTexts, LastFailureReasonsCoverTheirTableAndNothingElse) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
      {7, PD::ATTR_VALUE_LAST_FAILURE_REASON_TIMEOUT},
      {31, PD::ATTR_VALUE_LAST_FAILURE_REASON_DEFERRED_WRITE_ERROR},
      {43, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_RETRIES_FAILED},
      {44, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {47, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {48, PD::ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH},
      {56, PD::ATTR_VALUE_LAST_FAILURE_REASON_PHY_RESET_FAILED},
      {57, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {64, PD::ATTR_VALUE_LAST_FAILURE_REASON_ONLY_ONE_CTLR_CAN_SEE_DRIVE},
      {66, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNEXPECTED_REPLACEMENT},
      {67, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {127, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {128, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE},
      {131, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE},
      {132, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
      {255, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(PhysicalDrive::GetLastFailureReasonText(static_cast<std::uint8_t>(c.code)), c.text)
        << c.code;
  }
  // Every code of the table has a reason of its own.
  int named = 0;
  // The counter has to be wider than the code: a std::uint8_t would wrap from 255 to 0 and the
  // loop would not end.
  for (int code = 0; code < 256; ++code) {
    // The texts are compared by content, so the count does not depend on both sides returning the
    // same pointer.
    if (std::strcmp(PhysicalDrive::GetLastFailureReasonText(static_cast<std::uint8_t>(code)),
                    PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN) != 0) {
      ++named;
    }
  }
  // The four runs add up to 44 + 9 + 3 + 4 = 60. Adding or removing a reason in the table means
  // changing this number too.
  EXPECT_EQ(named, 60);
}

// One code is put through two lookups in different classes, which must agree on its meaning though
// each has its own set of constants. Codes 1 to 3 are link states, 8 to 11 are speeds, and the
// samples 0, 4, 7, 12 and 255 around them give unknown.
TEST(PhysicalDriveTexts, LinkRateCodesGiveNegotiatedAndMaximumRates) {
  struct Case {
    int code;
    const char* negotiated;
    const char* maximum;
  } cases[] = {
      {0, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
      {1, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_PHY_DISABLED, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_PHY_DISABLED},
      {2, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_NEGOTIATION_FAILED,
       PY::ATTR_VALUE_MAXIMUM_LINK_RATE_NEGOTIATION_FAILED},
      {3, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_SATA_SPIN_UP_HOLD,
       PY::ATTR_VALUE_MAXIMUM_LINK_RATE_SATA_SPIN_UP_HOLD},
      {4, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
      {7, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
      {8, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_1_5_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS},
      {9, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_3_0_GBPS},
      {10, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS},
      {11, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS},
      {12, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
      {255, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
  };
  for (const Case& c : cases) {
    const std::uint8_t code = static_cast<std::uint8_t>(c.code);
    EXPECT_STREQ(PhysicalDrive::GetNegotiatedLinkRateText(code), c.negotiated) << c.code;
    EXPECT_STREQ(Schema::Phy::GetMaximumLinkRateText(code), c.maximum) << c.code;
  }
  // This text takes no drive data, so there is a single answer to check.
  EXPECT_STREQ(PhysicalDrive::GetShingledRecordingText(),
               PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE);
}

}  // namespace
