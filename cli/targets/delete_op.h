// CDeleteOp: the command object of "delete". Applied to one target, it
// picks the deletion that fits the device (a controller's whole
// configuration, an array, a logical drive) and runs it; when the device
// offers none of them it says why in the administrator's terms: the
// caching state of a logical drive, a write-back cache policy, the
// operation's unavailable reason. Every refusal is an error (code 1); an
// array whose deletion is not even listed as unavailable prints nothing.
//
// A logical drive is deleted only while none of its operating-system
// volumes is in use. A deletion that went through but could not move the
// logical drives behind it into its place reports both.

#ifndef QMVLK_CLI_TARGETS_DELETE_OP_H_
#define QMVLK_CLI_TARGETS_DELETE_OP_H_

#include "cli/targets/perform_op.h"
#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class CDeleteOp : public CPerformOp {
 public:
  explicit CDeleteOp(const CLIPrinter& printer) : CPerformOp(printer), m_printer(printer) {}
  CDeleteOp(const CDeleteOp& other) = default;
  ~CDeleteOp() override;

  bool Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

  // "override" on the command line: a clear configuration goes on over
  // mounted volumes.
  bool m_override = false;

 private:
  void ExplainLogicalDrive(const Common::shared_ptr<Core::Device>& drive);
  void ExplainArray(const Common::shared_ptr<Core::Device>& array);

  CLIPrinter m_printer;
};

// Any operating-system volume of the logical drive is in use.
bool HasVolumeInUse(const Common::shared_ptr<Core::Device>& drive);

#endif  // QMVLK_CLI_TARGETS_DELETE_OP_H_
