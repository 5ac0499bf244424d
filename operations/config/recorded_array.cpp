#include "operations/config/recorded_array.h"

#include <vector>

#include "core/attributes/nimbmod_device.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

Common::shared_ptr<Core::Device> FindRecordedArray(const Common::shared_ptr<Core::Device>& controller,
                                                   const std::string& id, const PhysicalDriveMap& drives,
                                                   const LogicalDriveMap& others) {
  const std::vector<Common::shared_ptr<Core::Device> > found =
      FindDevices(controller, {Criterion(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, id)});
  if (found.size() != 1) return Common::shared_ptr<Core::Device>();
  Schema::Array* array = dynamic_cast<Schema::Array*>(found.front().get());
  if (array == nullptr || drives.IsEmpty()) return Common::shared_ptr<Core::Device>();
  PhysicalDriveMap missing = drives;
  missing.Remove(array->GetDataDriveMap());
  if (!missing.IsEmpty()) return Common::shared_ptr<Core::Device>();
  PhysicalDriveMap gained = array->GetDataDriveMap();
  gained.Remove(drives);
  const LogicalDriveMap& held = array->GetLogicalDriveMap();
  if (!gained.IsEmpty() && !held.IsEmpty() && !held.SharesDriveWith(others)) return Common::shared_ptr<Core::Device>();
  return found.front();
}

}  // namespace Operations
