// VLKSDL: the diagnostic report library's interface, the free functions
// through which the "diag" command (and any other client) makes reports.
//
// The library never reads the application's device tree: Initialize takes
// a deep copy of it, the snapshot, and every selection, re-enumeration and
// report walk goes through the snapshot's root. The selection names the
// devices that the next run covers, by unique id; a run started without a
// completion callback happens in the caller's thread.
//
// Call order: Initialize; a selection (GetReportDevices, or
// SelectReportDevices and SetReportDevice); GenerateYRNReport; SaveReport.

#ifndef QMVLK_REPORT_LIBRARY_SDL_INTERFACE_H_
#define QMVLK_REPORT_LIBRARY_SDL_INTERFACE_H_

#include <cstdint>
#include <string>

#include "common/map.h"
#include "common/output_stream.h"
#include "common/vector.h"
#include "report/library/rules/error_report_device.h"

namespace VLKSDL {

// The report classes, each holding its own name.
extern const std::string SDLClassYRNReport;
extern const std::string SDLClassSSDReport;
extern const std::string SDLClassHasConsole;
extern const std::string SDLClassAllDevices;

// The progress of the current run. Code 0: building the tree; 1: writing
// its files; 2: no run active; 3: a cancel was asked for. The texts and
// numbers are filled only while the tree is built.
struct ReportStatus {
  uint32_t m_code = 2;
  std::string m_activity;
  std::string m_topLevelName;
  uint32_t m_deviceIndex = 0;
  uint32_t m_deviceCount = 0;
  uint32_t m_visitedDevices = 0;
  uint32_t m_totalDevices = 0;
};

typedef void (*ReportCallback)(void* context);

// Once per process: the operation sets registered, the snapshot taken and
// refreshed, the version text stored (null: 2.40.13.0). Later calls change
// nothing. Always true.
bool Initialize(bool logToConsole, bool keepDiscoveryMask, bool setUpRoot, const char* version);

// Replaces the selection with every report device of the class, after a
// refresh of the snapshot's top level; false, selection empty, for an
// unknown class.
bool GetReportDevices(const std::string& reportClass);
// The unique ids of the snapshot's array controllers, depth first, as
// candidates for SetReportDevice; empty for an unknown class.
Common::vector<std::string> SelectReportDevices(const std::string& reportClass);
// Makes the recorded device with that id the only one selected; false,
// selection unchanged, for an id never recorded.
bool SetReportDevice(const std::string& uniqueId);
void ClearReportDevices();
// The selection, in order.
Common::vector<std::string> ReportDevices();

void GenerateYRNReport(bool writeFiles, ReportCallback callback, void* context);
void GenerateSSDWearReport(bool writeFiles, ReportCallback callback, void* context);
void GenerateTopLevelReport(ReportCallback callback, void* context);
void CancelReport();
ReportStatus GetReportStatus();
// The last run's tree in the format (0 HTML, 1 JSON script, 2 XML, 3 text).
std::string GetReportText(int32_t format);

// Writes the archive of the last run to out. True when that run left a
// complete archive and its bytes went to out; false, nothing written,
// when the run built no tree or its archive could not be created, filled
// or closed. It answers whether the save worked, not the stream: handed the
// stream back, a caller has no word of an archive that memory running out
// left broken, and "ctrl all diag file=r.zip" would put a cut zip over
// r.zip and end 0 (a failure told as success, the old report lost).
bool SaveReport(Common::OutputStream& out);
// The same save under the name the "diag" command calls it by.
inline bool WriteReport(Common::OutputStream& out) { return SaveReport(out); }
// Whether the last run left no archive because memory ran out.
bool ReportRanOutOfMemory();

// The diagnostic messages of the one selected device and its descendants;
// empty unless exactly one device is selected.
Common::vector<ErrorReportDevice> GetErrorReportDevices();

// The digest of the RIS sections of the last run's report: its header
// values, then per controller the areas with their devices and the
// controller serial number recorded in them (text form) or the events
// decoded from them (JSON form). Nothing is written when the last run left
// no report or its header does not read.
void WriteRISDataText(Common::OutputStream& out);
void WriteRISDataJSON(Common::OutputStream& out);

// ---- Controller logs and console ------------------------------------------

typedef void (*ConsoleCallback)(void* context, const char* text, uint32_t length);

// A controller whose console refused a poll while its logs were collected:
// its report name, the status lines of the refused poll, and whether it
// gave up console text before (the controller cannot take that back).
struct ConsoleFailure {
  std::string m_controller;
  std::string m_status;
  bool m_textTaken = false;
};

// Writes one zip to out with, for every selected controller in selection
// order, its pending console text ("serial_log_" + slot_N, sn_SERIAL or
// ctrl_POSITION + ".txt", each controller's part its own) and its
// base-code debug log ("basecode_log_..." ".bin", when the controller
// offers the read and it succeeds). True when every member went
// into the archive, the archive was closed and its bytes written; false
// otherwise and for an empty selection. A console that refused a poll ends
// its capture there and is appended to consoleFailures; its serial log
// holds the text it gave up before (nothing when it gave up none).
bool CollectSerialLogs(Common::OutputStream& out, Common::vector<ConsoleFailure>& consoleFailures);
bool CollectSerialLogs(Common::OutputStream& out);

// The console monitor of the one selected controller: one-shot passes the
// pending text to callback and returns when it is delivered; otherwise the
// monitor stays active until StopConsoleMonitor. Nothing while one is
// active or unless exactly one controller is selected.
void StartConsoleMonitor(bool oneShot, ConsoleCallback callback, void* context);
void StopConsoleMonitor();
// One log file of a controller: its name, time stamp (seconds since the
// epoch) and bytes.
struct LogFile {
  std::string m_name;
  int32_t m_time = 0;
  std::string m_contents;
};

// The log files of the one selected controller: without live its saved
// serial-output files (the current one, then the previous one; a file that
// does not read is left out), with live its pending console text as
// "serial_log_slot_" + slot + ".txt" (no slot between the two parts for a
// controller whose slot is unknown). Empty unless exactly one array
// controller is selected.
Common::vector<LogFile> GetLogFiles(bool live);

// The one selected array controller's "SLOT" (its slot number, empty when
// unknown) and "LABEL" (its report name, "Corvex C400i in Slot 2");
// empty for any other device or selection.
Common::map<std::string, std::string> GetControllerLocation();

// One command line to the selected controller's console; with an active
// monitor, waits (at most 10 s) for its answer. True when the controller
// took the command.
bool SendConsoleCommand(const std::string& command);

}  // namespace VLKSDL

#endif  // QMVLK_REPORT_LIBRARY_SDL_INTERFACE_H_
