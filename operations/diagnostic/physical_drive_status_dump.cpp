/*
 * Fetches a physical drive's status block and explains its raw members in the record tree. A
 * successful command is first walked into member records; the annotation pass then finds these by
 * name and adds readable texts, severities, bit records and, for the PHY tables, index records.
 * Flag members mostly run through tables of bit, text and status, while two of them have bits that
 * depend on other bits and get routines of their own. The annotation pass reads the same buffer
 * the walk has shown.
 */
#include "operations/diagnostic/physical_drive_status_dump.h"

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/diagnosticmod_physical_drive.h"
#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/framework/structure_bytes.h"
#include "schema/array_controller.h"
#include "schema/physical_drive.h"

namespace PhyNames = Interface::StorageMod::Phy;

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace Flags = Interface::DiagnosticMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr char kStructure[] = "PHYSICAL_DRIVE_STATUS";

// Offsets of the annotated members.
constexpr std::size_t kStamped = 101;
// A code, turned into text through the schema lookup.
constexpr std::size_t kLastFailureReason = 102;
constexpr std::size_t kDeviceFlags = 103;
constexpr std::size_t kMoreDeviceFlags = 104;
constexpr std::size_t kYetMoreDeviceFlags = 106;
constexpr std::size_t kEvenMoreDeviceFlags = 107;
constexpr std::size_t kRpm = 116;
// Governs how many entries of the three PHY tables below are reported: device types, attached
// devices and link rates.
constexpr std::size_t kPhyCount = 194;
// One byte per PHY, 256 entries, so the table ends at 451.
constexpr std::size_t kPhyDeviceType = 196;
// One word per PHY: 256 entries take 512 bytes, 708 to 1219.
constexpr std::size_t kPhyAttachedDevice = 708;
constexpr std::size_t kZrmSupport = 1221;
// A word, ending just before the link rates at 1224; two of its reported bits lie in the high
// byte.
constexpr std::size_t kExtraDeviceFlags = 1222;
constexpr std::size_t kNegotiatedLinkRate = 1224;
constexpr std::size_t kRedundantPathFailureMap = 1737;
constexpr std::size_t kEncryptionFlags = 1867;
constexpr std::size_t kMiscDriveFlags = 1932;

const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;
const char* const kCritical = Composite::ATTR_VALUE_STATUS_CRITICAL;
const char* const kInformational = Composite::ATTR_VALUE_STATUS_INFORMATIONAL;

// One bit that gives a record when it is set.
struct FlagBit {
  // The bit is stored with the entry, so a table can leave out bits and its order affects only the
  // order of the records.
  std::uint8_t bit;
  const char* value;
  const char* status;
};

// Bits 0 and 1, the two presence bits, are used a second time to decide whether the connector of a
// drive is worth reporting.
const FlagBit kDeviceFlagBits[] = {
    {0, Flags::ATTR_VALUE_DEVICE_FLAG_DISK_DRIVE_PRESENT, nullptr},
    {1, Flags::ATTR_VALUE_DEVICE_FLAG_NON_DISK_DEVICE_PRESENT, nullptr},
    {2, Flags::ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_TRANSFERS_ENABLED, nullptr},
    {3, Flags::ATTR_VALUE_DEVICE_FLAG_SYNCHRONOUS_TRANSFERS_ENABLED, nullptr},
    {4, Flags::ATTR_VALUE_DEVICE_FLAG_NARROW_TRANSFERS_ENABLED, nullptr},
    {5, Flags::ATTR_VALUE_DEVICE_FLAG_WIDE_SCSI_DOWN_SHIFTED_TO_NARROW_SCSI, kWarning},
    {6, Flags::ATTR_VALUE_DEVICE_FLAG_ULTRA_SCSI_TRANSFERS_ENABLED, nullptr},
    {7, Flags::ATTR_VALUE_DEVICE_FLAG_ULTRA2_SCSI_TRANSFERS_ENABLED, nullptr},
};

