/*
 * Gathers drives by role, taking them from a different source for each kind of device. Below a
 * controller it searches the tree and sorts each physical drive by its own drive type, while for
 * an array it follows the array's associations. The special mask bypasses the device and resolves
 * the operation's ids through the device manager. Results are added to the caller's list, which is
 * never emptied here.
 */
#include "sal/dialogs/device_roles.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace DeviceNames = Interface::NIMBMod::Device;

// Adds the non-null members of one association; a missing or null association adds nothing. With
// skipTransient, drives that carry the transient association themselves are left out.
void AppendAssociation(const Common::shared_ptr<Core::Device>& device, const char* name,
                       Common::list<Common::shared_ptr<Core::Device> >& devices, bool skipTransient) {
  if (!device->HasAssociation(name)) return;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  if (!association) return;
  for (auto it = association->Begin(); it != association->End(); ++it) {
    if (!*it) continue;
    if (skipTransient && (*it)->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE")) continue;
    devices.push_back(*it);
  }
}

}  // namespace

void CollectDevicesByRole(const Common::shared_ptr<Core::Device>& device,
                          Common::list<Common::shared_ptr<Core::Device> >& devices, unsigned int mask) {
  // Must come before the bit tests, since 255 has all the role bits set, and before the null
  // check, since the device may be null here. Ids that no longer resolve to a device are skipped.
  if (mask == 255) {
    const Common::vector<std::string>& ids = SALGlobals.m_operationTexts;
    for (auto it = ids.begin(); it != ids.end(); ++it) {
      if (const DevicePtr found = SALGlobals.m_deviceManager.GetDevice(*it)) devices.push_back(found);
    }
    return;
  }
  if (!device) return;
  const std::string type = device->GetValueFor(DeviceNames::ATTR_NAME_TYPE);
  if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
    Core::DeviceFinder finder(device);
    finder.AddCriterion(Core::Attribute(DeviceNames::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceFinder::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::kDepthFirst);
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      const std::string role = (*it)->GetValueFor("ATTR_NAME_DRIVE_TYPE");
      bool wanted = false;
      if (role == "ATTR_VALUE_DRIVE_TYPE_DATA") {
        // A data drive answers to exactly one bit: mask 2 leaves out a transient one, mask 8 takes
        // only those, and mask 10 takes both.
        wanted = ((*it)->HasAssociation("ASSOCIATION_TRANSIENT_DATA_DRIVE") ? mask & 8u : mask & 2u) != 0;
      } else if (role == "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED" || role == "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING") {
        wanted = (mask & 1u) != 0;
      } else {
        wanted = (mask & 4u) != 0;
      }
      if (wanted) devices.push_back(*it);
    }
  } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
    // Bit 1 is not read for an array, so mask 1 adds nothing.
    if ((mask & 4u) != 0) AppendAssociation(device, "ASSOCIATION_SPARE_DRIVE", devices, false);
    if ((mask & 8u) != 0) AppendAssociation(device, "ASSOCIATION_TRANSIENT_DATA_DRIVE", devices, false);
    // Transient drives are skipped so that mask 2 does not return them and mask 10 does not list
    // one twice.
    if ((mask & 2u) != 0) AppendAssociation(device, "ASSOCIATION_DATA_DRIVE", devices, true);
  }
}

}  // namespace VLKSAL_PRIVATE
