// Whether the operations that act on a selection of drives as a whole
// (blinking them, erasing them, making an array of them) are offered for
// the graphical client's current selection on the current master device.
// They only read the device tree and the application globals.

#ifndef QMVLK_SAL_VIEWS_DRIVE_SELECTION_AVAILABILITY_H_
#define QMVLK_SAL_VIEWS_DRIVE_SELECTION_AVAILABILITY_H_

#include <cstdint>

namespace VLKSAL_PRIVATE {

// Why no array can be made of the selection (set only on a false answer).
enum CreateArrayRefusal : std::int32_t {
  kCreateArrayMixedGroups = 0,       // the drives are in different drive groups
  kCreateArrayDriveNotOffered = 1,   // a drive the operation does not offer
  kCreateArrayNotOffered = 2,        // no master device, or it offers no creation
  kCreateArrayTooManyDrives = 3,     // more drives than their interface allows
};

// Every selected id names a device at or below the master device that
// offers the identification blink; false for an empty selection.
bool IsDeviceBlinkAvailable();

// Two or more selected ids, each a device at or below the master device
// that offers the single-drive erase.
bool IsEraseDrivesAvailable();

// The master device offers array creation, its capability tree offers
// every selected drive in one drive group, and their number is within the
// limit of the first drive's interface. reason is left as it is on true.
bool IsCreateArrayAvailable(std::int32_t& reason);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_DRIVE_SELECTION_AVAILABILITY_H_
