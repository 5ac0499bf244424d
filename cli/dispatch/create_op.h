// CCreateOp: the "create" command's work on its target once the create
// parser has taken the parameters: the drive type and HBA checks, the
// array the drives select or make (a controller target), the logical
// drive on that array with its settings, and the deletion of the array
// the drives gave when the failed creation of its logical drive left no
// logical drive on it.
//
// Every "?" of the command is answered before anything is made, and a
// refusal of any kind leaves the controller as it was. The operations'
// arguments are set only just before each is performed, on the operation
// object of the device, and are cleared on every way out, so nothing of
// one command reaches the next command of a ";" chain.
//
// Perform runs every operation itself and answers false; the outcome is
// what was printed and the command's error code.

#ifndef QMVLK_CLI_DISPATCH_CREATE_OP_H_
#define QMVLK_CLI_DISPATCH_CREATE_OP_H_

#include <string>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/targets/perform_op.h"
#include "cli/words/cli_printer.h"
#include "common/list.h"
#include "common/pair.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class CCreateOp : public CPerformOp {
 public:
  typedef Common::shared_ptr<Core::Device> Handle;
  typedef Common::list<Handle> DriveList;

  // The parameter texts as typed ("default" or "" when absent).
  // The command's words, held in m_texts: its `m_raid`, `m_numberParityGroups`,
  // `m_stripSize`, `m_sectors`, `m_size`, `m_caching`,
  // `m_parityInitializationMethod`, `m_ssdFlintpath`, `m_plaintextVolume`,
  // `m_user`, `m_password`, `m_ssdOverprovisioningOptimization`,
  // `m_volatileEncryptionKeys` and `m_logicalDriveLabel` by field.
  struct Texts {
    std::string raid = "default";
    std::string numberParityGroups = "default";
    std::string stripSize = "default";
    std::string sectors = "default";
    std::string size = "default";
    std::string caching = "default";
    std::string drives;
    std::string driveType;
    std::string parityInitializationMethod = "default";
    std::string ssdFlintpath = "default";
    std::string plaintextVolume;
    std::string user;
    std::string password;
    std::string ssdOverprovisioningOptimization;
    std::string volatileEncryptionKeys;
    std::string logicalDriveLabel;
  };

  CCreateOp(const Texts& texts, const CLIPrinter& printer);
  CCreateOp(const CCreateOp& other) = default;
  ~CCreateOp() override;

  void SetForced(bool forced) { m_forced = forced; }

  bool Perform(Handle device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

  // The array the drives parameter selects on a controller target, made
  // when they are unassigned; target is left alone when it is no
  // controller. False, after its report, when the command stops.
  bool ProcessDrivesParameter(Handle& target);
  // A new array of drives on the controller of target; empty, after its
  // report, when none was made.
  Handle CreateArray(const Handle& target, const DriveList& drives);
  // The unassigned physical drives below controller (of the drive type,
  // when one was given), in search order, as a drives value:
  // "1I:1:1,1I:1:2"; box and bay only when the controller's first drive
  // has both. Empty when none matches.
  std::string GetUnassignedDriveList(const Handle& controller) const;
  // The logical drive on array; number receives its drive number. False
  // when nothing was made (a "?" answered, a refusal, a failure).
  bool CreateLogicalDrive(const Handle& array, std::string& number);

 private:
  // Answers the "?" of a list parameter, and checks the words that are not
  // in the operation's capability tree. False when the command stops.
  bool CheckOwnParameters(const Handle& array, const Handle& controller, CMFacade::ParameterList& list);
  // The settings applied once the logical drive exists.
  void ApplyBypass(const Handle& controller, const Handle& array, bool& bypassChanged);
  // The "caching" choice for the new logical drive numbered number, through
  // the modify command's own array-accelerator change.
  void ApplyAccelerator(const Handle& controller, const Handle& array, const std::string& number, bool bypassChanged);
  // The volatile encryption keys of the new logical drive, after the
  // crypto login of the command's own user and password where needed.
  // True when the login refusal was given: its words already say that the
  // logical drive was created and how to set its keys later.
  bool ApplyVolatileKeys(const Handle& controller, Handle logicalDrive, const Handle& commandTarget);
  void PrintHbaRefusal(const Handle& controller);
  // Says that logical drive number exists though the creation failed
  // after the controller took it, and which of its settings failed; a new
  // array it went on is named beside it.
  void PrintKeptLogicalDrive(const Handle& array, const std::string& number, bool newArray);
  // Says that a setting applied after the creation was not applied.
  // "<the new logical drive> was created, but <clause>.", and "<the new
  // array> and <the new logical drive> were created, ..." when newArray.
  void PrintUnappliedSetting(const Handle& controller, const std::string& number, const std::string& clause,
                             bool newArray);

  Texts m_texts;
  CMFacade m_facade;
  bool m_forced = false;
  // CreateArray made the array the logical drive goes on.
  bool m_madeArray = false;
  // The command word of the setting whose command failed after the new
  // logical drive was taken ("" when none was named).
  std::string m_lastFailedSetting;
};

// The first two pieces of text cut at every separator (not empty): "a:b:c"
// gives ("a", "b"), "a" gives ("a", "").
Common::pair<std::string, std::string> SplitAtSeparator(const std::string& text, const std::string& separator);

// The array whose data drives drives names exactly. Empty message and the
// array when they do; otherwise message says why (an HBA refusal is
// printed through printer, with the command's error code set, and then
// the message stays empty).
Common::shared_ptr<Core::Device> CheckCreateDriveList(CLIPrinter& printer, const CCreateOp::DriveList& drives,
                                                      std::string& message);

// The devices owner reaches through its associations (in association
// order, each in stored order) that relate to it by the relation table
// (owner type, member type, association name) and whose type is type.
// For an array and the physical-drive type: its data, transient data and
// spare drives.
CCreateOp::DriveList GetRelatedDevices(const Common::shared_ptr<Core::Device>& owner, const std::string& type);

// Deletes arrays (and their logical drives) that a command made before
// it failed, the controller read again afterwards; names those the
// controller kept: "array A and logicaldrive 1 were created, but could not
// be deleted again: they stay on the controller." The error code stays
// non-zero.
//
// Where the controller cannot be read after the deletions, its failed
// read is told and every array and logical drive in arrays is named as
// possibly staying (ToldMadeArraysUnread).
void RemoveMadeArrays(CMFacade& facade, CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                      const std::vector<Common::shared_ptr<Core::Device> >& arrays);


// The names of arrays and of their logical drives as the tree holds them,
// each array before its logical drives: "array A", "logicaldrive 1".
std::vector<std::string> NamesOfArraysAndLogicalDrives(const std::vector<Common::shared_ptr<Core::Device> >& arrays);

// Where controller's read after a failed change failed (ToldUnreadDriveList),
// tells that read and names what the change made (names) as possibly
// staying: "array A and logicaldrive 1 were created, but the controller
// could not be read again: they may stay on the controller."; the error
// code is non-zero. False, with nothing said, where the read held.
bool ToldMadeArraysUnread(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                          const std::vector<std::string>& names);

#endif  // QMVLK_CLI_DISPATCH_CREATE_OP_H_
