// The words in which every command names a device: "logicaldrive 2",
// "array B", "physicaldrive 1I:1:3", "Internal Drive Cage at Port 1I, Box
// 1", "SEP (Vendor ID V, Model M) 250", "Expander 252", a controller by its
// display name. Error texts, prompts, option listings, printers and the
// display sort keys all take their names from here, so they read alike.
//
// Also the walks up the tree to a device's controller and storage
// enclosure, the resolvers of the physical (or tape) drive at or below a
// device, and the order of physical drives by where they sit.
//
// A width is handed to PadWithZeros: 0 leaves numbers as stored (every
// printing caller), the sort keys pass 6.

#ifndef QMVLK_CLI_FACADE_DEVICE_NAMES_H_
#define QMVLK_CLI_FACADE_DEVICE_NAMES_H_

#include <cstddef>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

typedef Common::shared_ptr<Core::Device> DeviceHandle;

// text preceded by '0's up to width - 1 characters (a padded number has
// width - 1 characters: width 6 turns "7" into "00007"); width 0, and a
// text of width - 1 characters or more, give text unchanged.
std::string PadWithZeros(const std::string& text, size_t width);

// The name of device by its type: a controller's or storage system's
// display name, an array's, a logical drive's, a physical drive's (with
// prefix), an enclosure's (message form), a SEP's or an expander's; for
// any other type, or an empty name, the device's unique id ("" without).
std::string GetDeviceTypeText(const DeviceHandle& device, size_t width);

// "logicaldrive " and the one-based number of a logical drive (or the
// volume number of a remote volume); "" for a device with neither.
std::string GetLogicalDriveDisplayName(const DeviceHandle& device, size_t width);

// "array " and the label of the device or of the first device above it
// that has one ("array A" for a logical drive of array A); "" when none.
std::string GetArrayDisplayName(const DeviceHandle& device, size_t width);

// For a drive with box and bay: the prefix ("physicaldrive ", or
// "4K Blocksize Physical Drive " for a 4K-block drive, none without
// withPrefix) and port:box:bay ("1:3" when the drive has no port).
// "" for any other device.
std::string GetPhysicalDriveDisplayName(const DeviceHandle& device, size_t width, bool withPrefix);

// The location ("1I:1:3") of the physical drive with unique id uniqueId
// at or below device's controller (device itself when it is one); "".
std::string GetPhysicalDriveNameById(const DeviceHandle& device, const std::string& uniqueId);

// The enclosure of device (GetEnclosureOfDevice) named for messages
// ("Internal Drive Cage at Port 1I, Box 1") or, in show form, indented by
// three blanks and followed by its status ("..., OK"); "" when device lies
// in no storage enclosure.
std::string GetEnclosureDisplayName(const DeviceHandle& device, bool showForm);

// "SEP (Vendor ID V, Model M) 250" (or "Enclosure SEP ..." below an
// enclosure, or the SEP's own marketing name), "Expander 252".
std::string GetSepOrExpanderDisplayName(const DeviceHandle& device);

// The first device from device upwards that has no parent or carries the
// controller name: the controller, or the root when none lies above.
DeviceHandle GetControllerOfDevice(const DeviceHandle& device);

// The storage enclosure at or above device; device itself when the walk
// ends at the root without finding one (a device without a type attribute
// on the way ends the walk there).
DeviceHandle GetEnclosureOfDevice(const DeviceHandle& device);

// Rebinds device to the first tape drive (tape) or physical drive (of the
// given device's own block size) at or below it, depth first; empty when
// there is none. True when one was found and it has box and bay.
bool ResolveDriveWithLocation(DeviceHandle& device, bool tape);

// The same for a tape drive or a 512-byte-block physical drive; true when
// one was found and it has a port.
bool ResolveDriveWithPort(DeviceHandle& device, bool tape);

// Physical drives ordered by location: port (1I, 2I, 1E, 2E), then box,
// then bay by number. Not a strict weak order: where either drive lacks
// the port (the box at equal ports, the bay at equal boxes) the answer is
// true both ways, and differing boxes of one number ("01", "1") compare
// equal; a sort using it must cope (a list merge does, std::sort does not).
bool PhysicalDriveLocationLess(const DeviceHandle& a, const DeviceHandle& b);

#endif  // QMVLK_CLI_FACADE_DEVICE_NAMES_H_
