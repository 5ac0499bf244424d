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
//
// A step may say what it changed on its device (a kWhat constant): when
// its undo fails, or it has none, the result then names that setting of
// the device (kUnrestoredSettings, kChangedSettings) rather than counting
// the device as changed by the operation itself.
//
// Every record alive is also the process's record of the change under
// way: an interrupting signal's clean-up undoes them all (AbandonAll), the
// latest first, as if each had failed.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/operation_return.h"

namespace Operations {

class ChangeRecord {
 public:
  // Writes back one sensed state; false when the controller refused it.
  typedef std::function<bool()> Undo;

  ChangeRecord();
  ~ChangeRecord();
  ChangeRecord(const ChangeRecord&) = delete;
  ChangeRecord& operator=(const ChangeRecord&) = delete;

  // Result attributes: unique ids joined by kIdSeparator, and "true".
  static const char kChangedDevices[];
  static const char kUnchangedDevices[];
  static const char kUndoFailed[];
  // Lines "id<TAB>how" for the changed devices whose change is not the
  // operation's own (say, a cached volume that lost its cache pair).
  static const char kChangedHow[];
  // The how of a cached volume whose cache pair was broken.
  static const char kHowCachePairBroken[];
  // The how of a cache logical drive whose pair was broken.
  static const char kHowCacheUnpaired[];
  // The how of a logical drive split whose broken-off copy was not marked
  // as its backup.
  static const char kHowSplitUnmarked[];
  // The how of a logical drive whose array was split under it, its own
  // split still to come.
  static const char kHowSplitPending[];
  // The how of a logical drive a split broke off, on the array it made.
  static const char kHowSplitOff[];
  // The hows of a device that was not there when the command started, and
  // of one that is no longer there.
  static const char kHowCreated[];
  static const char kHowDeleted[];
  static const char kIdSeparator = '\n';
  // Lines "id<TAB>what": the settings whose write-back failed, and those
  // changed by a step that has no undo.
  static const char kUnrestoredSettings[];
  static const char kChangedSettings[];
  // The ids of the devices changed and then put back by their undo steps.
  static const char kRestoredDevices[];
  // The how of a controller whose background activity was paused; its
  // undo is the resume.
  static const char kHowPaused[];
  // The same with the controller's hot-plug events held back.
  static const char kHowPausedHoldingHotPlug[];
  // The how of a device that took a firmware image it runs after its next
  // restart.
  static const char kHowFirmwareTaken[];
  // The how of a logical drive whose encryption the controller took: its
  // data is being encrypted, which nothing can take back.
  static const char kHowEncrypting[];
  // The how of a logical drive the controller erased by a new key: its
  // data can no longer be read, which nothing can take back.
  static const char kHowCryptoErased[];
  // The how of a physical drive a rescan brought in.
  static const char kHowFoundByRescan[];
  // The how of a controller whose console handed over text it then no
  // longer holds.
  static const char kHowConsoleTextTaken[];
  // The how of a SEP that took every piece of a firmware image.
  static const char kHowSepFirmwareTaken[];
  // The start of the how of a device that now has another name (a logical
  // drive renumbered): the name it has now follows.
  static const char kHowRenamedTo[];
  // What a step changed (the words are the command line's).
  static const char kWhatBootVolumes[];       // the controller's boot volumes
  static const char kWhatSignatureBlocks[];   // a volume's boot and partition signatures
  static const char kWhatSpareActivation[];   // the controller's spare activation mode
  static const char kWhatCacheRatio[];        // the controller's cache ratio
  static const char kWhatCaching[];           // a logical drive's caching
  static const char kWhatHostAccess[];        // a drive's visibility to the host
  // A controller's encryption settings.
  static const char kWhatCryptoPassword[];    // the crypto officer password
  static const char kWhatMasterKey[];         // the master key
  static const char kWhatKeyManagement[];     // the key management mode, with the master key
  static const char kWhatEncryptionOn[];      // encryption turned on
  static const char kWhatEncryptionOff[];     // encryption turned off
  static const char kWhatMixedVolumes[];      // the mixed volumes setting
  static const char kWhatEncryptionSetUp[];   // the whole first set-up

