/*
 * Turns the raw bytes of a logical drive's status, or of its mirror pairs, into annotations and
 * child records on a structure record that already has its member records. Members are looked up
 * by name, so the structure walk has to come first. Status bytes go through three stages: the
 * leading members, the fixed 128-drive maps, and, above 128 physical drives, the extended members
 * found through offset words in the same buffer. Shared helpers turn flag bytes into bit records,
 * maps into drive bits and array elements into index records. No state is kept between calls.
 */
#include "operations/diagnostic/logical_drive_status_records.h"

#include <string>
#include <vector>

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/drive_bit_records.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/structure_bytes.h"
#include "schema/logical_drive_texts.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;

// LOGICAL_DRIVE_STATUS.
constexpr std::size_t kUnitStatus = 0;
// Consulted only while the unit status is kRecovering; with another status the byte gets no
// association.
constexpr std::size_t kDriveRebuilding = 425;
constexpr std::size_t kActiveSpareMap = 494;
constexpr std::size_t kSpareStatus = 498;
// One byte per bit of the 32-bit active spare map: spare n has its byte at 499 + n, so the last
// one is at 530.
constexpr std::size_t kSpareToReplaceMap = 499;
constexpr std::size_t kMediaExchanged = 535;
constexpr std::size_t kCacheFailure = 536;
constexpr std::size_t kExpandFailure = 537;
constexpr std::size_t kUnitFlags = 538;
constexpr std::size_t kBigDriveFailureMap = 539;
// 128 two-byte counts fill 555 to 810, right up to the next map at 811. The start is odd, so the
// words are read through StructureBytes; a plain word pointer would be misaligned.
constexpr std::size_t kBigRemapCount = 555;
constexpr std::size_t kBigReplacementDriveMap = 811;
constexpr std::size_t kBigActiveSpareMap = 827;
// One byte per drive, 843 to 970, indexed by the same drive number as the bits of the map at 827.
constexpr std::size_t kBigSpareToReplaceMap = 843;
constexpr std::size_t kBigReplacedMarkedOKMap = 971;
constexpr std::size_t kBigDriveRebuilding = 987;
// A word, so it can name drives that the single byte at 987 cannot hold.
constexpr std::size_t kExtendedDriveRebuilding = 1002;
// This word and the other offset words below hold positions counted from the start of the status
// buffer, not the members themselves. A 0 means the member is not reported.
constexpr std::size_t kOffsetToExtendedDriveFailureMap = 1004;
constexpr std::size_t kOffsetToExtendedReplacementDriveMap = 1006;
constexpr std::size_t kOffsetToExtendedActiveSpareMap = 1008;
constexpr std::size_t kOffsetToExtendedReplacedMarkedOKMap = 1010;
constexpr std::size_t kOffsetToExtendedSpareToReplaceMap = 1012;
constexpr std::size_t kOffsetToExtendedRemapCount = 1014;
constexpr std::size_t kOffsetToExtendedRedundantPathFailureMap = 1024;
constexpr std::size_t kEncryptionFlags = 1026;
constexpr std::size_t kRedundantCablingFlags = 1027;
constexpr std::size_t kBigRedundantPathFailureMap = 1028;
// 16 bytes of 8 bits cover the 128 drives of kFixedDrives; the two constants have to agree.
constexpr std::size_t kFixedMapBytes = 16;
// The one unit status for which the rebuilding members are taken to name a drive.
constexpr std::uint8_t kRecovering = 5;
constexpr std::uint16_t kNoDrive = 0xFFFF;
// MIRROR_DRIVE_PAIR_INFO.
constexpr std::size_t kPairedDrive = 0;
// Follows the 256 words (512 bytes) of the fixed pair array directly.
constexpr std::size_t kOffsetToExtendedPairedDrive = 512;
constexpr std::size_t kMaximumDrivesPerLogicalUnit = 514;
// An exclusive bound: an announced 512 still means no extended array, 513 means there is one.
constexpr std::uint16_t kExtendedPairsAbove = 512;
constexpr std::uint32_t kFixedDrives = 128;

const char* const kInformational = Composite::ATTR_VALUE_STATUS_INFORMATIONAL;
const char* const kWarning = Composite::ATTR_VALUE_STATUS_WARNING;
const char* const kCritical = Composite::ATTR_VALUE_STATUS_CRITICAL;

