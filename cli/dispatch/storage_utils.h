// StorageUTILS: the working set of one command: its text, its parameter
// list, the devices its target selected, and the flag that tells later
// checks of the same command that an error was already reported; with the
// checks that many handlers share.
//
// The executor makes one per command and keeps it until the next command
// replaces it. Checks that take a failure flag do nothing when it is set
// and set it when they report; every report goes through CError with
// code 1.

#ifndef QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_
#define QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "cli/targets/target.h"
#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class StorageUTILS {
 public:
  using SelectedDevices = TargetSelection;
  // (parameter name, option text) pairs for ListOptions.
  using OptionList = std::vector<std::pair<std::string, std::string>>;

  StorageUTILS(const CLIPrinter& printer, bool errorFlag);
  virtual ~StorageUTILS();

  // Always true; nothing asks.
  virtual bool IsValid() const { return true; }

  // Echoes the command (secret values masked, or with maskEveryValue the
  // value of every parameter behind the command word, as the encryption
  // commands echo theirs) and names the first leftover parameter; false
  // when none is left.
  bool ReportUnusedParameters(bool maskEveryValue = false);
  void CheckUnusedParameters(bool& failed, bool maskEveryValue = false);
  // The first selected device's type must be type; else message.
  void RequireTargetType(bool& failed, const std::string& type, const std::string& message);
  // value must be one of the non-empty words a to d; else it is reported.
  void CheckAllowedValue(bool& failed, const std::string& value, const std::string& a, const std::string& b,
                         const std::string& c, const std::string& d);
  // For "?" (or when restrict is off): the header and the options of name;
  // true when printed.
  bool ListOptions(const std::string& value, bool restrict, const std::string& header, const std::string& name,
                   const OptionList& options);
  // The parts joined by ":" with trailing "*" removed (a lone "*" stays).
  static std::string JoinDriveAddress(const std::vector<std::string>& parts);
  // Keeps the selected physical drives of the interface a drive-type word
  // names; false after an error (an unknown word, a target that is not a
  // physical drive) or the "?" list.
  bool FilterByDriveType(const std::string& word);
  // Keeps the selected unassigned physical drives on which operationName
  // is available and accepts the value word stands for (as typed) for the
  // parameter attributeName, in their order, each flagged false; the
  // selection may end up empty. The erase-pattern show calls it as
  // `StorageUTILS::KeepDevicesSupportingValue`; the drive listing's name holds.
  void SelectDrivesOfferingValue(const std::string& attributeName, const std::string& operationName,
                                 const std::string& word);
  // The instance of the first parameter class of attributeName in tree
  // that is marked as the default value; empty when the tree has no such
  // class or the class no default.
  static Common::shared_ptr<Core::Capability> FindDefaultCapabilityInstance(
      const std::string& attributeName, const Common::shared_ptr<Core::Capability>& tree);
  // Drives of a new array: one interface, usable states. True after a
  // report.
  bool CheckDrivesForNewArray(const Common::shared_ptr<Core::Device>& controller, const std::string& drives,
                              const std::string& driveType);
  // The named drives differ in marketed size.
  bool DrivesDifferInCapacity(const Common::shared_ptr<Core::Device>& controller, const std::string& drives,
                              const std::string& driveType);

  // ---- Running an operation with the command's parameters
  // (cli/dispatch/operation_parameters.cpp). Every argument is set with
  // the explicit action; a device that does not offer the operation is
  // reported with its unavailable reason.

  // For each selected device while no error is recorded: validates a copy
  // of parameters against the operation's capabilities for the device
  // (answering "?"), sets the accepted values and performs.
  void PerformOperation(const std::string& operationName, const CMFacade::ParameterList& parameters,
                        bool changes = true);
  // StorageUTILS::RunSingleParameterOperation. The usual keyword: takes its
  // value, checks leftovers and the target type, then PerformOperation with
  // the one parameter. A keyword whose value relies on a read passes
  // readRefused: it tells that read's failure, if any, after the checks and
  // before the operation's options are read, and then nothing is performed.
  void PerformSingleParameterOperation(const std::string& keyword, const std::string& attributeName,
                                       const std::string& operationName, const std::string& targetType,
                                       const std::string& targetMessage,
                                       const std::function<bool()>& readRefused = nullptr);
  // An enable/disable feature the controller firmware must support (one or
  // two support attributes; an empty second name means none). Each
  // selected device is tried and reported on its own.
  void ModifySupportedSwitch(const std::string& keyword, const std::string& attributeName,
                             const std::string& trueValue, const std::string& falseValue,
                             const std::string& supportName, const std::string& supportValue,
                             const std::string& secondSupportName, const std::string& secondSupportValue,
                             const std::string& operationName, const std::string& expectingMessage);
  void PerformSwitchOperation(const Common::shared_ptr<Core::Device>& device, const std::string& value,
                              const std::string& operationName, const std::string& attributeName,
                              const std::string& trueValue, const std::string& falseValue,
                              const std::string& expectingMessage);
  // Appends to listing[key] a "\n\t" line per value the parameter class
  // capability offers for attributeName (its display word in lower case,
  // the default one followed by " (default value)"). True when value is
  // one of the values; a value "default" then becomes the default's value.
  static bool FormatDefaultValues(const Common::shared_ptr<Core::Capability>& capability,
                                  const std::string& attributeName, std::string& value, const std::string& key,
                                  Common::map<std::string, std::string>& listing);
  // The controller settings whose values the handlers check themselves.
  void ModifyPostPromptTimeout(const Common::shared_ptr<Core::Device>& device, const std::string& value);
  void ModifyMnpDelay(const Common::shared_ptr<Core::Device>& device, const std::string& value);
  // mode, delay and count as typed; empty when not given.
  void ModifySurfaceScan(const Common::shared_ptr<Core::Device>& device, const std::string& mode,
                         const std::string& delay, const std::string& count);
  // Performs the operation with the arguments set on it, reports a failed
  // result, and clears the arguments. After a success the device is read
  // again, so that a query or the next command sees what was written.
  // A write that changes the device (changes) and runs outside any change
  // under way is told by the device's name when a signal ends the run
  // once the controller took it.
  void PerformAndCheck(const Common::shared_ptr<Core::Device>& device,
                       const Common::shared_ptr<Core::DeviceOperation>& operation, bool changes = true);
  // The same without the read after it; true when the controller took the
  // write.
  bool PerformAndReport(const Common::shared_ptr<Core::Device>& device,
                        const Common::shared_ptr<Core::DeviceOperation>& operation, bool changes = true);

  // Puts the selected devices in display order (SortDevicesForDisplay),
  // each keeping its re-enumerated flag: `StorageUTILS::SortSelectedDevices`.
  static void SortSelectedTargets(SelectedDevices& selection, bool physicalView);
  void SortSelectedTargets(bool physicalView) { SortSelectedTargets(m_selectedDevices, physicalView); }
  // Mounts device's FAT file system ("vfat", no flags) on directory, made
  // first with any missing parents; a device already busy there counts as
  // mounted. Each failure prints its lines on the standard output. No
  // command of the command line uses it.
  static bool MountRemovableDevice(const std::string& device, const std::string& directory);
  // A second order, by the type texts of each device's controller, array
  // and its own (a bubble sort of n - 1 passes over adjacent pairs).
  static void SortByTypeText(DeviceList& devices);

  CLIPrinter m_printer;
  std::string m_commandText;
  ParameterList m_parameters;
  SelectedDevices m_selectedDevices;
  // How many devices the command's target selected, over every controller
  // it names: set for each run of a changing command on its share of the
  // target (StorageCLI::RunChangingHandler), 0 outside one.
  std::size_t m_targetDevices = 0;
  // The count a keyword that acts on one device judges: the whole target's,
  // never less than the selection at hand.
  std::size_t TargetDeviceCount() const { return std::max(m_targetDevices, m_selectedDevices.size()); }
  bool m_errorFlag;
  // A copy of VLKSCL_PRIVATE::_gEnableCommandLineHistory.
  bool m_interactive;
};

// The command text with the values of secret parameters (passwords, keys,
// recovery answers) replaced by asterisks, for echoing it.
std::string MaskSecretValues(const std::string& commandText);
// The command text with the value of every name=value word behind the
// command word replaced by asterisks: a mistyped secret ("pasword=...")
// is not echoed either.
std::string MaskParameterValues(const std::string& commandText);

#endif  // QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_