// Bits 1 to 7 of the yet-more flags (bit 0 is two-valued).
const FlagBit kYetMoreDeviceFlagBits[] = {
    {1, Flags::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_ONLY_DT_CLOCKING, nullptr},
    {2, Flags::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_DT_AND_ST_CLOCKING, nullptr},
    {3, Flags::ATTR_VALUE_DEVICE_FLAG_U320_TRANSFERS_ENABLED, nullptr},
    {4, Flags::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_PACKETIZED_SCSI, nullptr},
    {5, Flags::ATTR_VALUE_DEVICE_FLAG_DOES_NOT_SUPPORT_REDUNDANT_CONTROLLERS, kWarning},
    {6, Flags::ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_CURRENT_MODE_PAGE, kWarning},
    {7, Flags::ATTR_VALUE_DEVICE_FLAG_DRIVE_WRITE_CACHE_SETTING_IS_CHANGEABLE, nullptr},
};

// Bit 5 has no entry and is passed over without a record. Overheating is the only critical one
// here.
const FlagBit kEvenMoreDeviceFlagBits[] = {
    {0, Flags::ATTR_VALUE_DEVICE_FLAG_QAS_IS_SUPPORTED, nullptr},
    {1, Flags::ATTR_VALUE_DEVICE_FLAG_QAS_IS_ENABLED, nullptr},
    {2, Flags::ATTR_VALUE_DEVICE_FLAG_SUPPORTS_SCSI_ARBITRATION_FAIRNESS, nullptr},
    {3, Flags::ATTR_VALUE_DEVICE_FLAG_SMART_REPORTS_OVERHEAT, kCritical},
    {4, Flags::ATTR_VALUE_DEVICE_FLAG_PHY_TO_PHY_MAP_IS_SUPPORTED, nullptr},
    {6, Flags::ATTR_VALUE_DEVICE_FLAG_NCQ_CAPABLE, nullptr},
    {7, Flags::ATTR_VALUE_DEVICE_FLAG_NCQ_ENABLED, nullptr},
};

// Bit 5 marks a solid-state drive for the interface and gives no record.
const FlagBit kExtraDeviceFlagBits[] = {
    {0, Flags::ATTR_VALUE_DEVICE_FLAG_ZONED_DEVICE, nullptr},
    {1, Flags::ATTR_VALUE_DEVICE_FLAG_OVERHEATED_AT_LEAST_ONCE, nullptr},
    {10, Flags::ATTR_VALUE_DEVICE_FLAG_WEAR_GAUGE_SUPPORTED, nullptr},
    {14, Flags::ATTR_VALUE_DEVICE_FLAG_RAPID_PARITY_INITIALIZATION_CAPABLE, nullptr},
};

// No entry carries a status, so even a wrong or missing key is reported without raising a
// severity.
const FlagBit kEncryptionFlagBits[] = {
    {0, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_NEEDS_SENTRO_TO_RETREIVE_KEY, nullptr},
    {1, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED_AND_HAS_KEY_FROM_SENTRO, nullptr},
    {2, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_IS_WRONG_VALUE, nullptr},
    {3, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FOUND_IN_NVRAM, nullptr},
    {4, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_GENERATED_AND_WAITING_FOR_SENTRO, nullptr},
    {5, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_FROM_SENTRO_COULD_NOT_BE_DECRYPTED, nullptr},
    {6, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_FOUND_ON_KEY_MANAGER, nullptr},
    {7, Flags::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_NOT_RETRIEVED_FROM_KEY_MANAGER_WITH_CONNECTION_ISSUES,
     nullptr},
};

// Only the low byte is read; the write-buffer modes do not follow the
// bit order.
const FlagBit kMiscDriveFlagBits[] = {
    {0, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_POWER_CYCLED_FOR_ERROR_RECOVERY, nullptr},
    {1, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_ENCRYPTED, nullptr},
    {2, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_SPARE_REBUILDS_DISABLED, nullptr},
    {3, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_D, nullptr},
    {4, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_E, nullptr},
    {5, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_7, nullptr},
    {6, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_SUPPORTS_WRITE_BUFFER_MODE_5, nullptr},
    {7, Flags::ATTR_VALUE_MISC_DRIVE_FLAGS_MASKED_FROM_HBA_HAS_RIS, nullptr},
};

// Takes 32 bits so that byte and word members share it. The bit number must stay below 32.
bool IsSet(std::uint32_t flags, std::uint8_t bit) { return ((flags >> bit) & 1u) != 0; }

