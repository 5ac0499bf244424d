// CStatusOp: the command object of "show status". Applied to each selected
// device in turn, it prints a compact health summary of it: a small block
// for a controller (its name and the controller, cache, battery and
// pairing states), one line for an array, a logical drive, a physical
// drive or an enclosure. It never asks for a device operation, so the
// command changes nothing; a device of any other kind is reported as an
// error with code 1 and the command goes on with the next one.
//
// A spare shared by several arrays is printed once per command: the
// printed spares are remembered in a list shared by every copy of the
// object, emptied when an object is built from a printer (once per
// command).

#ifndef QMVLK_CLI_SHOW_STATUS_OP_H_
#define QMVLK_CLI_SHOW_STATUS_OP_H_

#include <string>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/targets/perform_op.h"
#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class CStatusOp : public CPerformOp {
 public:
  // The error for a device of a kind that has no status line.
  static const char* const kNotSupportedMessage;

  explicit CStatusOp(const CLIPrinter& printer);
  CStatusOp(const CStatusOp& other);
  CStatusOp& operator=(const CStatusOp& other);
  ~CStatusOp() override;

  // Prints the device's status; always false.
  bool Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

  // The unique ids of the spares already printed by this command.
  static std::vector<std::string> m_sPrintedSparesList;

 private:
  void PrintController(const Common::shared_ptr<Core::Device>& controller);
  void PrintArray(const Common::shared_ptr<Core::Device>& array);
  void PrintLogicalDrive(const Common::shared_ptr<Core::Device>& logicalDrive);
  void PrintPhysicalDrive(const Common::shared_ptr<Core::Device>& drive);
  void PrintEnclosure(const Common::shared_ptr<Core::Device>& enclosure);

  CLIPrinter m_statusPrinter;
  CMFacade m_facade;
};

#endif  // QMVLK_CLI_SHOW_STATUS_OP_H_