// The shift binds tighter than the mask, so this is (bits >> bit) & 1. The bit number has to stay
// below 32, because a longer shift of a 32-bit value is undefined.
bool BitSet(std::uint32_t bits, unsigned bit) { return (bits >> bit & 1u) != 0; }

// One named bit of a flag byte and the status a set bit carries (null for
// none).
struct FlagBit {
  // The bit number is not stored: it is the entry's position in its table. Inserting or reordering
  // an entry therefore changes the meaning of the bits after it.
  const char* value;
  const char* status;
};

// Six entries, so bits 6 and 7 give no record. A byte of 0x12 has bits 1 and 4 set and gives two
// records: spare rebuilding with a warning, and spares activated as informational.
const FlagBit kSpareStatusBits[] = {
    {DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ASSIGNED, nullptr},
    {DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILDING, kWarning},
    {DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_REBUILT, nullptr},
    {DLD::ATTR_VALUE_SPARE_STATUS_ACTIVATED_SPARE_FAILED, kCritical},
    {DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_ACTIVATED, kInformational},
    {DLD::ATTR_VALUE_SPARE_STATUS_ONE_OR_MORE_SPARES_INACTIVE, nullptr},
};
// Covers bits 0 to 4; higher bits of the byte are passed over. The first two entries mark aborted
// rebuilds and are the critical ones.
const FlagBit kUnitFlagBits[] = {
    {DLD::ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_READ_ERROR, kCritical},
    {DLD::ATTR_VALUE_UNIT_FLAGS_REBUILD_ABORTED_FROM_WRITE_ERROR, kCritical},
    {DLD::ATTR_VALUE_UNIT_FLAGS_FAILED_DURING_PREVIOUS_POWER_CYCLE, kWarning},
    {DLD::ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_EXPANSION, nullptr},
    {DLD::ATTR_VALUE_UNIT_FLAGS_NEVER_ACCESSED_REGIONS_SKIPPED_DURING_REBUILD, nullptr},
};
// No entry here carries a status, so these bits are reported as plain facts and raise no severity.
const FlagBit kEncryptionBits[] = {
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_ENABLED, nullptr},
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCRYPTION_KEY_WAIT, nullptr},
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_REQUESTED, nullptr},
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_REKEY_RUNNING, nullptr},
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_REQUESTED, nullptr},
    {DLD::ATTR_VALUE_ENCRYPTION_FLAGS_ENCODE_RUNNING, nullptr},
};
// Full redundancy in bit 0 is neutral, while a degraded path and a disabled check both warn. Bits
// 3 to 7 give no record.
const FlagBit kCablingBits[] = {
    {DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_FULLY_PATH_REDUNDANT, nullptr},
    {DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_DEGRADED_PATH_REDUNDANCY, kWarning},
    {DLD::ATTR_VALUE_REDUNDANT_CABLING_FLAGS_PATH_REDUNDANCY_CHECK_DISABLED, kWarning},
};

// The bit records of the set bits of flags that bits names, ascending.
template <std::size_t N>
void AppendFlagBits(const RecordNode& member, std::uint8_t flags, const char* name, const FlagBit (&bits)[N]) {
  // N is deduced from the table, so the loop cannot run past it and a longer table needs no change
  // here. Clear bits leave no trace in the output.
  for (std::uint8_t bit = 0; bit < N; ++bit)
    if (BitSet(flags, bit)) AppendBitRecord(member, bit, name, bits[bit].value, bits[bit].status);
}

// The status a unit status carries; null for none.
const char* UnitStatusSeverity(std::uint8_t status) {
  // Codes missing from the cases, namely 0, 2 and anything above 15, give null, and the caller
  // then adds no status attribute. Status 5, the one that also unlocks the rebuilding members, is
  // a warning.
  switch (status) {
    case 1: case 8: case 9: case 13:
      return kCritical;
    case 3: case 4: case 5: case 6: case 7:
      return kWarning;
    case 10: case 11: case 12: case 14: case 15:
      return kInformational;
    default:
      return nullptr;
  }
}

