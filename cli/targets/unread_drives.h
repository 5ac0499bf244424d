// The physical drives whose identify failed that a drive list names as the
// listings name them: the targets ("pd 1:4 show") and the "drives=" lists
// of the changing commands both tell such a drive's failed read, never a
// drive that is not there.

#ifndef QMVLK_CLI_TARGETS_UNREAD_DRIVES_H_
#define QMVLK_CLI_TARGETS_UNREAD_DRIVES_H_

#include <string>
#include <vector>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

// The drives below controller whose identify failed (marked so), in the
// order of the depth-first walk. Such a drive has no box or bay.
std::vector<Common::shared_ptr<Core::Device>> UnreadDrives(const Common::shared_ptr<Core::Device>& controller);

// True where drive's identify failed (marked so): a drive without box or
// bay, listed by its bus and target.
bool IsUnreadDrive(const Common::shared_ptr<Core::Device>& drive);

// Tells drive's failed read, as "pd 1:4 show" tells it, with error code 1,
// where IsUnreadDrive holds; true when told, and then nothing is to be
// sent. A drive a list took whose identify failed has no status, interface
// or name to judge it by: "ctrl slot=0 create type=ld raid=0" on
// spares-lab.json with drive 5's IDENTIFY PHYSICAL DRIVE refused told
// unassigned 1:5 as a drive in a bad state, and "create type=arrayr0
// drives=allunassigned" said "Cannot add physical drive " with no name.
bool ToldUnreadDrive(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& drive);

// The drives UnreadDrives finds whose drive type is one of types (the
// drive type values: unassigned, spare, data).
std::vector<Common::shared_ptr<Core::Device>> UnreadDrivesOfType(const Common::shared_ptr<Core::Device>& controller,
                                                                 const std::vector<std::string>& types);

// The drives below controller whose identify failed (marked so) that an
// item of the expanded drive list names as the listings name them. Such a
// drive has no box or bay, so no address finds it; it is listed by the bus
// and target the controller lists it under: "pd all show" and its read's
// error give 1:0, the status line, which shows the bus one up, 2:0.
std::vector<Common::shared_ptr<Core::Device>> UnreadDrivesNamed(const Common::shared_ptr<Core::Device>& controller,
                                                                const std::string& expanded);

// Tells the failed read of each drive UnreadDrivesNamed finds, as "pd 1:4
// show" tells it, with error code 1; true when one was told, and then
// nothing is to be sent. False, and nothing printed, where the list names
// no such drive: the caller tells its own refusal.
bool ToldUnreadDrivesNamed(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                           const std::string& expanded);

// Tells the failed read of each unassigned drive below controller whose
// identify failed, as ToldUnreadDrivesNamed does; true when one was told.
// A listing of the drives a creation may take cannot offer such a drive
// (its interface and size are unread): "ctrl slot=0 create type=ld
// drives=? raid=0" on spares-lab.json with drive 5's IDENTIFY PHYSICAL
// DRIVE refused left 1:5 out and ended 0, its failed read unsaid.
bool ToldUnreadUnassignedDrives(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);

#endif  // QMVLK_CLI_TARGETS_UNREAD_DRIVES_H_
