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
#include <set>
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
  // was."; with nothing changed, only the devices left as they were.
  std::string Tell(const std::vector<std::string>& changedIds, const std::vector<std::string>& unchangedIds,
                   const std::string& done) const;

  // The sentences of a change abandoned by an interruption
  // (ChangeRecord::AbandonAll): what stays changed, what was put back
  // (a paused controller's resumed background activity), what was never
  // touched; "" when it tells none. The same builder as Describe's.
  std::string DescribeAbandoned(const Core::OperationReturn& result) const;

  // The names every controller under root and the devices below it had
  // when the command's first change began (or a ChangeNames of the
  // command was made, when earlier), then the names of devices made since,
  // read again now: the names an interruption tells its devices by.
  static ChangeNames AtInterruption(const Common::shared_ptr<Core::Device>& root);
  // Takes the names of the devices under root as those the command
  // started with, for the devices not named so already.
  static void KeepStartNames(const Common::shared_ptr<Core::Device>& root);
  // Forgets the names kept: the next command starts afresh.
  static void ForgetStartNames();
  // Whether names were kept since.
  static bool HasStartNames();
  // The unique ids of the devices under root that were not there when the
  // names were kept, and of those kept that are no longer under root;
  // none when no names were kept.
  static std::vector<std::string> MadeSinceStart(const Common::shared_ptr<Core::Device>& root);
  static std::vector<std::string> GoneSinceStart(const Common::shared_ptr<Core::Device>& root);
  // The controllers under root whose devices were read when the names
  // were kept.
  static std::vector<Common::shared_ptr<Core::Device> > StartControllers(const Common::shared_ptr<Core::Device>& root);
  // Adds to result's partial state the arrays and logical drives made and
  // removed since the names were kept, as the tree under root shows them.
  static void AddMadeAndGone(const Common::shared_ptr<Core::Device>& root, Core::OperationReturn& result);

  // Nothing when result is a success; else the error message (the generic
  // command failure when empty) followed by Describe, code 1.
  void CheckChangeReturn(CLIPrinter& printer, const Core::OperationReturn& result, const std::string& done,
                         const std::string& message = std::string()) const;

 private:
  ChangeNames() = default;
  void NameBelow(const Common::shared_ptr<Core::Device>& controller);
  // The clauses of what stays changed, each without its end.
  std::vector<std::string> Parts(const Core::OperationReturn& result, const std::string& done) const;
  // The one builder of the partial state's sentences: what stays changed
  // (done is the operation's own word), and what was left as it was: of
  // the planned devices only those not changed. After an interruption
  // the devices its undo put back are told as such.
  std::string Build(const Core::OperationReturn& result, const std::string& done, bool interrupted) const;
  // Keeps this object's names as start names.
  void KeepAsStart() const;
  std::vector<std::string> NamesIn(const Core::OperationReturn& result, const char* attribute) const;

  // The clause of a SEP that took a whole firmware image: what it reports
  // now, and before.
  std::string SepFlashed(const std::string& id) const;
  // The names of the devices a split broke off, each after its array's.
  std::vector<std::string> SplitOffNames(const std::vector<std::string>& ids) const;

  std::map<std::string, std::string> m_names;
  // The unique id of the array each logical drive lies on.
  std::map<std::string, std::string> m_arrayOf;
  // The unique ids of the controllers whose devices were read.
  std::set<std::string> m_read;
  // The firmware revision each SEP reports, by unique id: as the tree
  // shows it, and after an interruption as it was at the start.
  std::map<std::string, std::string> m_revisions;
  std::map<std::string, std::string> m_startRevisions;
};

// Names joined as a sentence lists them: "a", "a and b", "a, b and c".
std::string ListOfNames(const std::vector<std::string>& names);

#endif  // QMVLK_CLI_FACADE_CHANGE_NAMES_H_