// Takes a 16-bit number so that the byte-sized and the word-sized rebuilding members can share it.
void Associate(const RecordNode& member, std::uint16_t drive) {
  AnnotateRecord(member, Composite::ATTR_NAME_ASSOCIATION, MapValue(MakeDeviceNumberKey(drive)));
}

// An "ATTR_NAME_INDEX" record of element index naming drive, with status
// when it is not null.
RecordNode IndexRecord(std::uint16_t index, std::uint16_t drive, const char* status = nullptr) {
  // The value is the position in the array and the association is the drive found there. The two
  // differ for spare tables, where index 3 holding 17 means spare 3 replaces drive 17.
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = UInt16Value(index);
  map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(drive));
  // The status key is left out altogether when there is none, not written as an empty value.
  if (status != nullptr) map[LD::ATTR_NAME_STATUS] = Core::AttributeValue::Of<const char*>(status);
  return NewRecordNode(Composite::ATTR_NAME_INDEX, map);
}

// The remap-count index records of the member drives below limit: a
// warning on a drive whose count is not 0.
void AppendRemapRecords(const RecordNode& member, const std::vector<std::uint16_t>& counts,
                        const MemberDriveMap& members, std::uint32_t limit) {
  // Bounded by the table as well as by the limit, so a table shorter than the controller's drive
  // limit is not read past its end.
  for (std::uint32_t drive = 0; drive < counts.size() && drive < limit; ++drive) {
    // Non-members are skipped even when their count is not 0, which keeps the report to this
    // logical drive.
    if (!IsMemberDrive(members, drive)) continue;
    // The table is indexed by drive number, so index and associated drive are the same here. A
    // member with count 0 still gets its record, only without the warning.
    member->AddChild(IndexRecord(static_cast<std::uint16_t>(drive), static_cast<std::uint16_t>(drive),
                                 counts[drive] != 0 ? kWarning : nullptr));
  }
}

// The drive bit records of the 16-byte map at offset.
void AppendFixedMap(const RecordNode& structure, const char* name, const std::uint8_t* status, std::size_t offset) {
  AppendDriveBitRecords(FindChildByName(structure, name), status + offset, kFixedMapBytes);
}

// Whether the offset word places an extended member: 0 is the controller's
// word for one it does not report, never a place in the answer (where the
// fixed layout begins). Taken as a place, a 200-drive controller's word 0
// at 1012 would show the first 400 bytes (unit status, legacy maps) as the
// spare-to-replace table, each active spare replacing a drive those bytes
// happen to name: a plainly wrong report.
bool PlacesExtendedMember(const std::uint8_t* status, std::size_t bytesReceived, std::size_t offsetWord) {
  return StructureBytes(status, bytesReceived).U16(offsetWord) != 0;
}

// An extended map read through View, when it lies inside the answer: its
// member record (size in bytes) and drive bit records. The map, empty when
// it does not.
template <typename View>
DriveMap AppendExtendedMap(const RecordNode& structure, const char* name, const std::uint8_t* status,
                           std::size_t bytesReceived, std::uint32_t limit, std::size_t offsetWord) {
  DriveMap map;
  // The offset word is tested first, so an unreported member never reaches the view. On either
  // failure a fresh empty map is returned instead of whatever Read may have left in the local one.
  if (!PlacesExtendedMember(status, bytesReceived, offsetWord) || !View::Read(status, bytesReceived, limit, map))
    return DriveMap();
  // The recorded offset is the controller's own word, so the record shows where in the received
  // buffer the map was found.
  AppendDriveMapMember(structure, name, StructureBytes(status, bytesReceived).U16(offsetWord), map.GetBytes(), map.GetByteCount(),
                       MapSizeUnit::kBytes);
  // Handed back because the active spare map is needed again to choose entries of the
  // spare-to-replace table; the other callers ignore it.
  return map;
}

