#include "operations/diagnostic/identify_controller_annotations.h"

#include "core/attributes/diagnosticmod_array_controller_identity.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/storagemod_array_controller_redundancy.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/drive_bit_records.h"
#include "operations/diagnostic/identify_flag_tables.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace D = Interface::DiagnosticMod::ArrayController;
namespace S = Interface::StorageMod::ArrayController;
namespace Composite = Interface::DiagnosticMod::AttributeComposite;

constexpr std::size_t kBigDrivePresentMap = 54;
constexpr std::size_t kBigExternalDriveMap = 70;
constexpr std::size_t kBigNonDiskMap = 86;
constexpr std::size_t kBigMapBytes = 16;
constexpr std::size_t kCurrentRedundantControllerMode = 106;
constexpr std::size_t kRedundantControllerStatus = 107;
constexpr std::size_t kRedundantFailureReason = 108;
constexpr std::uint32_t kFixedMapDrives = 128;

bool BitSet(const std::uint8_t* identity, std::uint32_t offset, std::uint8_t bit) {
  return (identity[offset + bit / 8] >> (bit % 8) & 1u) != 0;
}

void AppendSetBits(const RecordNode& structure, const std::uint8_t* identity, const IdentityFlagField& field) {
  const RecordNode member = FindChildByName(structure, field.member);
  for (const IdentityFlagBit& row : field.bits)
    if (BitSet(identity, field.offset, row.bit)) AppendBitRecord(member, row.bit, field.attribute, row.meaning, row.status);
}

void SetMeaning(const RecordNode& member, const char* name, const char* text, const char* status) {
  AnnotateRecord(member, "ATTR_NAME_META_VALUE", MetaValue(name, text));
  if (status != nullptr) AnnotateRecord(member, S::ATTR_NAME_STATUS, Core::AttributeValue::Of<const char*>(status));
}

// An extended map through its view: present only where its offset field
// is not 0 and the map lies inside the bytes received. A field of 0 is
// skipped for every map, not only the zoned-in one: read through it, the
// identity's own first bytes would be shown as present drives.
template <typename View>
void AppendExtendedMap(const RecordNode& structure, const char* name, const std::uint8_t* identity,
                       std::size_t bytesReceived, std::uint32_t maxPhysicalDrives) {
  const std::uint16_t offset = StructureBytes(identity, bytesReceived).U16(View::kLayout.extendedOffsetMember);
  if (offset == 0) return;
  DriveMap map;
  if (!View::Read(identity, bytesReceived, maxPhysicalDrives, map)) return;
  AppendDriveMapMember(structure, name, offset, map.GetBytes(), map.GetByteCount());
}

}  // namespace

void AnnotateIdentifyController(const RecordNode& structure, const std::uint8_t* identity, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives) {
  namespace Flags = IdentityFlags;
  AppendSetBits(structure, identity, Flags::kSwappedCableFlags);
  AppendSetBits(structure, identity, Flags::kControllerFlags);
  AppendSetBits(structure, identity, Flags::kExpandDisableCode);
  AppendDriveBitRecords(FindChildByName(structure, "pbBigDrivePresentMap"), identity + kBigDrivePresentMap,
                        kBigMapBytes);
  AppendDriveBitRecords(FindChildByName(structure, "pbBigExternalDriveMap"), identity + kBigExternalDriveMap,
                        kBigMapBytes);
  AppendDriveBitRecords(FindChildByName(structure, "pbBigNonDiskMap"), identity + kBigNonDiskMap, kBigMapBytes);
  AppendSetBits(structure, identity, Flags::kSupportedRedundantControllerModes);

  if (identity[kCurrentRedundantControllerMode] == 0) {
    SetMeaning(FindChildByName(structure, Flags::kCurrentRedundantControllerMode.member), S::ATTR_NAME_REDUNDANCY_MODE,
               S::ATTR_VALUE_REDUNDANCY_MODE_NOT_REDUNDANT, nullptr);
  } else {
    AppendSetBits(structure, identity, Flags::kCurrentRedundantControllerMode);
  }

  const bool internal = BitSet(identity, kRedundantControllerStatus, 0);
  AppendBitRecord(FindChildByName(structure, Flags::kRedundantControllerStatus.member), 0,
                  D::ATTR_NAME_CONTROLLER_STATUS,
                  internal ? D::ATTR_VALUE_CONTROLLER_STATUS_LOCATION_INTERNAL
                           : D::ATTR_VALUE_CONTROLLER_STATUS_LOCATION_EXTERNAL);
  AppendSetBits(structure, identity, Flags::kRedundantControllerStatus);

  const std::uint8_t reason = identity[kRedundantFailureReason];
  if (reason != 0)
    SetMeaning(FindChildByName(structure, "bRedundantFailureReason"), S::ATTR_NAME_REDUNDANCY_STATE,
               Schema::ArrayController::GetRedundancyFailureText(reason), Composite::ATTR_VALUE_STATUS_CRITICAL);

  AppendSetBits(structure, identity, Flags::kMoreSwappedCableFlags);
  AppendSetBits(structure, identity, Flags::kMoreControllerFlags);
  AppendSetBits(structure, identity, Flags::kYetMoreControllerFlags);
  AppendSetBits(structure, identity, Flags::kYetMoreSwappedCableFlags);
  const StructureBytes bytes(identity, bytesReceived);
  if (ControllerInfo::HasEvenMoreControllerFlags(bytes)) AppendSetBits(structure, identity, Flags::kEvenMoreControllerFlags);
  if (ControllerInfo::HasExtraControllerFlags(bytes)) AppendSetBits(structure, identity, Flags::kExtraControllerFlags);

  if (maxPhysicalDrives <= kFixedMapDrives) return;
  AppendExtendedMap<DrivePresentMapView>(structure, "bExtendedDrivePresentMap", identity, bytesReceived,
                                         maxPhysicalDrives);
  AppendExtendedMap<ExternalDriveMapView>(structure, "bExtendedExternalDriveMap", identity, bytesReceived,
                                          maxPhysicalDrives);
  AppendExtendedMap<NonDiskMapView>(structure, "bExtendedNonDiskMap", identity, bytesReceived, maxPhysicalDrives);
  AppendExtendedMap<ZonedInDriveMapView>(structure, "bExtendedZonedInDriveMap", identity, bytesReceived,
                                         maxPhysicalDrives);
  AppendSetBits(structure, identity, Flags::kEncryptionStatus);
}

}  // namespace Operations
