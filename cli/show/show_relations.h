// Device relations and small value helpers that the show printers need:
// the controller above a device, a drive's location name, the enclosure
// heading of a device, the data-drive count of an array and the kilobytes
// of a full stripe.
//
// They only read the tree as it stands: no search re-enumerates, no helper
// holds a device beyond its call.

#ifndef QMVLK_CLI_SHOW_SHOW_RELATIONS_H_
#define QMVLK_CLI_SHOW_SHOW_RELATIONS_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace ShowRelations {

// device itself or its nearest ancestor with ATTR_NAME_CONTROLLER_NAME; the
// top of the tree when there is none.
Common::shared_ptr<Core::Device> ControllerOf(const Common::shared_ptr<Core::Device>& device);

// Rebinds device to the first drive at or below it (a tape drive when tape
// is set, a 4K-block drive when device is one, else a physical drive);
// true when that drive has a box and a bay. An empty device when none.
bool ResolveDriveWithLocation(Common::shared_ptr<Core::Device>& device, bool tape);

// "physicaldrive " (or "4K Blocksize Physical Drive ") and port:box:bay,
// pieces that are absent left out; without the prefix port:box:bay alone.
// "" for a device without box and bay.
std::string PhysicalDriveName(const Common::shared_ptr<Core::Device>& device, bool withPrefix);

// "logicaldrive " and the one-based number of a logical drive or remote
// volume, else "".
std::string LogicalDriveName(const Common::shared_ptr<Core::Device>& device);

// The storage enclosure or drive cage that holds device, named with its
// port and box ("Internal Drive Cage at Port 1I, Box 1"); in show form
// after three blanks and with ", OK" or the not-OK text. "" when no
// enclosure holds the device.
std::string EnclosureName(const Common::shared_ptr<Core::Device>& device, bool showForm);

// The first device of device's port association, else device itself.
Common::shared_ptr<Core::Device> PortAssociatedDevice(const Common::shared_ptr<Core::Device>& device);

// The number of data drives of an array; -1 for any other device or an
// array without that association.
int DataDriveCount(const Common::shared_ptr<Core::Device>& device);

// The text read as a number (its leading part, 0 when none) plus one, as
// whole decimal text: "0" gives "1", "" gives "1".
std::string IncrementNumberText(const std::string& text);

// The blocks that one full stripe of a logical drive holds: strip x the
// data drives of one stripe for the RAID level (strip x n for a level
// without a rule). False when the level needs a parity group count and
// has none, or the drive count leaves no data drive.
bool FullStripeBlocks(const std::string& raid, std::uint64_t strip, std::uint32_t drives,
                      std::uint32_t parityGroups, std::uint64_t& blocks);

}  // namespace ShowRelations

#endif  // QMVLK_CLI_SHOW_SHOW_RELATIONS_H_