void AnnotateFirstMembers(const RecordNode& structure, const std::uint8_t* status, const StructureBytes& fields) {
  // The raw code is kept as meta value for any status, and a severity is added beside it only for
  // the codes that have one. Code 0, for example, is recorded without a severity.
  const std::uint8_t unitStatus = status[kUnitStatus];
  const RecordNode unit = FindChildByName(structure, "bUnitStatus");
  AnnotateRecord(unit, "ATTR_NAME_META_VALUE", MetaValue(std::string(LD::ATTR_NAME_STATUS), UInt8Value(unitStatus)));
  if (const char* severity = UnitStatusSeverity(unitStatus))
    AnnotateRecord(unit, LD::ATTR_NAME_STATUS, Core::AttributeValue::Of<const char*>(severity));
  // Outside a rebuild the byte is not taken as a drive number, so a leftover or zero value cannot
  // show up as a drive being rebuilt.
  if (unitStatus == kRecovering) Associate(FindChildByName(structure, "bDriveRebuilding"), status[kDriveRebuilding]);

  AppendFlagBits(FindChildByName(structure, "bSpareStatus"), status[kSpareStatus], DLD::ATTR_NAME_SPARE_STATUS,
                 kSpareStatusBits);
  // The map decides which bytes of the spare-to-replace array count. A map of 0x00000005 selects
  // spares 0 and 2, whose replaced drives are the bytes at 499 and 501.
  const std::uint32_t activeSpares = fields.U32(kActiveSpareMap);
  for (std::uint16_t spare = 0; spare < 32; ++spare) {
    // The byte of an inactive spare is passed over, since reading it as a drive would report a
    // replacement that is not taking place.
    if (!BitSet(activeSpares, spare)) continue;
    FindChildByName(structure, "bSpareToReplaceMap")->AddChild(IndexRecord(spare, status[kSpareToReplaceMap + spare]));
  }

  // Only bit 0 is looked at. Unlike the flag tables, this member and the cache failure below get a
  // record for the clear bit too, so the reader sees an explicit false; the status comes only with
  // a set bit.
  const bool exchanged = BitSet(status[kMediaExchanged], 0);
  AppendBitRecord(FindChildByName(structure, "bMediaExchanged"), 0, LD::ATTR_NAME_MEDIA_EXCHANGE_READY,
                  exchanged ? LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE : LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_FALSE,
                  exchanged ? kInformational : nullptr);
  const bool cacheLoss = BitSet(status[kCacheFailure], 0);
  AppendBitRecord(FindChildByName(structure, "bCacheFailure"), 0, DLD::ATTR_NAME_FAILED_FROM_CACHE_DATA_LOSS,
                  cacheLoss ? DLD::ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_TRUE
                            : DLD::ATTR_VALUE_FAILED_FROM_CACHE_DATA_LOSS_FALSE,
                  cacheLoss ? kCritical : nullptr);

  // The reason text is recorded for any code, 0 included, but only a code other than 0 is marked
  // critical.
  const std::uint8_t expandFailure = status[kExpandFailure];
  const RecordNode expand = FindChildByName(structure, "bExpandFailure");
  AnnotateRecord(expand, "ATTR_NAME_META_VALUE",
                 MetaValue(std::string(LD::ATTR_NAME_EXPAND_FAILURE_REASON),
                           Core::AttributeValue(Schema::LogicalDriveTexts::GetExpandFailureReasonText(expandFailure))));
  if (expandFailure != 0) AnnotateRecord(expand, LD::ATTR_NAME_STATUS, Core::AttributeValue::Of<const char*>(kCritical));
}

