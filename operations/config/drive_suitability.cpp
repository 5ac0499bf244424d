#include "operations/config/drive_suitability.h"

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

std::uint64_t Number(const Handle& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device->GetValueFor(name));
}

}  // namespace

bool IsPhysicalDriveStatusUsable(const std::string& status) {
  const char* const refused[] = {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED,    PD::ATTR_VALUE_STATUS_FAILED,
                                 PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
                                 PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
                                 PD::ATTR_VALUE_STATUS_ERASE_FAILED,     PD::ATTR_VALUE_STATUS_ERASE_ABORTED};
  for (const char* value : refused)
    if (status == value) return false;
  return true;
}

std::uint64_t GetRequiredBlocksPerDrive(const Handle& measure) {
  Core::DeviceFinder finder(measure);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  std::uint64_t offset = 0;
  std::uint64_t blocks = 0;
  for (const Handle& drive : drives) {
    const std::uint64_t at = Number(drive, LD::ATTR_NAME_DATA_OFFSET);
    if (at < offset) continue;
    offset = at;
    blocks = Number(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
  }
  return offset + blocks;
}

std::uint64_t GetMinimumSpareDriveBlocks(const Handle& measure) {
  std::uint64_t smallest = ~std::uint64_t{0};
  if (!measure->HasAssociation(A::ASSOCIATION_SPARE_DRIVE)) return smallest;
  const Common::shared_ptr<Core::DeviceAssociation> spares = measure->GetAssociation(A::ASSOCIATION_SPARE_DRIVE);
  if (!spares) return smallest;
  for (auto it = spares->Begin(); it != spares->End(); ++it) {
    if (!*it || !(*it)->HasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS)) continue;
    const std::uint64_t size = Number(*it, PD::ATTR_NAME_TOTAL_BLOCKS);
    if (size != 0 && size < smallest) smallest = size;
  }
  return smallest;
}

bool IsDriveCapacitySuitable(const Handle& drive, const Handle& measure) {
  const std::uint64_t total = Number(drive, PD::ATTR_NAME_TOTAL_BLOCKS);
  const std::uint64_t reserved = Number(drive, PD::ATTR_NAME_RIS_BLOCKS);
  // More reserved blocks than blocks leave nothing to use (the difference
  // would wrap to a huge size).
  const std::uint64_t usable = total > reserved ? total - reserved : 0;
  return GetRequiredBlocksPerDrive(measure) <= usable && usable <= GetMinimumSpareDriveBlocks(measure);
}

}  // namespace Operations
