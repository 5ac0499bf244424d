#include "operations/encryption/volume_encryption_filters.h"

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Dev = Interface::NIMBMod::Device;
using FilterSupport::Is;
using FilterSupport::TypeOf;

const char* const kTypeLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;

bool IsBackup(const Common::shared_ptr<Core::Device>& drive) {
  return Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_TYPE, V::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP);
}

}  // namespace

Core::FilterReturn FilterIsNotBackupSet::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const std::string type = TypeOf(device);
  if (type == kTypeLogicalDrive) {
    if (IsBackup(device)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET,
                            "The ATTR_NAME_LOGICAL_DRIVE_TYPE value of this logical drive is "
                            "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    }
    return result;
  }
  if (type != kTypeArray) return result;
  for (const auto& drive : FindLogicalDrives(device)) {
    if (!IsBackup(drive)) continue;
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_BACKUP_SET,
                          "This array has one or more logical volumes with ATTR_NAME_LOGICAL_DRIVE_TYPE set to "
                          "ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP");
    break;
  }
  return result;
}

Core::FilterReturn FilterIsCacheVolumeStatusOK::Apply(Common::shared_ptr<Core::Device> device) {
  Core::FilterReturn result;
  const Common::shared_ptr<Core::Device> controller = FindParentArrayController(device);
  if (!controller) return result;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, kTypeLogicalDrive));
  finder.AddCriterion(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, FilterSupport::Text(device, V::ATTR_NAME_CACHE_LUN)));
  const Common::shared_ptr<Core::Device> cache = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (cache && !Is(cache, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_STATUS_NOT_OK,
                          "The ATTR_NAME_STATUS value of the cache volume is not OK");
  }
  return result;
}

}  // namespace Operations