void AnnotateFixedDriveMembers(const RecordNode& structure, const std::uint8_t* status, const StructureBytes& fields,
                               const MemberDriveMap& members) {
  AppendFlagBits(FindChildByName(structure, "bUnitFlags"), status[kUnitFlags], DLD::ATTR_NAME_UNIT_FLAGS,
                 kUnitFlagBits);
  AppendFixedMap(structure, "pbBigDriveFailureMap", status, kBigDriveFailureMap);
  // Copied into a vector so that the fixed and the extended counts go through the same record
  // builder. Drive n is at 555 + 2n, which puts drive 127 at 809.
  std::vector<std::uint16_t> counts(kFixedDrives);
  for (std::size_t drive = 0; drive < kFixedDrives; ++drive) counts[drive] = fields.U16(kBigRemapCount + 2 * drive);
  AppendRemapRecords(FindChildByName(structure, "pwBigRemapCount"), counts, members, kFixedDrives);
  AppendFixedMap(structure, "pbBigReplacementDriveMap", status, kBigReplacementDriveMap);
  AppendFixedMap(structure, "pbBigActiveSpareMap", status, kBigActiveSpareMap);
  // Built over the same 16 bytes as the records just appended, so the spares chosen below match
  // the bits shown for that map.
  const DriveMap activeSpares(status + kBigActiveSpareMap, kFixedMapBytes);
  // Drive n's bit in the map pairs with the byte at 843 + n. Being bytes, these entries can name a
  // replaced drive up to 255.
  for (std::uint16_t spare = 0; spare < kFixedDrives; ++spare) {
    if (!activeSpares.IsSet(spare)) continue;
    FindChildByName(structure, "pbBigSpareToReplaceMap")
        ->AddChild(IndexRecord(spare, status[kBigSpareToReplaceMap + spare]));
  }
  AppendFixedMap(structure, "pbBigReplacedMarkedOKMap", status, kBigReplacedMarkedOKMap);

  // Leaves the function, not just a block: whatever does not depend on a running rebuild has to
  // stay above this line.
  if (status[kUnitStatus] != kRecovering) return;
  const std::uint16_t extended = fields.U16(kExtendedDriveRebuilding);
  // The byte is used only when the word shows that the number fits in it. A word of 200 associates
  // both members, 300 only the word member, and 0xFFFF neither, since it also exceeds 255.
  if (extended <= 255) Associate(FindChildByName(structure, "bBigDriveRebuilding"), status[kBigDriveRebuilding]);
  if (extended != kNoDrive) Associate(FindChildByName(structure, "wExtendedDriveRebuilding"), extended);
}

// Reached only when the controller's drive limit exceeds 128. Members are handled one by one, so
// one that is absent or lies outside the received bytes does not hold back the others.
void AnnotateExtendedMembers(const RecordNode& structure, const std::uint8_t* status, std::size_t bytesReceived,
                             std::uint32_t limit, const MemberDriveMap& members) {
  const StructureBytes fields(status, bytesReceived);
  AppendExtendedMap<LogicalDriveFailedDriveMapView>(structure, "bExtendedDriveFailureMap", status, bytesReceived,
                                                    limit, kOffsetToExtendedDriveFailureMap);
  AppendExtendedMap<LogicalDriveReplacementDriveMapView>(structure, "bExtendedReplacementDriveMap", status,
                                                         bytesReceived, limit, kOffsetToExtendedReplacementDriveMap);
  // Has to be read before the spare-to-replace table, which holds an entry for inactive spares too
  // and cannot tell by itself which ones are in use.
  const DriveMap activeSpares = AppendExtendedMap<LogicalDriveActiveSpareMapView>(
      structure, "bExtendedActiveSpareMap", status, bytesReceived, limit, kOffsetToExtendedActiveSpareMap);
  AppendExtendedMap<LogicalDriveReplacedMarkedOKMapView>(structure, "bExtendedReplacedMarkedOKMap", status,
                                                         bytesReceived, limit, kOffsetToExtendedReplacedMarkedOKMap);

  std::vector<std::uint16_t> replaced;
  if (PlacesExtendedMember(status, bytesReceived, kOffsetToExtendedSpareToReplaceMap) &&
      LogicalDriveSpareToReplaceTableView::Read(status, bytesReceived, limit, replaced)) {
    const RecordNode member = AppendDriveWordArrayMember(structure, "wExtendedSpareToReplaceMap",
                                                         fields.U16(kOffsetToExtendedSpareToReplaceMap), replaced);
    // The member record shows the whole table, but index records are added only for active spares.
    // If the active spare map could not be read it is empty, and the table then stands without
    // index records.
    for (std::uint32_t spare = 0; spare < replaced.size(); ++spare)
      if (activeSpares.IsSet(spare)) member->AddChild(IndexRecord(static_cast<std::uint16_t>(spare), replaced[spare]));
  }

  // A separate vector from the replaced drives, so nothing read for one table can leak into the
  // other when a read fails.
  std::vector<std::uint16_t> counts;
  if (PlacesExtendedMember(status, bytesReceived, kOffsetToExtendedRemapCount) &&
      LogicalDriveRemapCountTableView::Read(status, bytesReceived, limit, counts))
    AppendRemapRecords(AppendDriveWordArrayMember(structure, "wExtendedRemapCount",
                                                  fields.U16(kOffsetToExtendedRemapCount), counts),
                       counts, members, limit);

  AppendExtendedMap<LogicalDriveRedundantPathFailureMapView>(structure, "bExtendedRedundantPathFailureMap", status,
                                                             bytesReceived, limit,
                                                             kOffsetToExtendedRedundantPathFailureMap);
}

