// The report of the controller reads that failed behind a show (and behind
// a drive list the controller could not list, cli/targets/drive_lists.h): every
// device printed that carries a failed-read mark (core/read_failures.h),
// and a controller left in the communication-error state by its own
// information read, gets an error naming it and what could not be read,
// and the command ends with code 1. A show never presents such a device
// as if it had been read in full.

#ifndef QMVLK_CLI_SHOW_READ_FAILURE_REPORT_H_
#define QMVLK_CLI_SHOW_READ_FAILURE_REPORT_H_

#include <vector>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

// Reports device's failed reads and, with subtree, those of every device
// below it, but for the marks named in leftOut (the reads a command does
// not rely on); true when one was reported.
bool ReportReadFailures(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& device, bool subtree,
                        const std::vector<const char*>& leftOut = {});

// The failed-read marks a setting made on a controller does not rely on:
// the box descriptions (a box enclosure discovery could not read keeps its drives
// on the controller, where every setting still finds them), the physical
// LUN report (it gives the drives their own addresses, which
// no controller setting uses; a rescan reads it again) and the expanders
// left undiscovered (no setting changes one), the SSD cache counters and
// the SEP's IO module and backplane identities a show read (no setting
// uses them); unless the setting is an encryption one, the encryption
// status senses; unless it prints a master key record, which names the
// controller by its serial number, the serial number page (no other
// setting reads or sends the number); and unless it is the
// power mode, the power mode read (no other setting reads the mode; the
// power mode's own handler tells it where it reads the mode). Told,
// a refused key cache sense or power mode read would stop "ctrl slot=1
// modify rebuildpriority=high" on a controller whose priority it has
// nothing to do with.
std::vector<const char*> ReadsSettingsDoNotRelyOn(bool encryptionSetting, bool masterKeyRecord, bool powerModeSetting);

// The failed-read marks that no line of the short listings relies on:
// "show status", the one-line listings of controllers ("ctrl all show")
// and of physical drives ("ctrl slot=0 pd all show") and the
// configuration listing without "detail". None of their lines is an
// encryption state, so the encryption status senses are left out. Nor do
// the controllers' lines and the status lines of controllers, arrays and
// logical drives come from the physical LUN report (a controller's line
// comes from its identify, an array's and a logical drive's from the
// controller's reads), but a drive's line does: with the report refused
// every drive is read at the controller's own address, and on
// physical-drive-states.json "ctrl slot=2 pd all show" and "... show
// status" printed the drive being erased (bay 11) as OK and ended 0. With
// listsReportedDevices (the lines list drives, or the enclosure processors
// and expanders the report finds) its mark stays. Told, a mark left out
// would end "ctrl all show status" or "ctrl all show" in an error over
// lines that were read in full.
std::vector<const char*> ReadsListingsDoNotRelyOn(bool listsReportedDevices);

// Reports the failed reads of the drives an option listing ("Available
// options are:") named, as the one-line drive listing tells them: a drive
// whose identify failed has no address and is listed as its indent alone,
// and "ctrl slot=0 array A remove spares=?" on spares-lab.json with
// 1I:1:8's identify refused printed that line and ended 0, the failed
// read unsaid; so, too, the listing a refusal prints after its error. True
// when one was reported (error code 1).
bool ReportListedDriveReadFailures(CLIPrinter& printer, const std::vector<Common::shared_ptr<Core::Device>>& drives);

#endif  // QMVLK_CLI_SHOW_READ_FAILURE_REPORT_H_
