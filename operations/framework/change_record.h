// ChangeRecord: what a changing operation has done so far, so that a step
// that fails midway is undone where the controller allows it and otherwise
// told exactly.
//
//   ChangeRecord change;
//   change.Plan(driveId);                      // each device it is to change
//   ... sense, change and set the parameters ...
//   change.Changed(controllerId, [=] { return WriteBack(sensed); });
//   if (!Remove(drive, result)) { change.Fail(result); return; }
//   change.Changed(driveId);                   // done, nothing can undo it
//
// Fail runs the undo steps, the last one first; a device whose undo steps
// all succeeded counts as unchanged again. It then writes into the result
// which devices stayed changed and which were left unchanged (their unique
// ids, in plan order) and whether an undo step failed; the command line
// turns these into device names. A result without these attributes was
// either a success or changed nothing.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/operation_return.h"

namespace Operations {

class ChangeRecord {
 public:
  // Writes back one sensed state; false when the controller refused it.
  typedef std::function<bool()> Undo;

  // Result attributes: unique ids joined by kIdSeparator, and "true".
  static const char kChangedDevices[];
  static const char kUnchangedDevices[];
  static const char kUndoFailed[];
  // Lines "id<TAB>how" for the changed devices whose change is not the
  // operation's own (say, a cached volume that lost its cache pair).
  static const char kChangedHow[];
  // The how of a cached volume whose cache pair was broken.
  static const char kHowCachePairBroken[];
  // The how of a logical drive split whose broken-off copy was not marked
  // as its backup.
  static const char kHowSplitUnmarked[];
  static const char kIdSeparator = '\n';

  // deviceId is one the operation means to change (kept once, in order).
  void Plan(const std::string& deviceId);
  // deviceId has been changed; undo, when given, puts it back.
  void Changed(const std::string& deviceId, Undo undo = nullptr);
  // The same for a change of kind how (a kHow constant).
  void ChangedHow(const std::string& deviceId, const char* how, Undo undo = nullptr);

  // Undoes what can be undone and publishes the partial state into result,
  // whose status becomes a failure if it was a success. False when an undo
  // step failed. The record is empty afterwards.
  bool Fail(Core::OperationReturn& result);
  // The same for a step of a larger change: what stayed changed, and a
  // failed undo, pass on to outer instead of a result.
  bool FailInto(ChangeRecord& outer);

  // The ids in text, split at kIdSeparator.
  static std::vector<std::string> Ids(const std::string& text);

 private:
  struct Step {
    std::string deviceId;
    Undo undo;
  };
  std::vector<std::string> m_planned;
  std::vector<std::string> m_changed;
  std::vector<Step> m_steps;
  std::vector<std::pair<std::string, std::string> > m_how;
  bool m_undoFailed = false;

  // Runs the undo steps; the devices still changed, in plan order, into
  // changed and the others into unchanged. Empties the record.
  bool RunUndo(std::vector<std::string>& changed, std::vector<std::string>& unchanged);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_
