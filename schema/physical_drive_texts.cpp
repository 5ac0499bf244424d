// The text tables of the physical-drive helpers: the codes of the identify
// data (device types, last-failure reasons, link rates) and the values they
// publish.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "schema/phy.h"
#include "schema/physical_drive.h"

namespace Schema {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PY = Interface::StorageMod::Phy;

// Byte offsets of the identify-data fields that the helpers read and the
// layout does not name.
constexpr std::size_t kOffsetRpm = 116;               // 32 bits
// One byte wide, so a buffer needs at least 121 bytes before this field can be read.
constexpr std::size_t kOffsetDeviceType = 120;        // 8 bits
// The field fills bytes 1222 and 1223, directly in front of the negotiated link rate.
constexpr std::size_t kOffsetExtraDeviceFlags = 1222;  // 16 bits
// Bit 5 of the assembled 16-bit value, which sits in the low byte at offset 1222.
constexpr std::uint16_t kExtraFlagSolidState = 0x0020;
// Only the exact value 1 in the rotation field marks a solid-state drive. The 0 that
// ReadLittleEndian returns for a short buffer therefore never does.
constexpr std::uint32_t kRpmSolidState = 1;

// The fields that the layout does name sit where the controller puts them.
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bPHYConnectedDeviceType) == 196);
static_assert(offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedLinkRate) == 1224);
// Ties the unnamed flags field to a named neighbour: 1222 + 2 = 1224. If the structure's packing
// or members change, the build stops here instead of the helpers reading the wrong bytes.
static_assert(kOffsetExtraDeviceFlags + 2 ==
              offsetof(PHYSICAL_DRIVE_STATUS, bNegotiatedLinkRate));

// A little-endian field of the identify data; 0 when the buffer is too
// short to hold it.
std::uint32_t ReadLittleEndian(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& data,
                               std::size_t offset, std::size_t width) {
  // The last byte needed is offset + width - 1. For the device type (120, 1) a size of 120 is too
  // short and 121 is enough. Callers cannot tell this 0 from a stored 0.
  if (data.bytes() == nullptr || data.size() < offset + width) return 0;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) {
    // The lowest byte comes first, so bytes 34 12 (hexadecimal) give 0x34 | 0x1200 = 0x1234. The
    // cast makes the shift unsigned, which matters when a byte moves up by 24 bits. A width above
    // 4 would shift past the 32 bits of value.
    value |= static_cast<std::uint32_t>(data.bytes()[offset + i]) << (8 * i);
  }
  return value;
}

// One row of a code table, matched on the exact byte.
struct CodeText {
  std::uint8_t code;
  // A reference to the pointer constant, not a copy of it: the pointer is read when Lookup returns
  // the text, not when the table is set up. A row must therefore name an object that lives as long
  // as the table.
  const char* const& text;
};

// Scans from the front and returns the first match, so rows may have gaps and need no order, but a
// second row with the same code would never be reached. The fallback covers every code without a
// row.
const char* Lookup(const CodeText* table, std::size_t count, std::uint8_t code,
                   const char* fallback) {
  for (std::size_t i = 0; i < count; ++i) {
    if (table[i].code == code) return table[i].text;
  }
  return fallback;
}

// Codes 9 to 254 have no row and end in the caller's fallback, while 255 is a real entry for a phy
// with nothing connected. Solid-state variants have no code of their own; AdjustInterfaceText
// derives them.
const CodeText kInterfaces[] = {
    {0, PD::ATTR_VALUE_INTERFACE_PARALLEL},
    {1, PD::ATTR_VALUE_INTERFACE_SATA},
    {2, PD::ATTR_VALUE_INTERFACE_SAS},
    {3, PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL},
    {4, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL},
    {5, PD::ATTR_VALUE_INTERFACE_EXPANDER},
    {6, PD::ATTR_VALUE_INTERFACE_SEP},
    {7, PD::ATTR_VALUE_INTERFACE_CONTROLLER},
    {8, PD::ATTR_VALUE_INTERFACE_SMP},
    {255, PD::ATTR_VALUE_INTERFACE_PHY_NOT_CONNECTED},
};

