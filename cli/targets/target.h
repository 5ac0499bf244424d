// CTarget: the target of one command, everything in front of the command
// word (for example "controller slot=0 array A logicaldrive 1"), and its
// resolution into the devices the command works on.
//
// The dispatcher hands the target the command text; the resolution splits
// the target words, checks their grammar, selects the controllers (with
// the lock-file check, the controller warnings and a fresh read of each
// selected controller) and then narrows the selection level by level
// below them: arrays, logical and physical drives, ports, SEPs, storage
// enclosures, tape drives. Every refusal is reported through CError with
// code 1. For commands that change configuration the dispatcher then locks
// the resolved controllers around the handler.
//
// A level below several selected devices (as after "controller all" or
// "array all") is searched below each of them, in selection order.
//
// Used on the executor thread only.

#ifndef QMVLK_CLI_TARGETS_TARGET_H_
#define QMVLK_CLI_TARGETS_TARGET_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/words/cli_printer.h"
#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/device_finder.h"

// One selected device and whether it was re-enumerated during the command.
using TargetEntry = std::pair<Common::shared_ptr<Core::Device>, bool>;
using TargetSelection = std::vector<TargetEntry>;
using DeviceList = Common::list<Common::shared_ptr<Core::Device>>;

class CTarget {
 public:
  explicit CTarget(const CLIPrinter& printer);
  // Releases the controller locks this target still holds.
  ~CTarget();
  CTarget(const CTarget&) = delete;
  CTarget& operator=(const CTarget&) = delete;

  // ---- the target words -------------------------------------------------
  // Rebuilds the target words: the words of the command text up to the
  // first command word.
  void SplitTargetWords();
  // "all" and "allunassigned" may only be the last target word; a word
  // that merely contains "all" is no target word. False after an error.
  bool CheckWildcardPlacement(size_t first, size_t last);
  // For a target to be remembered: true, after an error per word, when a
  // word of [first, last) contains "all".
  bool CheckSetTargetWildcards(const std::vector<std::string>& words, size_t first, size_t last);

  // ---- resolution -------------------------------------------------------
  // Clears the resolved controllers, checks the words, resolves the
  // controller selector and the levels below it.
  void ResolveTarget(const std::string& commandWord);
  // The selector word at position; true when no error was recorded.
  bool ResolveController(size_t position, const std::string& commandWord);
  // The selection becomes the devices of list (in order), each keeping the
  // re-enumerated flag it had when it was selected before.
  void ReplaceSelection(const DeviceList& list);
  // None of the firmware, application and cache blocks was raised.
  bool NoControllerBlockRaised() const;

  // ---- controller selection and locks -----------------------------------
  // Adds the controllers of found that pass the lock-file check and the
  // controller checks to the selection, re-reads them when reenumerate is
  // set, and records them for locking. Returns how many were found.
  size_t SelectControllers(const DeviceList& found, bool reenumerate);
  // The controller that "first", "index=" or a trimmed serial number names,
  // appended as it is; for a command that changes configuration it is read
  // afresh and recorded for locking.
  void SelectDirectly(const Common::shared_ptr<Core::Device>& controller);
  // Flushes a selected controller's command cache and re-reads it and what
  // lies behind it; its re-enumerated flag is left as it was.
  void ReadControllerAfresh(TargetEntry& entry);
  // Whether this resolution's controller selection read device afresh.
  bool WasReadAfresh(const Common::shared_ptr<Core::Device>& device) const;
  // In lock mode: an array controller whose lock file another process has.
  bool IsLockedElsewhere(const Common::shared_ptr<Core::Device>& controller) const;
  // Locks every resolved array controller (lock mode only).
  void LockControllers();
  // Releases every lock this target took, by the lock key recorded when it
  // was taken, also for a controller that has left the device tree.
  void ReleaseControllerLocks();

  // ---- controller warnings ----------------------------------------------
  bool CheckControllerFirmware(const Common::shared_ptr<Core::Device>& controller);
  bool CheckApplicationVersion(const Common::shared_ptr<Core::Device>& controller);
  bool CheckCacheStatus(const Common::shared_ptr<Core::Device>& controller);
  bool WarnSurfaceAnalysisFirmware(const Common::shared_ptr<Core::Device>& controller);
  bool WarnRaid5WithoutCache(const Common::shared_ptr<Core::Device>& controller);

  // ---- below the controller ---------------------------------------------
  // Reads the subtree of each selected host bus adapter not read yet in
  // this command (its drives), and marks it read.
  void ReadSelectedAdapters();
  bool SelectLogicalDrives(const std::string& id);
  bool SelectPhysicalDrives(const std::string& id, const std::string& arrayId, bool ssdOnly);
  bool SelectPorts(const std::string& id);
  bool SelectSEPs(const std::string& id);
  bool SelectStorageEnclosures(const std::string& id);
  bool SelectTapeDrives(const std::string& id);

  // ---- drive filters ----------------------------------------------------
  // "port=", "status=" or "osname=" below the selected devices; false
  // after an error or the "?" option list.
  bool SelectByAttributeFilter(const std::string& word, const std::string& type);
  // Keeps the solid-state drives of list.
  static void KeepSolidStateDrives(DeviceList& list);
  // Keeps the selected drives that belong to the array labelled label.
  void KeepArrayDrives(const std::string& label);