// A pair index record of drive: its partner's key, or its parity group.
RecordNode PairRecord(std::uint16_t drive, std::uint16_t element, bool namesPairedDrive) {
  // The drive itself is the association in both forms; only the meta value changes, holding either
  // the partner's device key or the parity group number as decimal text.
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = UInt16Value(drive);
  map["ATTR_NAME_META_VALUE"] =
      namesPairedDrive ? MetaValue(std::string(Composite::ATTR_NAME_ASSOCIATION), MapValue(MakeDeviceNumberKey(element)))
                       : MetaValue(std::string("ATTR_NAME_PARITY_GROUP"), Core::AttributeValue(std::to_string(element)));
  map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(drive));
  return NewRecordNode(Composite::ATTR_NAME_INDEX, map);
}

}  // namespace

// The fixed members are read straight from the pointer with no length test, so the caller must
// pass at least the fixed layout. Only the extended members are checked against bytesReceived.
void AnnotateLogicalDriveStatus(const RecordNode& structure, const std::uint8_t* status, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives, const MemberDriveMap& members) {
  const StructureBytes fields(status, bytesReceived);
  AnnotateFirstMembers(structure, status, fields);
  AnnotateFixedDriveMembers(structure, status, fields, members);
  AppendFlagBits(FindChildByName(structure, "bEncryptionFlags"), status[kEncryptionFlags],
                 DLD::ATTR_NAME_ENCRYPTION_FLAGS, kEncryptionBits);
  AppendFlagBits(FindChildByName(structure, "bRedundantCablingFlags"), status[kRedundantCablingFlags],
                 DLD::ATTR_NAME_REDUNDANT_CABLING_FLAGS, kCablingBits);
  AppendFixedMap(structure, "pbBigRedundantPathFailureMap", status, kBigRedundantPathFailureMap);
  // At exactly 128 drives the fixed maps already cover the controller, and the extended offset
  // words are not consulted.
  if (maxPhysicalDrives > kFixedDrives)
    AnnotateExtendedMembers(structure, status, bytesReceived, maxPhysicalDrives, members);
}

void AnnotateMirrorDrivePairs(const RecordNode& structure, const std::uint8_t* mirror, std::size_t bytesReceived,
                              std::uint32_t maxPhysicalDrives, bool namesPairedDrive,
                              const MemberDriveMap& members) {
  const StructureBytes fields(mirror, bytesReceived);
  // Visits the first 128 words only, drive n at byte 2n, so drive 127 is read at 254. Drives
  // outside the logical drive are skipped because their words say nothing about it.
  for (std::uint16_t drive = 0; drive < kFixedDrives; ++drive) {
    if (!IsMemberDrive(members, drive)) continue;
    FindChildByName(structure, "pwPairedDrive")
        ->AddChild(PairRecord(drive, fields.U16(kPairedDrive + 2u * drive), namesPairedDrive));
  }
  // Announced by more than 512 drives per logical unit; on a controller of
  // 128 drives or fewer the view gives the 256 elements of the fixed array.
  if (fields.U16(kMaximumDrivesPerLogicalUnit) <= kExtendedPairsAbove) return;
  std::vector<std::uint16_t> pairs;
  // When the table does not lie within the received bytes, the function ends here and the records
  // of the fixed array stay in place.
  if (!MirrorPairedDriveTableView::Read(mirror, bytesReceived, maxPhysicalDrives, pairs)) return;
  const RecordNode member =
      AppendDriveWordArrayMember(structure, "wExtendedPairedDrive", fields.U16(kOffsetToExtendedPairedDrive), pairs);
  for (std::uint32_t drive = 0; drive < pairs.size(); ++drive)
    if (IsMemberDrive(members, drive))
      member->AddChild(PairRecord(static_cast<std::uint16_t>(drive), pairs[drive], true));
}

}  // namespace Operations