// Follows the table, not the value, so a set bit without an entry is ignored. For the extra flags,
// 0x4402 has bits 1, 10 and 14 set and gives three records: overheated once, wear gauge and rapid
// parity initialization.
template <std::size_t N>
void AppendSetBits(const RecordNode& member, std::uint32_t flags, const char* label, const FlagBit (&rows)[N]) {
  for (const FlagBit& row : rows)
    if (IsSet(flags, row.bit)) AppendBitRecord(member, row.bit, label, row.value, row.status);
}

// bMoreDeviceFlags: SMART predictive failure (its support, its records
// since the factory and since power-on, its setting), the connector, the
// drive's configured role and the saved write-cache setting. Bit 0 tells
// whether SMART predictive failure is supported, and only then are bits 1
// to 3 read; bit 4 (which connector) means something only for a present
// device.
void AppendMoreDeviceFlags(const RecordNode& member, std::uint8_t flags, std::uint8_t deviceFlags) {
  const char* label = Flags::ATTR_NAME_DEVICE_FLAG;
  // With a flag byte of 0x01 on a present disk, the records are: supported, predictive failure
  // disabled (informational), and internal connector. With 0x00 only "not supported" and the
  // connector remain.
  const bool supported = IsSet(flags, 0);
  AppendBitRecord(member, 0, label,
                  supported ? Flags::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_SUPPORTED
                            : Flags::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_NOT_SUPPORTED);
  // Without support, a clear bit 2 would otherwise be reported as "disabled" on a drive that has
  // no such setting.
  if (supported) {
    if (IsSet(flags, 1))
      AppendBitRecord(member, 1, label, Flags::ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_FACTORY_RECORDS_SMART_PREDICTIVE_FAILURES,
                      kWarning);
    // This bit is told both ways, unlike its neighbours 1 and 3, because the disabled state is
    // itself worth a note.
    if (IsSet(flags, 2))
      AppendBitRecord(member, 2, label, Flags::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_ENABLED);
    else
      AppendBitRecord(member, 2, label, Flags::ATTR_VALUE_DEVICE_FLAG_SMART_PREDICTIVE_FAILURE_DISABLED, kInformational);
    if (IsSet(flags, 3))
      AppendBitRecord(member, 3, label, Flags::ATTR_VALUE_DEVICE_FLAG_MNP_SINCE_POWER_RECORDS_SMART_PREDICTIVE_FAILURES,
                      kWarning);
  }
  // 0x03 covers the disk-present and the non-disk-present bit; either one is enough. For an empty
  // position a clear bit 4 would otherwise be reported as an internal connector.
  if ((deviceFlags & 0x03) != 0)
    AppendBitRecord(member, 4, label,
                    IsSet(flags, 4) ? Flags::ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_EXTERNAL_CONNECTOR
                                    : Flags::ATTR_VALUE_DEVICE_FLAG_DEVICE_ATTACHED_TO_INTERNAL_CONNECTOR);
  // The two role bits are tested independently, so both records appear if both bits are set.
  if (IsSet(flags, 5)) AppendBitRecord(member, 5, label, Flags::ATTR_VALUE_DEVICE_FLAG_CONFIGURED_DATA_DRIVE);
  if (IsSet(flags, 6)) AppendBitRecord(member, 6, label, Flags::ATTR_VALUE_DEVICE_FLAG_CONFIGURED_SPARE_DRIVE);
  if (IsSet(flags, 7))
    AppendBitRecord(member, 7, label, Flags::ATTR_VALUE_DEVICE_FLAG_WRITE_CACHE_ENABLED_IN_SAVED_MODE_PAGE,
                    kInformational);
}

