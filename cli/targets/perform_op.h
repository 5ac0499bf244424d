// CPerformOp: the base of the command objects that act on one selected
// device at a time (show, status, create, delete).
//
// It fixes the one road by which a command reaches a device: for each
// target the subclass's Perform decides whether there is a device operation
// to run and, if so, supplies it; the base runs it on the device and has
// CMFacade judge the result (the error of a failed one, code 1). A subclass
// that only prints, or runs its operations itself, does its whole work in
// Perform and answers false.
//
// Handlers build one object per command on the command's printer and apply
// it to one device (Execute) or to each entry of the selected-target list in
// turn (ExecuteOnTarget). Command objects are copied by value, so what a
// subclass keeps must be copyable, and state spanning every target of one
// command lives outside the object.

#ifndef QMVLK_CLI_TARGETS_PERFORM_OP_H_
#define QMVLK_CLI_TARGETS_PERFORM_OP_H_

#include "cli/words/cli_printer.h"
#include "cli/targets/target.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_operation.h"

class CPerformOp {
 public:
  explicit CPerformOp(const CLIPrinter& printer) : m_printer(printer) {}
  CPerformOp(const CPerformOp& other) : m_printer(other.m_printer) {}
  CPerformOp& operator=(const CPerformOp& other) {
    if (this != &other) m_printer = other.m_printer;
    return *this;
  }
  virtual ~CPerformOp();

  // Asks Perform for device; when it answers true, runs the operation it
  // supplied on device and checks the result. Reports nothing to the
  // caller: the outcome is what was printed and the error code. The
  // operation's arguments are cleared whether it ran or not.
  void Execute(const Common::shared_ptr<Core::Device>& device);
  // Execute on the entry's device; the entry's flag is not consulted.
  void ExecuteOnTarget(const TargetEntry& entry);
  // Only asks Perform for the entry's device and returns its answer,
  // running nothing.
  bool PerformOnTarget(const TargetEntry& entry, Common::shared_ptr<Core::DeviceOperation>& operation);

  // The decision for one device. operation arrives empty; true means: run
  // the operation now held by operation on device (an override answering
  // true must have stored one), false: nothing to run. Every command class
  // overrides it; the base answers true and supplies nothing, which the
  // device answers with a failure (reported, error code 1).
  virtual bool Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation);

  CLIPrinter& GetPrinter() { return m_printer; }
  const CLIPrinter& GetPrinter() const { return m_printer; }

 protected:
  // The command's printer; copies write to the same output.
  CLIPrinter m_printer;
};

#endif  // QMVLK_CLI_TARGETS_PERFORM_OP_H_
