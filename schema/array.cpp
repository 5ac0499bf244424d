#include "schema/array.h"

#include <algorithm>

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::Array;

// True when a drive of fresh is also one of existing. A drive of fresh past
// the end of the existing map is one that map cannot rule out, so it counts
// as shared.
bool ShareADrive(const DriveMap& fresh, const DriveMap& existing) {
  const std::size_t common =
      std::min(fresh.GetByteCount(), existing.GetByteCount());
  for (std::size_t i = 0; i < fresh.GetByteCount(); ++i) {
    std::uint8_t byte = fresh.GetBytes()[i];
    if (i < common) byte &= existing.GetBytes()[i];
    if (byte != 0) return true;
  }
  return false;
}

}  // namespace

Array::Array(std::uint16_t arrayNumber, const LogicalDriveMap& logicalDrives,
             const PhysicalDriveMap& dataDrives,
             const PhysicalDriveMap& transientDataDrives,
             const PhysicalDriveMap& spareDrives,
             const PhysicalDriveMap& activeSpareDrives,
             const PhysicalDriveMap& failedDrives, const EntryList& entries,
             std::uint32_t spareRebuildMode, std::uint8_t acceleratedIOPath)
    : m_entries(entries),
      m_arrayNumber(arrayNumber),
      m_logicalDrives(logicalDrives),
      m_dataDrives(dataDrives),
      m_transientDataDrives(transientDataDrives),
      m_spareDrives(spareDrives),
      m_activeSpareDrives(activeSpareDrives),
      m_failedDrives(failedDrives),
      m_spareRebuildMode(spareRebuildMode),
      m_acceleratedIOPath(acceleratedIOPath != 0) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_ARRAY));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_ARRAY_NUMBER,
                               std::to_string(arrayNumber)));
  if (spareRebuildMode == 0) {
    SetAttribute(Core::Attribute(Names::ATTR_NAME_SPARE_REBUILD_MODE,
                                 Names::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED));
  } else if (spareRebuildMode == 1) {
    SetAttribute(Core::Attribute(Names::ATTR_NAME_SPARE_REBUILD_MODE,
                                 Names::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING));
  }
}

bool Array::IsEqual(Core::Device* other) {
  Array* existing = Common::DownCast<Array>(other);
  if (existing == nullptr) return false;
  if (m_dataDrives == existing->m_dataDrives) return true;
  if (!(m_logicalDrives == existing->m_logicalDrives)) return false;
  return ShareADrive(m_dataDrives, existing->m_dataDrives);
}

void Array::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  Array* source = dynamic_cast<Array*>(fresh.get());
  if (source != nullptr && source != this) {
    m_arrayNumber = source->m_arrayNumber;
    m_logicalDrives = source->m_logicalDrives;
    m_dataDrives = source->m_dataDrives;
    m_transientDataDrives = source->m_transientDataDrives;
    m_spareDrives = source->m_spareDrives;
    m_activeSpareDrives = source->m_activeSpareDrives;
    m_failedDrives = source->m_failedDrives;
    m_spareRebuildMode = source->m_spareRebuildMode;
    m_acceleratedIOPath = source->m_acceleratedIOPath;
    m_entries = source->m_entries;
  }
  m_changed = false;
}

std::string Array::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent = GetParent();
  return OwningControllerId(parent) + ",A:" + std::to_string(m_arrayNumber);
}

Core::OperationReturn Array::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorArray>(*this, visitor);
}

const char* Array::GetDriveTypeMixingText(std::uint8_t code) {
  switch (code) {
    case 1: return Names::ATTR_VALUE_DRIVE_TYPE_MIXING_NO_RESTRICTION;
    case 2: return Names::ATTR_VALUE_DRIVE_TYPE_MIXING_SAS_ONLY;
    case 3: return Names::ATTR_VALUE_DRIVE_TYPE_MIXING_SATA_ONLY;
    default: return Names::ATTR_VALUE_DRIVE_TYPE_MIXING_NOT_ALLOWED;
  }
}

}  // namespace Schema
