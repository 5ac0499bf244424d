/*
 * Resolves each id of one global list through the device manager, counts the two kinds it
 * recognises, and sets a bit when a count equals the length of the list.
 */
#include "sal/views/selection_classification.h"

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

unsigned int ClassifySelection(bool operationList) {
  const Common::vector<std::string>& ids = operationList ? SALGlobals.m_operationTexts : SALGlobals.m_selectedDeviceIds;
  unsigned int drives = 0;
  unsigned int arrays = 0;
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    const DevicePtr device = SALGlobals.m_deviceManager.GetDevice(*it);
    // An id without a device still counts in ids.size(), so a single one makes both tests below
    // fail and the result 0.
    if (!device) continue;
    const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
    if (type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" &&
        device->HasAttributeAndIs("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED")) {
      ++drives;
    } else if (type == "ATTR_VALUE_TYPE_ARRAY") {
      ++arrays;
    }
  }
  unsigned int bits = 0;
  // The test for more than 0 keeps an empty list from matching as 0 == 0. Three arrays among three
  // ids give 2; two arrays and one drive give 0.
  if (drives > 0 && drives == ids.size()) bits |= 1;
  if (arrays > 0 && arrays == ids.size()) bits |= 2;
  return bits;
}

}  // namespace VLKSAL_PRIVATE