  // deviceId is one the operation means to change (kept once, in order).
  void Plan(const std::string& deviceId);
  // deviceId has been changed; undo, when given, puts it back.
  void Changed(const std::string& deviceId, Undo undo = nullptr);
  // The same for a change of kind how (a kHow constant).
  void ChangedHow(const std::string& deviceId, const char* how, Undo undo = nullptr);
  // deviceId, marked with a how before, has now been changed as the
  // operation's own change (a cache logical drive unpaired, then
  // deleted): the how goes.
  void ChangedAfterAll(const std::string& deviceId);
  // A change of what (a kWhat constant) on deviceId.
  void ChangedSetting(const std::string& deviceId, const char* what, Undo undo = nullptr);
  // deviceId changes with the controller writes to come and has no undo:
  // it counts as changed once the controller took one of them, and is
  // told as left as it was while it took none. Where a record made after
  // this call holds a change, or completed one, that record tells it and
  // this one tells nothing of deviceId.
  // A how, when given, tells the change once it counts.
  void ChangedByWrites(const std::string& deviceId, const std::string& how = std::string());

  // The change is complete (or its owner undid it): forgets every step,
  // undoing nothing.
  void Settle();
  // A step of a larger change that succeeded: its devices and undo steps
  // become outer's, to be undone should a later step fail.
  void JoinInto(ChangeRecord& outer);

  // Undoes what can be undone and publishes the partial state into result,
  // whose status becomes a failure if it was a success. False when an undo
  // step failed. The record is empty afterwards.
  bool Fail(Core::OperationReturn& result);
  // The same for a step of a larger change: what stayed changed, and a
  // failed undo, pass on to outer instead of a result.
  bool FailInto(ChangeRecord& outer);

  // Fails every record alive, the latest first, publishing into result
  // what they leave together with what the records that ended in success
  // changed; false when an undo step failed. For the clean-up of an
  // interrupting signal.
  static bool AbandonAll(Core::OperationReturn& result);

  // Copies what from tells of a partial state into to (a result that
  // replaces from).
  static void CarryPartialState(const Core::OperationReturn& from, Core::OperationReturn& to);

  // The ids in text, split at kIdSeparator.
  static std::vector<std::string> Ids(const std::string& text);

 private:
  struct Step {
    std::string deviceId;
    Undo undo;
    const char* what;
  };
  // What undoing leaves, in plan order.
  struct Outcome;

  std::vector<std::string> m_planned;
  std::vector<std::string> m_changed;
  std::vector<Step> m_steps;
  std::vector<std::pair<std::string, std::string> > m_how;
  std::vector<std::pair<std::string, std::string> > m_settings;    // changed without undo
  std::vector<std::pair<std::string, std::string> > m_unrestored;  // a step's failed write-back
  // ChangedByWrites: each device with the writes taken and the changes
  // completed before the call.
  struct ByWrites {
    std::string deviceId;
    std::string how;
    unsigned writesBefore;
    std::size_t completedBefore;  // the changes completed records told
  };
  std::vector<ByWrites> m_byWrites;
  // A record made after this one holds changes: it tells them.
  bool m_toldByLater = false;
  bool m_undoFailed = false;

  void AddStep(const std::string& deviceId, const char* what, Undo undo);
  // Settles the devices of ChangedByWrites: changed, planned alone (left
  // as they were; true when there is one), or dropped.
  bool SettleByWrites();
  // Runs the undo steps into outcome and empties the record.
  void RunUndo(Outcome& outcome);
};

// The write of one device that runs outside any change under way: a change
// of its own for the holder's lifetime, told by the device's name should a
// signal end the run once the controller took a write (ChangedByWrites),
// also after the holder is gone. Inside a change under way it records
// nothing: that change tells it.
class OwnWrite {
 public:
  // how, when given, tells the change (ChangeRecord::ChangedByWrites).
  explicit OwnWrite(const std::string& deviceId, const std::string& how = std::string());
  OwnWrite(const OwnWrite&) = delete;
  OwnWrite& operator=(const OwnWrite&) = delete;
  // Another device the same write changes.
  void Also(const std::string& deviceId, const std::string& how = std::string());

 private:
  std::optional<ChangeRecord> m_record;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CHANGE_RECORD_H_