// bYetMoreDeviceFlags: the transfer clocking (DT or ST) and what the
// device supports of it, U320 and packetized transfers, redundant
// controllers and the current write-cache setting. Bit 0 is the clocking
// mode, told both ways when the device supports both modes (bit 2), else
// only when set.
void AppendYetMoreDeviceFlags(const RecordNode& member, std::uint8_t flags) {
  const char* label = Flags::ATTR_NAME_DEVICE_FLAG;
  // A byte of 0x04 gives ST clocking and "supports DT and ST"; 0x02 gives only "supports only DT
  // clocking", with nothing said about the current mode.
  if (IsSet(flags, 0))
    AppendBitRecord(member, 0, label, Flags::ATTR_VALUE_DEVICE_FLAG_DT_CLOCKING_MODE);
  else if (IsSet(flags, 2))
    AppendBitRecord(member, 0, label, Flags::ATTR_VALUE_DEVICE_FLAG_ST_CLOCKING_MODE);
  // The table starts at bit 1, so the clocking mode handled above is not recorded twice.
  AppendSetBits(member, flags, label, kYetMoreDeviceFlagBits);
}

// The caller picks the key: an association when the entry names a device, a meta value when it is
// a code translated to text.
void AppendIndexRecord(const RecordNode& member, std::uint16_t index, const char* key, const Core::AttributeValue& value) {
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = UInt16Value(index);
  map[key] = value;
  const RecordNode record = NewRecordNode(Composite::ATTR_NAME_INDEX, map);
  member->AddChild(record);
}