// The numbering has gaps: 44 to 47, 57 to 63, 67 to 127 and everything above 131 have no row and
// read as unknown. Codes are written out for that reason; the position in the table means nothing.
const CodeText kLastFailureReasons[] = {
    {0, PD::ATTR_VALUE_LAST_FAILURE_REASON_NO_FAILURE},
    {1, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_REPLACEMENT_TOO_SMALL},
    {2, PD::ATTR_VALUE_LAST_FAILURE_REASON_ERROR_ERASING_RIS},
    {3, PD::ATTR_VALUE_LAST_FAILURE_REASON_ERROR_SAVING_RIS},
    {4, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAIL_DRIVE_COMMAND},
    {5, PD::ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED},
    {6, PD::ATTR_VALUE_LAST_FAILURE_REASON_MARK_BAD_FAILED_IN_FINISH_REMAP},
    {7, PD::ATTR_VALUE_LAST_FAILURE_REASON_TIMEOUT},
    {8, PD::ATTR_VALUE_LAST_FAILURE_REASON_AUTOSENSE_FAILED},
    {9, PD::ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_1},
    {10, PD::ATTR_VALUE_LAST_FAILURE_REASON_MEDIUM_ERROR_2},
    {11, PD::ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY_BAD_SENSE},
    {12, PD::ATTR_VALUE_LAST_FAILURE_REASON_NOT_READY},
    {13, PD::ATTR_VALUE_LAST_FAILURE_REASON_HARDWARE_ERROR},
    {14, PD::ATTR_VALUE_LAST_FAILURE_REASON_ABORTED_COMMAND},
    {15, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_PROTECTED},
    {16, PD::ATTR_VALUE_LAST_FAILURE_REASON_SPIN_UP_FAILURE_IN_RECOVER},
    {17, PD::ATTR_VALUE_LAST_FAILURE_REASON_REBUILD_WRITE_ERROR},
    {18, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REPLACEMENT_TOO_SMALL},
    {19, PD::ATTR_VALUE_LAST_FAILURE_REASON_BUS_RESET_RECOVERY_ABORTED},
    {20, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_REMOVED},
    {21, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_REQUEST_SENSE_FAILED},
    {22, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_START_UNIT_FAILED},
    {23, PD::ATTR_VALUE_LAST_FAILURE_REASON_INQUIRY_FAILED},
    {24, PD::ATTR_VALUE_LAST_FAILURE_REASON_NON_DISK_DEVICE},
    {25, PD::ATTR_VALUE_LAST_FAILURE_REASON_READ_CAPACITY_FAILED},
    {26, PD::ATTR_VALUE_LAST_FAILURE_REASON_INVALID_BLOCK_SIZE},
    {27, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_REQUEST_SENSE_FAILED},
    {28, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_START_UNIT_FAILED},
    {29, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_ERROR_AFTER_REMAP},
    {30, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_RESET_RECOVERY_ABORTED},
    {31, PD::ATTR_VALUE_LAST_FAILURE_REASON_DEFERRED_WRITE_ERROR},
    {32, PD::ATTR_VALUE_LAST_FAILURE_REASON_MISSING_IN_SAVE_RIS},
    {33, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRONG_REPLACE},
    {34, PD::ATTR_VALUE_LAST_FAILURE_REASON_GDP_VPD_INQUIRY_FAILED},
    {35, PD::ATTR_VALUE_LAST_FAILURE_REASON_GDP_MODE_SENSE_FAILED},
    {36, PD::ATTR_VALUE_LAST_FAILURE_REASON_DRIVE_NOT_IN_48BIT_MODE},
    {37, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DRIVE_TYPE_MIX},
    {38, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_DRIVE_TYPE_MIX},
    {39, PD::ATTR_VALUE_LAST_FAILURE_REASON_PROTOCOL_ADAPTER_FAILED},
    {40, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_EMPTY},
    {41, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_BAY_OCCUPIED},
    {42, PD::ATTR_VALUE_LAST_FAILURE_REASON_FAULTY_ID_INVALID_BAY},
    {43, PD::ATTR_VALUE_LAST_FAILURE_REASON_WRITE_RETRIES_FAILED},
    {48, PD::ATTR_VALUE_LAST_FAILURE_REASON_INVALID_TARGET_TSH},
    {49, PD::ATTR_VALUE_LAST_FAILURE_REASON_CHIM_HUNG_BUS},
    {50, PD::ATTR_VALUE_LAST_FAILURE_REASON_HOT_PLUG_DOMAIN_VALIDATION_FAILED},
    {51, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_DOMAIN_VALIDATION_FAILED},
    {52, PD::ATTR_VALUE_LAST_FAILURE_REASON_INIT_HOT_PLUG_PROBE_FAILED},
    {53, PD::ATTR_VALUE_LAST_FAILURE_REASON_CHIM_SCAN_FAILED},
    {54, PD::ATTR_VALUE_LAST_FAILURE_REASON_QUEUE_FULL_ON_ZERO},
    {55, PD::ATTR_VALUE_LAST_FAILURE_REASON_SMART_ERROR_REPORTED},
    {56, PD::ATTR_VALUE_LAST_FAILURE_REASON_PHY_RESET_FAILED},
    {64, PD::ATTR_VALUE_LAST_FAILURE_REASON_ONLY_ONE_CTLR_CAN_SEE_DRIVE},
    {65, PD::ATTR_VALUE_LAST_FAILURE_REASON_KC_VOLUME_FAILED},
    {66, PD::ATTR_VALUE_LAST_FAILURE_REASON_UNEXPECTED_REPLACEMENT},
    {128, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE},
    {129, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_TOO_SMALL},
    {130, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_DRIVE_TYPE_MIX},
    {131, PD::ATTR_VALUE_LAST_FAILURE_REASON_OFFLINE_ERASE_COMPLETE},
};

