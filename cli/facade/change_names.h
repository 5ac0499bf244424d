// ChangeNames: the names of a controller and every device below it, taken
// before a change runs, so that a change that failed midway is told in
// device names, also for the devices it removed.
//
//   ChangeNames names(array);
//   const Core::OperationReturn result = array->Perform(operation);
//   names.CheckChangeReturn(printer, result, "re-laid");
//
// The partial state is what the operation's change record wrote into the
// result (operations/framework/change_record.h).

#ifndef QMVLK_CLI_FACADE_CHANGE_NAMES_H_
#define QMVLK_CLI_FACADE_CHANGE_NAMES_H_

#include <map>
#include <string>
#include <vector>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"

class ChangeNames {
 public:
  // Names the controller of device and everything below it.
  explicit ChangeNames(const Common::shared_ptr<Core::Device>& device);

  // The name of the device of uniqueId; the id itself when it was unknown.
  std::string NameOf(const std::string& uniqueId) const;

  // The sentences that tell the partial state of result, "" when it tells
  // none: "logicaldrive 1 and logicaldrive 2 were <done>; logicaldrive 3
  // was left as it was." and, after a failed undo, "Writing back the
  // earlier settings failed too."
  std::string Describe(const Core::OperationReturn& result, const std::string& done) const;

  // Nothing when result is a success; else the error message (the generic
  // command failure when empty) followed by Describe, code 1.
  void CheckChangeReturn(CLIPrinter& printer, const Core::OperationReturn& result, const std::string& done,
                         const std::string& message = std::string()) const;

 private:
  std::map<std::string, std::string> m_names;
};

// Names joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListOfNames(const std::vector<std::string>& names);

#endif  // QMVLK_CLI_FACADE_CHANGE_NAMES_H_