// Expects the member records to be in place under structure, and the buffer to be the one they
// were made from. The typed buffer is needed as well as the raw bytes because the interface text
// is worked out from the whole block.
void Annotate(const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer, const RecordNode& structure) {
  const std::uint8_t* p = buffer.bytes();
  const StructureBytes fields(buffer);
  auto member = [&structure](const char* name) { return FindChildByName(structure, name); };

  // Any value other than 0 counts as stamped. The text is given both ways, the warning only when
  // the stamp is missing.
  const bool stamped = p[kStamped] != 0;
  AnnotateRecord(member("bTolvanDriveStamped"), "ATTR_NAME_META_VALUE",
                 MetaValue(PD::ATTR_NAME_STAMPED, stamped ? PD::ATTR_VALUE_STAMPED_YES : PD::ATTR_VALUE_STAMPED_NO));
  if (!stamped) AnnotateRecord(member("bTolvanDriveStamped"), PD::ATTR_NAME_STATUS, Core::AttributeValue(kWarning));
  AnnotateRecord(member("bLastFailureReason"), "ATTR_NAME_META_VALUE",
                 MetaValue(PD::ATTR_NAME_LAST_FAILURE_REASON,
                               Schema::PhysicalDrive::GetLastFailureReasonText(p[kLastFailureReason])));

  const char* deviceLabel = Flags::ATTR_NAME_DEVICE_FLAG;
  AppendSetBits(member("bDeviceFlags"), p[kDeviceFlags], deviceLabel, kDeviceFlagBits);
  // Gets the first flag byte too, since the connector bit cannot be interpreted without the
  // presence bits.
  AppendMoreDeviceFlags(member("bMoreDeviceFlags"), p[kMoreDeviceFlags], p[kDeviceFlags]);
  AppendYetMoreDeviceFlags(member("bYetMoreDeviceFlags"), p[kYetMoreDeviceFlags]);
  AppendSetBits(member("bEvenMoreDeviceFlags"), p[kEvenMoreDeviceFlags], deviceLabel, kEvenMoreDeviceFlagBits);

  // Rounded to the nearest hundred, halves up, in 32-bit arithmetic.
  const std::uint32_t rounded = (fields.U32(kRpm) + 50u) / 100u * 100u;
  // 10025 becomes 10000, 10050 becomes 10100 and 0 stays 0. Values within 50 of the 32-bit limit
  // wrap in the addition and come out as 0.
  AnnotateRecord(member("dwRPM"), "ATTR_NAME_META_VALUE", MetaValue(PD::ATTR_NAME_ROTATIONAL_SPEED, UInt32Value(rounded)));
  // The interface is derived from the block as a whole, whereas the PHY entries below are
  // translated from their own single byte.
  AnnotateRecord(member("bDeviceType"), "ATTR_NAME_META_VALUE",
                 MetaValue(PD::ATTR_NAME_INTERFACE, Schema::PhysicalDrive::AdjustInterfaceText(buffer)));

  // Each table holds 256 entries: a larger count stops at the last one.
  // Followed as the controller gives it, a count of 300 would report the
  // bay numbers after the type table as PHY interfaces, and a count of
  // 926 or more (up to 0xFFFF) would read the device-link words past the
  // 2560-byte answer.
  std::uint32_t phys = fields.U16(kPhyCount);
  // The limited count is shared by all three PHY loops, so this has to come before the first of
  // them. It also keeps the 16-bit loop counters from wrapping. A count of 0 gives no index
  // records.
  if (phys > kPhysicalDriveStatusPhyEntries) phys = kPhysicalDriveStatusPhyEntries;
  for (std::uint16_t i = 0; i < phys; ++i)
    AppendIndexRecord(member("bPHYConnectedDeviceType"), i, "ATTR_NAME_META_VALUE",
                      MetaValue(PD::ATTR_NAME_INTERFACE, Schema::PhysicalDrive::GetInterfaceText(p[kPhyDeviceType + i])));
  for (std::uint16_t i = 0; i < phys; ++i) {
    // Entry i is two bytes at 708 + 2i, so PHY 3 is read at 714. The number is used as it stands:
    // each reported PHY gets an association, whatever its word holds.
    const auto number = fields.U16(kPhyAttachedDevice + 2u * i);
    AppendIndexRecord(member("wPHYToAttachedDeviceIndex"), i, Composite::ATTR_NAME_ASSOCIATION,
                      MapValue(MakeDeviceNumberKey(number)));
  }

  // A value of 0 adds neither text nor status; any other value is translated and marked with a
  // warning.
  if (p[kZrmSupport] != 0) {
    const RecordNode zrm = member("bZRMSupport");
    AnnotateRecord(zrm, "ATTR_NAME_META_VALUE",
                   MetaValue(Interface::StorageMod::ArrayController::ATTR_NAME_ZRM_SUPPORT,
                                 Schema::ArrayController::GetExternalDriveSupportText(p[kZrmSupport])));
    AnnotateRecord(zrm, PD::ATTR_NAME_STATUS, Core::AttributeValue(kWarning));
  }
  // Read as a word because bits 10 and 14 would be lost in a single byte.
  AppendSetBits(member("wExtraDeviceFlags"), fields.U16(kExtraDeviceFlags), deviceLabel, kExtraDeviceFlagBits);
  AppendSetBits(member("bEncryptionFlags"), p[kEncryptionFlags], Flags::ATTR_NAME_ENCRYPTION_FLAGS,
                kEncryptionFlagBits);
  // The member is a little-endian double word, so the byte at its offset holds bits 0 to 7, the
  // ones the table describes.
  AppendSetBits(member("dwMiscDriveFlags"), p[kMiscDriveFlags], Flags::ATTR_NAME_MISC_DRIVE_FLAGS, kMiscDriveFlagBits);

  // One byte per PHY at 1224 + i, under the same limit as above, so the last possible entry is at
  // 1479.
  for (std::uint16_t i = 0; i < phys; ++i)
    AppendIndexRecord(member("bNegotiatedLinkRate"), i, "ATTR_NAME_META_VALUE",
                      MetaValue(PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE,
                                    Schema::PhysicalDrive::GetNegotiatedLinkRateText(p[kNegotiatedLinkRate + i])));
  // Any set bit makes the whole member critical; which paths are concerned has to be read from its
  // value.
  if (p[kRedundantPathFailureMap] != 0)
    AnnotateRecord(member("bRedundantPathFailureMap"), PD::ATTR_NAME_STATUS, Core::AttributeValue(kCritical));
}

}  // namespace

// The pointer is dereferenced at once, so the caller must supply a device number; null is not
// handled.
void DumpPhysicalDriveStatus(BMICDevice& device, RecordNode parent, const std::uint16_t* deviceNumber) {
  SensePhysicalDriveCommand<IdentifyPhysicalDriveTrait, true> command(*deviceNumber);
  // On failure the command status takes the place of the structure record, and nothing is
  // annotated.
  if (!command.Execute(&device)) {
    DumpCommandStatus(command, kStructure, parent);
    return;
  }
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kStructure);
  const RecordNode structure = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
  parent->AddChild(structure);
  // Must run before the annotation, which looks up by name the member records that this walk
  // creates.
  DumpStructureMembers(kStructure, command.GetBytes(), structure);
  Annotate(command.GetBuffer(), structure);
}

}  // namespace Operations
