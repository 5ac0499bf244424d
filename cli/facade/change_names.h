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
  // Names every controller under root and everything below them.
  static ChangeNames OfTree(const Common::shared_ptr<Core::Device>& root);

  // Also names the devices a change made under controller, read again
  // after it: the names taken before stay.
  void NameMade(const Common::shared_ptr<Core::Device>& controller);

  // The name of the device of uniqueId; the id itself when it was unknown.
  std::string NameOf(const std::string& uniqueId) const;

  // The sentences that tell the partial state of result, "" when it tells
  // none: "logicaldrive 1 and logicaldrive 2 were <done>; logicaldrive 3
  // was left as it was." and, after a failed undo, "Writing back the
  // earlier settings failed too."; a setting whose write-back failed is
  // named ("the boot volume setting of Corvex C400i in Slot 2 could not be
  // written back").
  std::string Describe(const Core::OperationReturn& result, const std::string& done) const;

  // The same sentence for the ids of a command that changed devices one
  // by one: "logicaldrive 2 was changed; logicaldrive 1 was left as it
  // was."
  std::string Tell(const std::vector<std::string>& changedIds, const std::vector<std::string>& unchangedIds,
                   const std::string& done) const;

  // The sentences of a change abandoned by an interruption
  // (ChangeRecord::AbandonAll): what stays changed, what was put back
  // (a paused controller's resumed background activity), what was never
  // touched; "" when it tells none.
  std::string DescribeAbandoned(const Core::OperationReturn& result) const;

  // Nothing when result is a success; else the error message (the generic
  // command failure when empty) followed by Describe, code 1.
  void CheckChangeReturn(CLIPrinter& printer, const Core::OperationReturn& result, const std::string& done,
                         const std::string& message = std::string()) const;

 private:
  ChangeNames() = default;
  void NameBelow(const Common::shared_ptr<Core::Device>& controller);
  // The clauses of what stays changed, each without its end.
  std::vector<std::string> Parts(const Core::OperationReturn& result, const std::string& done) const;
  std::vector<std::string> NamesIn(const Core::OperationReturn& result, const char* attribute) const;

  // The names of the devices a split broke off, each after its array's.
  std::vector<std::string> SplitOffNames(const std::vector<std::string>& ids) const;

  std::map<std::string, std::string> m_names;
  // The unique id of the array each logical drive lies on.
  std::map<std::string, std::string> m_arrayOf;
};

// Names joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListOfNames(const std::vector<std::string>& names);

#endif  // QMVLK_CLI_FACADE_CHANGE_NAMES_H_
