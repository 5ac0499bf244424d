// The device address: the text by which every layer above the operating
// system names a storage device. It is 27 field texts joined by CR LF; only
// the functions here and the enumerations read its fields, everything in
// between carries it as an opaque string.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core::SysMod {

inline constexpr std::size_t kAddressFieldCount = 27;
using AddressFields = std::array<std::string, kAddressFieldCount>;

// Field numbers that the system access layer reads by name.
enum AddressField : std::size_t {
  kFieldPciId = 0,
  kFieldBoardId = 1,
  kFieldAdapterKey = 3,
  kFieldNodePath = 4,
  kFieldAdapterSlot = 5,
  kFieldSerialNumber = 6,
  kFieldFirmwareVersion = 7,
  kFieldBiosRevision = 8,
  kFieldAdapterState = 9,
  // What adapter discovery could not read from a controller it lists
  // ("SERIAL_NUMBER" when the serial number page failed); empty when all
  // was read.
  kFieldUnreadFacts = 10,
  kFieldDriverName = 11,
  kFieldDriverVersion = 12,
  kFieldDriverVersion2 = 13,
  kFieldAacFlag = 14,
  kFieldPciLocation = 15,
  kFieldLogicalDeviceId = 18,
  kFieldDeviceNumber = 19,
  kFieldTransportMode = 20,
  kFieldProtocolAddress = 21,
  kFieldAtaTransport = 22,
  kFieldDeviceKind = 23,
  kFieldSecondAddress = 24,
};

// Transport modes of field 20.
enum TransportMode : std::uint16_t {
  kModeControllerPassThrough = 0,
  kModeAacRawSrb = 1,
  kModeCsmiDevice = 2,
  kModeCsmiPassThrough = 3,
  kModeBmicLogicalDrive = 4,
  kModeScsiGeneric = 5,
  kModeControllerSelf = 6,
};

// Device kind texts of field 23.
inline constexpr const char kKindArrayController[] = "ARRAY_CONTROLLER";
inline constexpr const char kKindCsmiHba[] = "CSMI_HBA";
inline constexpr const char kKindLogicalDrive[] = "LOGICAL_DRIVE";
inline constexpr const char kKindLocalLogicalDevice[] = "LOCAL_LOGICAL_DEVICE";
inline constexpr const char kKindExternalLogicalDevice[] = "EXTERNAL_LOGICAL_DEVICE";
inline constexpr const char kKindExternalArrayController[] = "EXTERNAL_ARRAY_CONTROLLER";
inline constexpr const char kKindPhysicalDrive[] = "PHYSICAL_DRIVE";
inline constexpr const char kKindTapeDrive[] = "TAPE_DRIVE";
inline constexpr const char kKindSep[] = "SEP";
inline constexpr const char kKindExpander[] = "EXPANDER";
inline constexpr const char kKindUnknown[] = "UNKNOWN";

// Protocol address prefixes of fields 21 and 24.
inline constexpr const char kPrefixKvsi[] = "KVSI:";
inline constexpr const char kPrefixBmic[] = "BMIC:";
inline constexpr const char kPrefixCsmi[] = "CSMI:";
inline constexpr const char kPrefixScsi[] = "SCSI:";

// A controller's own protocol address: the all-zero LUN address. Written
// with its sixteen digits, since the SCSI send refuses an empty "KVSI:".
inline constexpr const char kControllerSelfAddress[] = "KVSI:0000000000000000";

// Device kind codes of the device lists.
enum DeviceKindCode : std::uint8_t {
  kKindCodePhysicalDrive = 0,
  kKindCodeTapeDrive = 1,
  kKindCodeExpander = 5,
  kKindCodeSep = 6,
  kKindCodeExternalArrayController = 7,
  kKindCodeOther = 8,
};

// Splits address into its 27 fields; missing fields are empty and pieces
// beyond the 27th are ignored.
void ParseDeviceAddress(const std::string& address, AddressFields& fields);
std::string JoinDeviceAddress(const AddressFields& fields);

std::string GetAddressField3(const std::string& address);
std::int32_t GetAddressNumber(const std::string& address);
std::uint8_t GetDeviceKind(const std::string& address);

// Two addresses name the same device when their adapter keys (field 3) and
// protocol addresses (field 21) are byte-equal.
bool IsSameDeviceAddress(const std::string& a, const std::string& b);
bool IsDirectExpander(const std::string& address);

// The unit number within the controller, read from a "KVSI:" field 21 (0
// for any other form). Logical devices carry it as LUN bytes 0 and 1, low
// byte first, as the controller's logical LUN report lists them; every other
// kind carries it in the low six bits of LUN byte 3, as the physical LUN
// report does.
std::uint16_t GetLogicalUnitNumber(const std::string& address);

// Decodes the hex text of field 21 (see GetProtocolAddressText) into lun,
// which must hold 8 bytes; bytes the text does not reach are 0.
void GetLunAddress(const std::string& address, std::uint8_t* lun);
std::string GetProtocolAddressText(const std::string& address);
// The same from field 21 itself, for a caller that holds the address's
// fields already.
void LunAddressOfField(const std::string& protocolAddress, std::uint8_t* lun);
std::string ProtocolAddressTextOfField(const std::string& protocolAddress);

// The port number and SAS address text of a "CSMI:<port>:<sas>" field 21
// (the device itself) or 24 (the device it is attached to); 0 and the
// empty text for any other form.
std::int32_t GetCSMIPort21(const std::string& address);
std::int32_t GetCSMIPort24(const std::string& address);
std::string GetCSMISASAddressText21(const std::string& address);
std::string GetCSMISASAddressText24(const std::string& address);

// Helpers shared by the send paths.

// Lenient decimal: leading white space, an optional sign, digits up to the
// first non-digit; 0 when no digit follows.
std::int32_t ReadDecimal(const std::string& text);

// Decodes pairs of hex digits of text into out[0..], at most maxBytes and
// at most text.size() / 2 bytes; returns the count written. A pair is read
// up to its first non-hex character ("1G" is 1, "G1" is 0).
std::size_t DecodeHexBytes(std::string_view text, std::uint8_t* out, std::size_t maxBytes);

bool StartsWith(const std::string& text, const char* prefix);

}  // namespace Core::SysMod
