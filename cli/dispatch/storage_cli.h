// StorageCLI: the object in which one command of the command line runs.
//
// The executor builds a fresh one for every command, copies into it what
// lives on from one command to the next (the remembered target, the view
// mode and the exit-on-error setting), runs ExecuteCommand, reads that
// state back and destroys the object. Every command handler is a member
// operation working on the command's words, target, printer and
// StorageUTILS. Used on the executor thread only.

#ifndef QMVLK_CLI_DISPATCH_STORAGE_CLI_H_
#define QMVLK_CLI_DISPATCH_STORAGE_CLI_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "cli/targets/implicit_target.h"
#include "cli/session/hypervisor_host.h"
#include "cli/words/cli_printer.h"
#include "cli/targets/target.h"
#include "core/pass_memo.h"

// The read that "show" makes of a selected controller or adapter before it
// prints what lies below it: its whole subtree, at most once per command
// (the entry's re-enumerated flag). A controller whose own information
// cannot be read has the failure reported on printer (code 1).
void ReadSelectedDeviceOnce(TargetEntry& entry, CLIPrinter& printer);

class StorageCLI {
 public:
  // With a null utils the object makes its own StorageUTILS (error flag
  // clear) and deletes it with itself; otherwise it uses utils.
  StorageCLI(const CLIPrinter& printer, StorageUTILS* utils);
  virtual ~StorageCLI();
  StorageCLI(const StorageCLI&) = delete;
  StorageCLI& operator=(const StorageCLI&) = delete;

  // Always true; no part of the command line asks.
  virtual bool IsValid() const { return true; }

  void SetView(bool physical) { m_physicalView = physical; }
  bool GetView() const { return m_physicalView; }
  void SetExitOnError(bool on) { m_exitOnError = on; }
  bool GetExitOnError() const { return m_exitOnError; }
  void SetTarget(const std::string& text) { m_implicitTarget.SetTargetText(text); }
  std::string GetTarget() const { return m_implicitTarget.GetTargetText(); }
  // The command only shows information (IsShowWordCommand of its text).
  void SetReadOnlyCommand(bool readOnly) { m_readOnly = readOnly; }

  // Prepares the object and its StorageUTILS for a new command: empties
  // the command text, the words and the parameter list and clears the
  // error flag; the selected devices and the remembered target stay.
  // (StorageCLI::ResetCommandState.)
  void Reset();

  // The top level of one command. reportCommand is set when a diagnostic
  // report command ran. The outcome is told through CError.
  void ExecuteCommand(const std::string& commandText, bool& reportCommand);
  // The same with a text the caller gives up: it is taken over without a
  // copy (a text carrying a secret leaves no second copy behind).
  void ExecuteCommand(std::string&& commandText, bool& reportCommand);

  // Handlers.
  void Set();
  void Rescan();

#include "cli/dispatch/rescan_keys_members.h"
#include "cli/dispatch/encryption_account_members.h"
#include "cli/dispatch/encryption_recovery_members.h"
#include "cli/dispatch/volume_encryption_members.h"
#include "cli/dispatch/encryption_master_key_members.h"