// Codes 0, 4 to 7 and those above 11 have no row. The whole byte is compared, so the code must
// arrive without other bits: 10 finds the 6.0 Gbps text, 0x1A finds none.
const CodeText kNegotiatedLinkRates[] = {
    {1, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_PHY_DISABLED},
    {2, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_NEGOTIATION_FAILED},
    {3, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_SATA_SPIN_UP_HOLD},
    {8, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_1_5_GBPS},
    {9, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_3_0_GBPS},
    {10, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS},
    {11, PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS},
};

// Same codes as the negotiated rates, but the texts belong to another attribute. A new rate needs
// a row in both tables.
const CodeText kMaximumLinkRates[] = {
    {1, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_PHY_DISABLED},
    {2, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_NEGOTIATION_FAILED},
    {3, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_SATA_SPIN_UP_HOLD},
    {8, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_1_5_GBPS},
    {9, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_3_0_GBPS},
    {10, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_6_0_GBPS},
    {11, PY::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS},
};

// Takes the row count from the array type, so adding a row needs no second edit. It works only on
// a real array; a pointer to a table must go through the four-argument form.
template <std::size_t N>
const char* Lookup(const CodeText (&table)[N], std::uint8_t code,
                   const char* fallback) {
  return Lookup(table, N, code, fallback);
}

// Compares the characters, so the result does not depend on two constants sharing one address.
// Neither argument may be null.
bool Is(const char* text, const char* value) {
  return std::strcmp(text, value) == 0;
}

}  // namespace

// Maps the code alone and so never yields an SSD text.
const char* PhysicalDrive::GetInterfaceText(std::uint8_t deviceTypeCode) {
  return Lookup(kInterfaces, deviceTypeCode, PD::ATTR_VALUE_INTERFACE_UNKNOWN);
}

// Starts from the text of the device type and replaces it only for solid-state SATA and SAS
// drives. With a missing buffer, or one that ends before byte 120, the type reads as 0 and the
// parallel text is returned.
const char* PhysicalDrive::AdjustInterfaceText(
    const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identify) {
  const char* text = GetInterfaceText(static_cast<std::uint8_t>(
      ReadLittleEndian(identify, kOffsetDeviceType, 1)));
  // Either sign is enough. A buffer that ends before the flags field can still be recognised by
  // its rotation field, because each read checks the length for itself.
  const bool solidState =
      ReadLittleEndian(identify, kOffsetRpm, 4) == kRpmSolidState ||
      (ReadLittleEndian(identify, kOffsetExtraDeviceFlags, 2) &
       kExtraFlagSolidState) != 0;
  if (!solidState) return text;
  // Direct and logical SATA share one SSD text, so the distinction between codes 1 and 3 is lost
  // for solid-state drives.
  if (Is(text, PD::ATTR_VALUE_INTERFACE_SATA) ||
      Is(text, PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL)) {
    return PD::ATTR_VALUE_INTERFACE_SATA_SSD;
  }
  // The same merge for SAS: codes 2 and 4 both become the SAS SSD text.
  if (Is(text, PD::ATTR_VALUE_INTERFACE_SAS) ||
      Is(text, PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL)) {
    return PD::ATTR_VALUE_INTERFACE_SAS_SSD;
  }
  // Solid state, but of a type without an SSD text, such as an expander or a controller: the plain
  // text stands.
  return text;
}

const char* PhysicalDrive::GetLastFailureReasonText(std::uint8_t code) {
  return Lookup(kLastFailureReasons, code,
                PD::ATTR_VALUE_LAST_FAILURE_REASON_UNKNOWN);
}

const char* PhysicalDrive::GetNegotiatedLinkRateText(std::uint8_t code) {
  return Lookup(kNegotiatedLinkRates, code,
                PY::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN);
}

// Takes no drive data, so the answer is the same for every drive.
const char* PhysicalDrive::GetShingledRecordingText() {
  return PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE;
}

const char* Phy::GetMaximumLinkRateText(std::uint8_t code) {
  return Lookup(kMaximumLinkRates, code,
                PY::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN);
}

}  // namespace Schema
