// Physical drives named on the command line: the one drive an address
// ("1I:1:5", "1:5") names below a controller or among an array's data
// drives, the drives a "drives=" value names, and the check of a
// "drivetype=" word against the drives a controller has.
//
// Addresses match only when every part equals the drive's own text (port,
// box, bay; a bay is compared up to its first "*"): an address that
// matches no drive names none, never some other drive.

#ifndef QMVLK_CLI_TARGETS_DRIVE_LISTS_H_
#define QMVLK_CLI_TARGETS_DRIVE_LISTS_H_

#include <string>
#include <vector>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/targets/target.h"
#include "common/list.h"

// The drive that parts (port, box, bay where the drives carry a port; box
// and bay where they do not) name at or below device, or among its data
// drives when device is an array; empty when none matches, or when the
// number of parts does not suit the drives. (`CollectPhysicalDrivesByAddress`.)
DeviceHandle FindPhysicalDriveByAddress(const DeviceHandle& device, const std::vector<std::string>& parts);

// The prefix of the error for an address that names no drive; the item
// follows it.
extern const char* const kNoSuchDriveError;
// The error for a drive named twice.
extern const char* const kDuplicateDriveError;

// The physical drives of controller that drives names, in the order found:
// "all", "allunassigned" and "" select the unassigned drives; otherwise a
// ","-separated list of addresses, each of which may end in the wildcard
// "*" (a wildcard item, an empty item and "?" that name no drive are
// skipped). driveType, when not empty, keeps the drives of that type.
// Drives in predictive failure are left out while the controller rebuilds
// spares predictively. The first refused item ends the list with error
// set (kNoSuchDriveError and the item, or kDuplicateDriveError); the
// drives before it are returned. unassigned: the selection was made by a
// word, or items without wildcard named only unassigned drives; wildcard:
// a wildcard item found an unassigned drive.
DeviceList ParseDriveList(const DeviceHandle& controller, std::string& error, const std::string& drives,
                          const std::string& driveType, bool& unassigned, bool& wildcard);

// A drive list refused on a controller whose fresh read failed (its own
// read, or its logical drives' read, after which it lists no drive at
// all): the drive the refusal names is unread, not missing. The
// controller's failed read is told instead, with error code 1, and the
// result is true; nothing is to be sent. "ctrl slot=0 show ; ctrl slot=0
// create type=ld drives=1I:1:3 raid=0" on single-controller.json with the
// second command's logical drive read refused said only "Cannot add
// physical drive 1I:1:3". So, too, where refusal (the list's error text)
// names a drive whose identify failed as the listings name it
// (UnreadDrivesNamed): that drive's failed read is told, as "pd 1:4 show"
// tells it. "create type=ldcache drives=1:4 datald=1 forced" on
// ssd-caching-lab.json with drive 4's IDENTIFY PHYSICAL DRIVE refused said
// "Cannot add physical drive 1:4". False, and nothing printed, where the
// reads succeeded: the caller tells its own refusal.
bool ToldUnreadDriveList(CLIPrinter& printer, const DeviceHandle& controller, const std::string& refusal);

// A command that would act on some of the drives its "drives=" value
// named while leaving out one it named is refused whole: when drives were
// found and error (an entry that names no drive, a drive named twice, a
// drive the operation does not offer) is not empty, error is printed with
// error code 1 (or the failed read behind it told, ToldUnreadDriveList)
// and the result is true; nothing is to be sent. Run on the drives found
// alone, the command would end 0 as if it had done what it was told.
bool RefusedPartOfDriveList(CLIPrinter& printer, const DeviceHandle& controller, const std::string& error, bool found);

// Checks a drive type word against the interfaces of controller's drives
// (its unassigned ones with unassignedOnly): "?" lists them under
// "Available options are:", a word none of them has is refused. True when
// the command may go on.
bool ProcessDriveTypeParameter(CMFacade& facade, const DeviceHandle& controller, const std::string& driveType,
                               bool unassignedOnly);

#endif  // QMVLK_CLI_TARGETS_DRIVE_LISTS_H_