 public:
  void Diag(bool reportCommand, bool ssdCommand);
  // "modify": one keyword handler chosen by the first parameter
  // (cli/dispatch/modify_command.cpp).
  void Modify();
  // Whether the modify keyword that parameters name tries every selected
  // device and reports each failure on its own (a supported switch, the
  // post-prompt timeout, the MNP delay, the surface scan settings, the
  // no-battery write cache), where
  // the others stop at the first device whose run set an error code.
  static bool ModifyTriesEveryDevice(const ParameterList& parameters);
  // Whether the modify keyword that parameters name takes the whole target
  // in one call: it acts on the first selected device only ("hbamode",
  // "raidmode", "lockup", "clearconfigdata"), or asks once for the command
  // and then changes every selected device in turn, stopping at the first
  // failure ("portmode", "powermode").
  static bool ModifyTakesTheWholeTarget(const ParameterList& parameters);
  // One array-accelerator setting ("enable", "disable", "default", "?") of
  // one logical drive, through its controller's accelerator operation; and
  // the no-battery write cache of one controller (cli/dispatch/modify_cache.cpp).
  // True when the controller took a change of the setting.
  static bool ModifyArrayAccelerator(StorageUTILS& utils, const Common::shared_ptr<Core::Device>& logicalDrive,
                                     const std::string& value);
  static void ModifyNoBatteryWriteCache(StorageUTILS& utils, const Common::shared_ptr<Core::Device>& controller,
                                        const std::string& value);
  // The spare activation modes device offers, or why it offers none
  // (cli/dispatch/modify_spare_mode.cpp).
  static void ModifySpareMode(StorageUTILS& utils, const Common::shared_ptr<Core::Device>& device);
  // A logical drive moved onto an existing array (newArray, its label) or
  // a new array of the named drives (cli/dispatch/move_logical_drive.cpp);
  // drives is replaced by its expanded form.
  void MoveLogicalDrive(const Common::shared_ptr<Core::Device>& target, const std::string& newArray,
                        std::string& drives, const std::string& driveType, bool forced);
  // "drives=" and "drivetype=" on an array: a move, or with replace a new
  // array, onto the named drives, or the hand-off of a shorter or longer
  // list to "remove" or "add" (cli/dispatch/array_drives.cpp).
  void ModifyArrayDrives(bool replace, bool forced, bool exposureAsked);
  // "delete" (delete_command.cpp); "showmbr" and "fixmbr" (mbr_commands.cpp).
  void Delete();
  // The spares of arrays (cli/dispatch/spare_commands.cpp): "add spares="
  // keeps the array's spares, "modify spares=" (replace) sets them anew;
  // "remove spares=" takes some away, or all of them with removeAllSpares;
  // "remove drives=" shrinks the array; "modify sparetype=" changes the
  // spare type.
  void AddSpares(bool replace, bool forced);
  void Remove(bool removeAllSpares, bool forced);
  void RemoveArrayDrives(bool forced);
  // "add drives=": grows the target's array (cli/dispatch/array_drive_commands.cpp).
  void Add();
  // "heal drives=": replaces the failed data drives of the target array.
  void Heal();
  // "splitmirror action=..." (cli/dispatch/split_mirror_command.cpp).
  void SplitMirror();
  // The two ways of ending a split that "splitmirror" takes: the backup
  // operation with the action word, or the join with its default partner.
  void RunManageBackup(const Common::shared_ptr<Core::Device>& array, const std::string& action);
  void RunJoin(const Common::shared_ptr<Core::Device>& array);
  void ModifySpareType(bool forced);
  // "flash" (cli/dispatch/flash_command.cpp).
  void Flash();
  void ShowMbr();
  void FixMbr();
  // "show" and its forms; no lock is taken and nothing is changed.
  void Show();
  // The configuration listing of each selected controller; false when it
  // was refused.
  bool ShowConfig(bool detail);
  // "show status": one status entry per selected device.
  void ShowStatus();
  // "show erasepattern=...": the unassigned drives that support a pattern.
  void ShowErasePattern(bool detail);
  // "show ssdinfo": the solid-state drives of the selected controllers.
  // The show dispatch calls it `StorageCLI::ShowSsdInfo`; the handler's own
  // name holds.
  void ShowSSDInfo();
  // "show pdctrlinfo".
  void ShowPhysicalDriveControllerInfo();
  // Appends to devices those of the given type that belong to controller:
  // each array followed by its spares (a spare once per array it serves);
  // of physical drives, the unassigned and HBA-mode ones, then the
  // transient and the data drives of arrays; SEPs and expanders once the
  // enclosures and the controller have discovered them. listing files the
  // controller's devices by type, walking its subtree once for all types.
  void DiscoverExpandersAndSEPs(Core::PassMemo& listing, const Common::shared_ptr<Core::Device>& controller,
                                const std::string& type, DeviceList& devices);

  // The target text of the command: the label of the array named in front
  // of physical drives, empty otherwise.
  std::string GetTargetText() const { return m_targetText; }

  StorageUTILS* GetUtils() const { return m_pUtils; }

 private:
  // Splits the command into words and parameters, resolves its target,
  // takes the controller locks of a command that changes configuration and
  // calls the handler of its command word.
  void Dispatch(const std::string& commandText, bool& reportCommand);
  // The version block of "version".
  void PrintVersion();
  // Runs the handler of a command word that changes configuration once
  // per share of the selection, as on that share alone: once per
  // controller when the target names several and the word does not judge
  // its whole target itself, in the order "show" lists the controllers and
  // stopping after the first controller whose run failed, and for an
  // encryption account word once per selected device
  // (cli/dispatch/per_controller_runs.cpp).
  void RunChangingHandler(const std::string& word);
  // The handler of word on the selection as it stands.
  bool RunHandler(const std::string& word);
  // The controller's line as the plain "show" prints it.
  void ShowControllerHeading(const Common::shared_ptr<Core::Device>& controller);
  // The honest refusal of a command whose handler this build lacks.
  void RefuseUnavailable(const std::string& word);

  // Runs the command held in the StorageUTILS' command text.
  void ExecuteHeldCommand(bool& reportCommand);

  std::vector<std::string> m_words;
  std::vector<std::string> m_targetWords;
  std::vector<std::string> m_commandWords;
  CLIPrinter m_printer;
  CTarget m_target;
  CImplicitTarget m_implicitTarget;
  std::string m_targetText;
  StorageUTILS* m_pUtils;
  bool m_interactive;
  bool m_physicalView = false;
  bool m_exitOnError = false;
  bool m_readOnly = false;
  bool m_ownsUtils = false;
};

#endif  // QMVLK_CLI_DISPATCH_STORAGE_CLI_H_
