// The place of a drive whose identify failed, from what the controller did
// answer about the box the drive sits on. Drive cage discovery put the
// drive below the cage whose bus map lists it, so the box's connector and
// box number (the enclosure's, from the box's SENSE BUS PARAMETERS) are the
// drive's. The bay the controller gives only in a drive's own identify
// data; for an unidentified drive it is found by elimination: when every
// other drive of the box placed itself and exactly one of the box's bays is
// taken by none of them, that bay is the drive's. A drive whose bay is not
// settled so keeps no port, box or bay, and is named by the bus and target
// of the controller's physical device list: a bay guessed wrong would send
// an administrator to pull the wrong drive.
#ifndef QMVLK_OPERATIONS_INFO_UNIDENTIFIED_DRIVE_PLACE_H_
#define QMVLK_OPERATIONS_INFO_UNIDENTIFIED_DRIVE_PLACE_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// Places every drive below cage whose identify failed and that has no bay
// yet, where its box settles the place (above). Reads the tree only; run
// after each drive read of the cage, so that the last one sees every
// identified drive.
void PlaceUnidentifiedDrives(const Common::shared_ptr<Core::Device>& cage);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_UNIDENTIFIED_DRIVE_PLACE_H_
