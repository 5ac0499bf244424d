// What the move and replace operations offer, read from their capability
// trees: for a logical drive's move, the destination arrays, the drive
// types of a new array, its candidate drives and required drive count;
// for an array's replacement, its drive types and candidate drives in one
// list. Nothing is printed or changed.
#ifndef QMVLK_CLI_DISPATCH_MOVE_OPTIONS_H_
#define QMVLK_CLI_DISPATCH_MOVE_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"

// The drive type that stands for every drive type.
extern const char kAnyDriveType[];
extern const char kMoveToExistingArray[];
extern const char kMoveToNewArray[];

// Appends to options, for moveType kMoveToExistingArray, the value text of
// every attribute of each offered array's entry (its unique id, and any
// flag beside it); for kMoveToNewArray with interfacesOnly, the
// interface of every offered drive type; otherwise the unique ids of the
// drives of the drive types driveType (a "drivetype=" word, or
// kAnyDriveType) names. minimum becomes the drive count the last matching
// drive class states, -1 when none states one. False, with options
// untouched, when device offers no move or its tree has no move types.
bool GetMoveLogicalDriveOptions(const Common::shared_ptr<Core::Device>& device, const std::string& moveType,
                                const std::string& driveType, bool interfacesOnly, std::vector<std::string>& options,
                                std::int32_t& minimum);

// Appends to options, for every drive type the replacement into a new
// array offers, its interface value followed, when driveType (a word,
// kAnyDriveType or "?") matches it, by the unique ids of its drives;
// minimum as above. False when array offers no replacement or its tree has
// no replace types.
bool GetReplaceArrayOptions(const Common::shared_ptr<Core::Device>& array, const std::string& driveType,
                            std::vector<std::string>& options, std::int32_t& minimum);

// The "drivetype=" word of an interface value ("sas" for
// ATTR_VALUE_INTERFACE_SAS); "" for any other text.
std::string DriveTypeWordOf(const std::string& interfaceValue);

#endif  // QMVLK_CLI_DISPATCH_MOVE_OPTIONS_H_