  // The fields.
  std::string m_arrayLabel;
  std::string m_controllerSelector;
  std::vector<std::string> m_targetWords;
  TargetSelection m_selection;
  DeviceList m_resolvedControllers;
  // The controllers the selection read afresh in this resolution.
  std::vector<Common::shared_ptr<Core::Device>> m_readAfresh;
  // The drives whose identify failed that a drive list named by the place
  // the listings give them: the target found nothing, and the dispatch
  // tells their failed reads.
  std::vector<Common::shared_ptr<Core::Device>> m_unreadDrivesNamed;
  // The controllers this target locked.
  std::vector<Common::shared_ptr<Core::Device>> m_lockedControllers;
  std::string m_commandText;
  CLIPrinter m_printer;
  bool m_lockMode = false;
  // The command only shows information: handed over for "show" and
  // "genyrnrep" from the command's read-only flag, false for any other.
  bool m_readOnly = false;
  bool m_firmwareBlocked = false;
  bool m_applicationBlocked = false;
  bool m_cacheBlocked = false;
  // A controller the command named was kept out by a check: the command
  // fails, whatever else it could do.
  bool m_controllerRefused = false;

  // Prints controller as the plain "show" prints it. The command handlers
  // install it; without one a refused controller is explained without it.
  using RefusedControllerShower = void (*)(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller);
  static void SetRefusedControllerShower(RefusedControllerShower shower);

 private:
  // The devices of kind type (and criteria) below every distinct selected
  // device, in selection order, then depth-first search order.
  DeviceList FindBelowSelection(const std::string& type,
                                const std::vector<std::pair<std::string, std::string>>& criteria) const;
  // The devices of the selection, below which the next step searches.
  std::vector<Common::shared_ptr<Core::Device>> SelectedDevices() const;
  // The command shows the configuration of a refused controller: its text
  // holds "show config detail".
  bool ShowsConfigDetail() const;
  // A refused controller as the plain show would name it.
  void ShowRefusedController(const Common::shared_ptr<Core::Device>& controller);
};

// Driving a CTarget from a command.
namespace TargetDeviceList {

// Stores the lock mode and the text, makes [first, last) the selection,
// resolves the target (silently when quiet; errors are still recorded).
void Resolve(CTarget& target, const std::string& commandText, TargetSelection::const_iterator first,
             TargetSelection::const_iterator last, bool quiet, bool lockMode, const std::string& commandWord);
// Appends the selection, in order, to destination.
void AppendDevicesTo(const CTarget& target, TargetSelection& destination);

}  // namespace TargetDeviceList

// A target word of text (before its command word) uses a wildcard or a
// drive filter: it contains "all", "port=" or "status=".
bool HasDriveWildcard(const std::string& text);

// When condition holds: CError::PrintError(printer, message, "", 1).
bool PrintErrorIf(CLIPrinter& printer, bool condition, const std::string& message);

// The error for a target word that is not a target.
std::string InvalidTargetSyntax(const std::string& word);

// Whether a target found nothing below roots because the controller of
// one of them could not be read: its read failed (a communication error,
// after which its discoveries are refused and the devices they found
// before are removed) or its logical drives' read did (no drive and no
// array is published). Nothing found is then the failed read, not a
// state: the error code is set to 1 and no message printed; the dispatch
// tells the controller's failed read, which it does for a target that
// found nothing.
bool EndsInFailedRead(const std::vector<Common::shared_ptr<Core::Device>>& roots);

// The root of the device tree that targets are searched in. Tests point
// it at a tree of their own; an empty pointer restores the application's.
Common::shared_ptr<Core::Device> GetTargetRoot();
void SetTargetRootForTesting(const Common::shared_ptr<Core::Device>& root);

// Whether a selected controller is read again from the hardware (flush of
// its command cache and a full re-enumeration). Always on in the program;
// tests of in-memory trees, which nothing could rediscover, turn it off.
void SetControllerRefreshForTesting(bool on);
bool IsControllerRefreshEnabled();

// Re-enumerates the top-level devices through the application layer.
void RescanTopLevel();

// The (attribute name, text value) criterion a device finder matches.
Core::Attribute MakeCriterion(const std::string& name, const std::string& value);

// (name, value) of word cut at separator: the first two pieces.
std::pair<std::string, std::string> SplitNameValue(const std::string& word, char separator);
// The value of the first word of [first, last) whose name is name and
// whose value is not empty; empty when none.
std::string FindTargetWordValue(const std::vector<std::string>& words, size_t first, size_t last,
                                const std::string& name);
// How many target words the selector at position takes: the I/O-location
// selector takes the "iobay=" and "iochassis=" words that follow it.
size_t SelectorWordCount(const std::vector<std::string>& words, size_t position);
// The grammar of the controller level and the device word after it.
bool ParseTargetWords(CTarget& target, size_t first, size_t last);

#endif  // QMVLK_CLI_TARGETS_TARGET_H_
